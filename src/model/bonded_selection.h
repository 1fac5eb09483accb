#pragma once

// Growing the selection along bonds and collecting the atoms bonded to one another: the selection and fragment
// commands of the structure window share these.
#include "model/structure_rec.h"

#include <cstdint>
#include <vector>

// Selects, pass after pass until a pass adds nothing, every visible atom of a visible site that is bonded to a
// visible selected atom of a visible site. Returns the number of atoms added.
int ExtendSelectionOverBonds(StructureRec* structure);

// Selects every atom (visible or not) bonded to an atom that was selected before the call. Returns the number
// selected afterwards.
int SelectBondedNeighbours(StructureRec* structure);

// The start atom followed by the visible atoms reached from it over bonds, depth first. The start atom itself
// need not be visible.
std::vector<int32_t> CollectBondedComponent(const StructureRec* structure, int start);
