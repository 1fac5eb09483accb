#pragma once

#include "relax/relax_data.h"

// Bond stretching: one term per bond, its natural length and depth chosen by the two elements and their bonding.

// Builds data.pairs from the atoms' neighbour lists (the parameters must be assigned); posts the number of
// pairs. False, with a text posted and no pairs, when the list cannot be built.
bool FindPairs(RelaxMoleculeData& data);
// Sets D, alpha2 and r0 of one term from its atoms.
void PairPotentialSelection(RelaxMoleculeData& data, int32_t term);
// The sum over all terms of 1000 D alpha2 (r - r0)^2.
double PairEnergy(const RelaxMoleculeData& data);
