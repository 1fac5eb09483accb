#pragma once

#include "relax/relax_data.h"

// Atoms not bonded to each other: a Lennard-Jones term shifted to a zero minimum and a screened electrostatic
// repulsion.

// Pairs that start further apart than this never interact; those within keep interacting however far they move.
constexpr double kNonBondedCutoff = 16.0;

// Builds data.nonBonded from the starting geometry; posts the number of pairs. False, with a text posted and no
// pairs, on failure.
bool FindNonBonded(RelaxMoleculeData& data);
// The energy of one pair of atoms with the combined distance x and depth D, at distance squared r2.
double NonBondedPairEnergy(double x, double D, float qi, float qj, double r2);
// The sum of NonBondedPairEnergy over the list.
double NonBondedEnergy(const RelaxMoleculeData& data);
