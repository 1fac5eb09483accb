#pragma once

// What the structure window does with a shown lattice plane: the signed distance of a point from it, the side of
// the plane with fewer atoms, and opening a gap of a chosen width in the crystal at the plane.
#include "core/vector3.h"

#include <QString>

struct StructureRec;

// (P - v) . n for the plane through the pivot P with the unit view normal n; positive on the side the normal
// leaves from.
float DistanceFromLatticePlane(const StructureRec* structure, const float view[3]);

// Selects the atoms of the drawing list on the positive side of the plane, or those on the other side when they
// are fewer (a tie keeps the positive side). Every other atom is deselected. Returns how many are selected;
// `lastOnPositiveSide`, when given, gets the last atom of the list on the positive side (-1 when none is).
int SelectSmallerSideOfLatticePlane(StructureRec* structure, int* lastOnPositiveSide = nullptr);
// The size of the mark of an atom on the positive side as the slice leaves it with the pane: half the width of its
// sphere's sprite plus 1, or 3 when that half is below 2.
int SliceMarkerSize(const StructureRec* structure, int atom);

// The middle of the plane's polygon (view coordinates): where a gap opens.
Vector3 LatticePlanePolygonCentre(const StructureRec* structure);
// Moves the plane through `centre` where the pivot has come apart from it, and rebuilds the polygon; true when the
// plane moved.
bool MoveLatticePlaneOnto(StructureRec* structure, const Vector3& centre);
// The distance from the plane of the atom of one unit cell (in the cell `centre` lies in) nearest to it; the
// largest float without atoms.
float NearestCellAtomToLatticePlane(StructureRec* structure, const Vector3& centre);

// Opens a gap of `width` Angstrom (negative: closes one) at the plane: the sites beyond the plane, seen from the
// cell origin, move along the normal and the cell edges grow by their share of the width; the view keeps its
// direction and up, and the plane display is switched off. False, with nothing done, unless the crystal is in
// P 1. Throws CQNXInvalidMatrix for a singular orientation.
bool InsertSpaceAtPlane(StructureRec* structure, float width, const QString& title);
