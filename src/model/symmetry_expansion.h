#pragma once

// A crystal is stored as its asymmetric unit; these operations apply the space group to it. Everything works in
// fractional coordinates about the unshifted origin (the structure's `originShift` is undone before an operator
// acts and applied again afterwards).
#include "model/structure_rec.h"

#include <vector>

// Two fractional positions are the same atom when they agree on every axis within this, modulo one cell.
constexpr double kCoincidenceTolerance = 0.00011f;

// A coordinate brought into the cell: 0 or a value in [0.00001, 0.99999]; 1.0, -1.0 and 0.999995 give 0.
float WrapIntoCell(float v);
// Whether the two positions coincide, allowing for a whole cell between them on each axis.
bool PositionsCoincide(const float a[3], const float b[3]);

// The general positions of the space group combined with its lattice centring, operator-major; the first is
// the first operator unchanged. R groups on rhombohedral axes take no centring translations.
void GetSymmetryMatrices(StructureRec* structure, std::vector<SymOpMatrix>& matrices);

// Rebuilds the atoms of one unit cell from the sites, dropping coincident images of the same site; sets each
// site's atom range and multiplicity (`numInCell`) and the structure's atom counts. With displacement data the
// ellipsoid axes move with every image.
void ExpandSymmetry(StructureRec* structure);

// A new site array with every symmetry-distinct image of every site (coordinates keep their sign, in (-1, 1)),
// for the conversion to P 1; `count` receives the number of sites filled. The caller installs it.
SiteRec* ExpandSitesToP1(StructureRec* structure, int& count);

// Deletes every site that is a symmetry image of an earlier site with the same occupants.
void RemoveSymmetryEquivalentSites(StructureRec* structure);
