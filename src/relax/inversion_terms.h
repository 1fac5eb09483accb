#pragma once

#include "relax/relax_data.h"

// Keeps three-coordinate centres, and square-planar four-coordinate ones, planar.

// Builds data.inversions; posts the number of terms. False, with a text posted and no terms, on failure.
bool FindInversions(RelaxMoleculeData& data);
// The sum over the terms and their three bonds of 500 K (s - s0)^2, s the cosine between a bond and the plane
// of the other two.
double InversionEnergy(const RelaxMoleculeData& data);
