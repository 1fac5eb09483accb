#pragma once

// The orientation matrix of a structure (fractional to view coordinates, row by row) and the view coordinates
// that follow from it: setting it while the plot centre and the plane pivot keep their places in the crystal,
// turning the view about the screen axes, and turning selected atoms about their centroid.
#include "core/core_exceptions.h"
#include "core/matrix3x3.h"
#include "model/structure_rec.h"

QN_DECLARE_EXCEPTION(CQNXBadRotation, CQNXGraphicsWnd, 23196);

Matrix3x3 OrientationOf(const StructureRec* structure);

// R = Rz(z) Ry(y) Rx(x), angles in degrees; factors below 2^-14 are exact zeros, so quarter turns are exact.
Matrix3x3 RotationFromAngles(const float angles[3]);

// Installs a new orientation and derives the view direction, plot centre, plane pivot, lattice-plane normal and
// the view coordinates of the visible atoms of visible sites. Throws CQNXInvalidMatrix when the old matrix is
// singular.
void SetOrientation(StructureRec* structure, const Matrix3x3& orientation);

// View coordinates of every visible atom from the present matrix; with `orientFromViewDirection` the matrix is
// first rebuilt to look along the structure's view direction with that direction's standard screen-up (what a
// command that sets the view direction asks for). A degenerate matrix (flat, nearly flat or not finite) is always
// rebuilt so, and the plot centre and pivot are then left as they are, as for a matrix never set. A view direction
// without length is taken as the view along z.
void CalcOrthogonalCoordinates(StructureRec* structure, bool orientFromViewDirection);
// As CalcOrthogonalCoordinates with the matrix rebuilt from the view direction, but a present matrix that already
// looks along the direction keeps its screen-up: after an edit (a polyhedron made, a structure put back, space
// inserted) the model keeps the turn the user gave it about the screen's axis.
void RecalcOrthogonalCoordinatesKeepingScreenUp(StructureRec* structure);

// Turns the view by angles (degrees) about the screen x, y and z axes.
void RotateStructure(StructureRec* structure, const float angles[3]);

// Turns the selected atoms about their centroid (an edit of the structure). A crystal that is not P 1 is first
// converted with the user's consent. False when nothing was done: the conversion was declined, no window shows
// a crystal, or the selection holds two atoms of one site (reported as CQNXBadRotation).
bool RotateSelectedAtoms(StructureRec* structure, const float angles[3]);
