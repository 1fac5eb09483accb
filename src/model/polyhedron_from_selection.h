#pragma once

// A polyhedron made by hand: a new centre site at the centroid of two or more selected atoms, its atoms added
// to the structure, the centre bonded to the selection in one of three ways, and the polyhedra defined anew.
#include "core/element.h"
#include "model/engine_exceptions.h"
#include "model/structure_rec.h"

#include <QString>

// How the centre is bonded (the generate-polyhedra dialog's choices).
constexpr int kPolyBondsBySpecification = 3700; // bond specifications for the selection and all equivalent sites
constexpr int kPolyBondsToEquivalents = 3701; // the selection and the symmetry-equivalent pairs
constexpr int kPolyBondsToSelection = 3704; // the selection only

// Adds the centre site and bonds it. Throws CQNXCantMakePoly, with the structure unchanged, for fewer than two
// selected atoms.
void MakePolyhedronFromAtoms(StructureRec* structure, int selectedCount, const float position[3],
    QNTypes::CQNElement element, const QString& label, bool showAll, int option);

// The new site at the position (fractional for a crystal, brought into the cell) with its sphere and atoms,
// inserted among the sites in element order; returns the index of the centre atom. A crystal's centre is the
// generated atom at the requested position, else at that position brought into the cell, else the nearest one.
// With `showAll` the site's other atoms inside the plot range are shown too.
int AddPolyhedronCentreSite(
    StructureRec* structure, const float position[3], QNTypes::CQNElement element, const QString& label, bool showAll);

// Bonds every selected atom to the centre.
void LinkSelectionToCentre(StructureRec* structure, int centre);
// The other atoms of the centre's site lose their bonds and take those equivalent to the centre's.
void LinkEquivalentBonds(StructureRec* structure, int centre);
// Bonds every pair of atoms of a's and b's sites as far apart as a and b (within 0.001 Angstrom).
void LinkEquivalentPairs(StructureRec* structure, int a, int b);

// The first atom within 0.1 Angstrom of a view point on every axis.
bool FindAtomAtPosition(const StructureRec* structure, const float view[3], int& index);
