#pragma once

// Rebuilding a structure's atom types (its sphere table) from its sites: one type per run of sites with the same
// first element, or one per element and style from an element table, and applying an element table to the types
// in place. Afterwards every atom takes its site's type, so per-atom looks are given up.
#include "core/element_table.h"
#include "model/structure_rec.h"

#include <vector>

// One type per run of consecutive sites whose first element is the same (sites are stored grouped by element,
// so normally one per element); each run's type is a copy of the type its first site used. Nothing without
// sites.
void SetSphereTypesByElementRuns(StructureRec* structure);
// The types made anew, one per first element and atom style of the sites, in site order; a new type takes the
// element's radius and colour from `table` when the element is listed there, else the default type's.
void SetSphereTypesToElementTable(StructureRec* structure, const std::vector<ElementDataRec>& table);
// Every type whose element is in the table takes the table's radius and colour (the last entry of an element
// wins). Whether any type changed.
bool ApplyElementTable(StructureRec* structure, const std::vector<ElementDataRec>& table);
