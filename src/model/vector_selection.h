#pragma once

// Selecting and removing the vectors drawn from atoms.
#include "model/structure_rec.h"

// Removes the selected vectors; an atom keeps its has-vectors flag while another of its vectors remains. Returns
// how many were removed.
int DeleteSelectedVectors(StructureRec* structure);
// A vector is selected exactly when its atom is visible.
void SelectVectorsOfVisibleAtoms(StructureRec* structure);
