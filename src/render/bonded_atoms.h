#pragma once

// Bonded neighbours of an atom split by depth, for drawing in painter's order and for clip regions. A neighbour
// counts only when it and its site are visible. `out` must hold at least the atom's bond count; the result is
// the number written, in bond order.
#include "model/structure_rec.h"

// Whether the atom and its site are visible.
bool IsAtomShown(const StructureRec* structure, int atom);

// Neighbours whose view z is not above the atom's (behind or level).
int BondedAtomsNotInFront(const StructureRec* structure, int atom, int* out);
// Neighbours whose view z is above the atom's.
int BondedAtomsInFront(const StructureRec* structure, int atom, int* out);
// Neighbours of b whose view z is not above a's.
int BondedAtomsNotInFrontOf(const StructureRec* structure, int a, int b, int* out);
// How many neighbours are shown, whatever their depth.
int ShownBondedAtomCount(const StructureRec* structure, int atom);
