#pragma once

// Selections that grow along the bonds of a structure, and the bonded component of one atom. The structure
// commands of the window use them to select, hide or repair whole molecules.
#include "model/structure_rec.h"

#include <cstdint>

// Selects, pass after pass until a pass adds nothing, every visible unselected atom on a visible site that is
// bonded to a visible selected atom of a visible site. Atoms selected during a pass are extended in the same pass
// when they come later in site order. Returns the number of atoms selected.
int ExtendSelectionOverBonds(StructureRec* structure);

// Selects every atom (visible or not) bonded to an atom that was selected before the call. Returns the number of
// atoms selected now plus the number selected before.
int SelectBondedNeighbours(StructureRec* structure);

// Appends to indices[0 .. count-1], depth first, every visible atom that is reached from `start` over bonds and
// is not in the array yet. The caller puts `start` first with count 1; `indices` holds one entry per atom.
void CollectBondedComponent(const StructureRec* structure, int start, int32_t* indices, int& count);
