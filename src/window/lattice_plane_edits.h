#pragma once

// What the structure window does with a shown lattice plane: the signed distance of a point from it, the side of
// the plane with fewer atoms, and opening a gap of a chosen width in the crystal at the plane.
#include <QString>

struct StructureRec;

// (P - v) . n for the plane through the pivot P with the unit view normal n; positive on the side the normal
// leaves from.
float DistanceFromLatticePlane(const StructureRec* structure, const float view[3]);

// Selects the atoms of the drawing list on the positive side of the plane, or those on the other side when they
// are fewer (a tie keeps the positive side). Every other atom is deselected. Returns how many are selected.
int SelectSmallerSideOfLatticePlane(StructureRec* structure);

// Before a gap is opened: moves the plane through the middle of its polygon where the two have come apart, and
// rebuilds the polygon; true when the plane moved.
bool CentreLatticePlaneOnPolygon(StructureRec* structure);
// The distance from the plane of the atom of one unit cell (in the cell the middle of the polygon lies in) nearest
// to it; the largest float without atoms.
float NearestCellAtomToLatticePlane(StructureRec* structure);

// Opens a gap of `width` Angstrom (negative: closes one) at the plane: the sites beyond the plane, seen from the
// cell origin, move along the normal and the cell edges grow by their share of the width; the view keeps its
// direction and up, and the plane display is switched off. False, with nothing done, unless the crystal is in
// P 1. Throws CQNXInvalidMatrix for a singular orientation.
bool InsertSpaceAtPlane(StructureRec* structure, float width, const QString& title);
