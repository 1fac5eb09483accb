#pragma once

#include "relax/relax_data.h"

// Torsions about bonds, started from terminal atoms.

// Builds data.dihedrals; posts the number of terms. False, with a text posted and no terms, on failure.
bool FindDihedrals(RelaxMoleculeData& data);
// Sets V, phi0 and n of one term by the neighbour count of its atom j; false unless j has 3 or 4 neighbours.
bool DihedralPotentialSelection(RelaxMoleculeData& data, int32_t term);
// The sum of V (1 + cos(n phi - phi0)) over the terms, phi the torsion angle about j-k.
double DihedralEnergy(const RelaxMoleculeData& data);
// The torsion angle i-j-k-l in radians, in (-pi, pi].
double RelaxTorsionAngle(const RelaxAtomRec& i, const RelaxAtomRec& j, const RelaxAtomRec& k, const RelaxAtomRec& l);
