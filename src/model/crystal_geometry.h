#pragma once

// Small crystallographic computations on a structure: distances with their standard uncertainties, angles,
// the reciprocal cell, lattice-plane spacings, the formula text, the density, the volume filled by the atom
// spheres and the normal of a plane through three points. Cell angles are in degrees.
#include "core/vector3.h"
#include "model/structure_rec.h"

#include <QString>

// The reciprocal cell: lengths in 1/Angstrom, angles in degrees.
struct ReciprocalCellRec {
    double a = 0, b = 0, c = 0;
    double alpha = 0, beta = 0, gamma = 0;
};

// Whether the cell's edges and angles span a volume: finite edges above 1e-4 Angstrom, angles strictly between
// 0 and 180 degrees that can meet (the Gram determinant of the unit axes is positive). Every computation that
// divides by the cell or counts cells needs this; the others give 0 for an unusable cell.
bool IsCellUsable(const StructureRec* structure);

// The distance between two atoms where they are (no periodic images), in Angstrom; 0 without atoms.
double AtomDistance(const StructureRec* structure, int i, int j);
// AtomDistance and, when the structure carries coordinate uncertainties, its standard uncertainty (else 0).
// `su` may be null.
void AtomDistanceSU(const StructureRec* structure, int i, int j, double& distance, double* su);
// The standard uncertainty of the distance d between positions of sites i and j that differ by the fractional
// vector `delta`, from the cell's and the coordinates' uncertainties; 0 when d <= 0 or a site is missing.
float DistanceSU(const StructureRec* structure, int siteI, int siteJ, const float delta[3], double d);
// The angle at atom b in degrees (180 for a straight line, 0 when b lies on a) and the three distances.
void AtomAngle(
    const StructureRec* structure, int a, int b, int c, double& angle, double& dab, double& dbc, double& dca);

// False, with `out` zeroed, for an unusable cell.
bool ReciprocalCell(const StructureRec* structure, ReciprocalCellRec& out);
// The spacing of the lattice planes (h k l) in Angstrom; 0 for (0 0 0) or an unusable cell.
float DSpacing(const StructureRec* structure, float h, float k, float l);

// "Cl 1.00 Na 1.00": the elements in code order with their amounts per formula unit (the smallest site
// multiplicity). False when the text is empty.
bool FormulaText(const StructureRec* structure, QString& out);
// The volume of the unit cell in cubic Angstrom; 0 for an unusable cell.
double CellVolume(const StructureRec* structure);
// Fills the map of element masses that the density reads from the element-mass table, when it is empty.
void EnsureMassMap();
// Density in kg/m^3 (0 for molecules, unusable cells and elements without a mass) and the cell volume in
// cubic Angstrom; `volume` may be null. True when the density is not 0.
bool CrystalDensity(const StructureRec* structure, double& density, double* volume);
// The volume of the unit cell filled by the visible sites' atom spheres, each overlap taken off both spheres
// (0 for an unusable cell). Throws CQNXSearchDistanceTooLarge for a cell with too many atoms to search around
// every site.
void PackingVolume(const StructureRec* structure, double& volume);

// Unit normal of (p0 - p1) x (p2 - p1); zero when either difference has no length or the points are collinear.
void PlaneNormal(const Vector3& p0, const Vector3& p1, const Vector3& p2, Vector3& out);
