#pragma once

// The unit-cell outline as short segments between cell points (so that it can be depth-sorted with the atoms
// and dashed), and the small triad of the cell axes in the lower left corner of the view. The outline's points
// come from BuildCellOutline (model/projection.h).
#include "core/qn_rect.h"

namespace Gdiplus {
class Graphics;
}
struct StructureRec;

// Whether cell point `point` draws anything: a segment towards a point not nearer to the viewer, or its corner
// letter. Most points of a dashed grid are the far ends of their dashes and draw nothing.
bool CellPointDrawsEdges(const StructureRec* structure, int point);

// The segments that leave cell point `point` towards points not nearer to the viewer (so each segment is drawn
// once), in the depth-cued cell colour at the paint's line width, in paint-rectangle pixels; and the point's
// corner letter when it has one.
void DrawCellPointEdges(Gdiplus::Graphics* graphics, StructureRec* structure, int point);

// The whole outline over the finished model, when it is not depth-sorted with the atoms: every point's
// segments, moved to the paint rectangle (the right half in side-by-side stereo).
void DrawCellOverModel(Gdiplus::Graphics* graphics, StructureRec* structure, const CQNRect& paint);

// The triad of the cell axes (x, y and z when `axialVectorChoice` is 1), 36 x `scale` pixels long, centred
// 50 x `scale` pixels from the left and bottom edges of the paint rectangle, drawn far to near.
void DrawAxesTriad(Gdiplus::Graphics* graphics, StructureRec* structure, float scale, const CQNRect& paint);
