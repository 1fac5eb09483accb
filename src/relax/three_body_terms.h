#pragma once

#include "relax/relax_data.h"

// Angle bending: one term per pair of bonds meeting at an atom.

// Builds data.threes (the parameters must be assigned); posts the number of angles. False, with a text posted
// and no terms, when the list cannot be built.
bool FindThrees(RelaxMoleculeData& data);
// Sets K and cosTheta0 of one term; false for a centre with fewer than two neighbours.
bool ThreePotentialSelection(RelaxMoleculeData& data, int32_t term);
// The sum of the angle energies: 1000 (1 + cos theta) at a linear centre, else 500 K (cos theta - cos theta0)^2.
double ThreeBodyEnergy(const RelaxMoleculeData& data);
