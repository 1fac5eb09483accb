#pragma once

// The custom bonds of a structure: a style and colours given to the bond between two particular atoms.
#include "model/structure_rec.h"

// The first custom bond between atoms a and b, stored either way round; false (index untouched) when there is
// none.
bool FindCustomBond(const StructureRec* structure, int a, int b, int& index);
