#pragma once

// The cluster of a molecule: the atoms whose distance from a centre (view coordinates, Angstrom) lies between an
// inner and an outer radius stay visible, all others are hidden. An atom at the centre (within 0.01) always
// stays, so the atom a cluster is built around remains.
#include "model/structure_rec.h"

// Returns whether any atom was shown or hidden.
bool MoleculeCluster(StructureRec* structure, const float centre[3], float innerRadius, float outerRadius);
