#pragma once

// One lattice plane per structure: the translucent polygon where a plane cuts the box of the visible atoms,
// drawn between the atoms behind it and those in front. The plane is set from indices, from a normal, moved,
// turned, or fitted through the selected atoms (the mean plane).
#include "core/core_exceptions.h"
#include "core/qn_rect.h"
#include "render/engine_exceptions.h"

namespace Gdiplus {
class Graphics;
}
struct StructureRec;
struct ZSortItemRec;

// Indices that give a plane no normal.
QN_DECLARE_EXCEPTION(CQNXZeroVector, CQNXGraphicsWnd, 23193);
// Too few atoms, or only atoms on one line, to fit a plane through.
QN_DECLARE_EXCEPTION(CQNXNoMeanPlane, CQNXQNEngine, 23033);

// The plane of `planeFaceNormal` (indices h, k, l at any scale) through the plot centre. Indices with no normal
// are reset to (0, 0, 1) and CQNXZeroVector is thrown.
void SetLatticePlaneFromIndices(StructureRec* structure);
// The plane of `normalView`, through the same pivot as before; the indices follow the normal.
void LatticePlaneFromNormal(StructureRec* structure);
// The polygon where the current plane cuts the box of the visible atoms: each corner once, at most six, in order
// round the polygon. Returns the number of vertices; 0 when the plane misses the box or has no normal.
int BuildLatticePlanePolygon(StructureRec* structure);
// Recomputes the vertices' view positions from their fractional ones and puts them in order round the polygon.
void OrderLatticePlaneVertices(StructureRec* structure);
// Moves the plane, parallel to itself, through a view point. Returns the vertex count, 0 when nothing moved.
int MoveLatticePlaneThrough(StructureRec* structure, const float point[3]);
// Turns the plane about its pivot by angles (degrees) about the view x, y and z axes, x first.
void RotateLatticePlane(StructureRec* structure, float rx, float ry, float rz);
// A new array (the caller's) of the depth-sort items on one side of the plane as the viewer sees it: -1 behind,
// +1 in front. `count` receives their number.
ZSortItemRec* SplitZSortListByPlane(const StructureRec* structure, int side, int& count);
// Draws the polygon into the paint rectangle: filled translucent, outlined opaque.
void DrawLatticePlane(const CQNRect& paint, Gdiplus::Graphics* graphics, StructureRec* structure);
// Only the polygon's outline: what a drag of the plane shows over the picture until the model is drawn again.
void DrawLatticePlaneOutline(const CQNRect& paint, Gdiplus::Graphics* graphics, StructureRec* structure);

// What the mean-plane fit found.
struct MeanPlaneFit {
    int atoms = 0;
    double sumOfSquares = 0;
    int cycles = 0;
    double seconds = 0;
    bool converged = true;
};

// Fits the plane through the selected visible atoms, shows it and reports the fit in the log. Throws
// CQNXNoMeanPlane (the plane unchanged) when no three of the atoms span a plane.
MeanPlaneFit ViewNormalToBestFitPlane(StructureRec* structure);
