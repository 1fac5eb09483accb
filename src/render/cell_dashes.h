#pragma once

// A frame's cell grid is tens of thousands of dashes a few pixels long, interleaved with the atoms in depth order:
// set up one by one (the point's depth cue, both ends' projection, the drawing state and the line filler), each
// would cost far more than its pixels. The set-up is done once a frame for every cell point, side by side, before
// the bands start, and each band then only steps the prepared dashes into its rows. The records lie in the order of
// the depth-sort list, which the bands walk: a walk reads them front to back rather than all over memory.
#include <cstdint>
#include <vector>

#include "platform_ui/gdiplus/gdiplus.h"
#include "render/triangle_raster.h"

struct StructureRec;

// What a cell point draws: nothing, its dashes as prepared, or everything through DrawCellPointEdges (a corner
// label, a translucent colour, wide lines, a dash of no length).
enum class CellDashKind : uint8_t { None, Prepared, Drawn };

// A point's dashes, in world coordinates of the paint, as DrawCellPointEdges would draw them one pixel wide.
// Aligned so that a record lies within one line of the cache.
struct alignas(32) CellDashPointRec {
    CellDashKind kind = CellDashKind::Drawn;
    uint8_t count = 0;
    Gdiplus::ARGB colour = 0;
    Gdiplus::PointF from;
    Gdiplus::PointF to[2];
};

struct CellDashesRec {
    // By position in the depth-sort list, the first `count` of them (an atom's position holds a record drawing
    // nothing); none: every point is drawn through DrawCellPointEdges. The list keeps its records from frame to
    // frame, each written again, rather than making them afresh.
    std::vector<CellDashPointRec> points;
    int count = 0;
    // The same records by cell point, made first: a point's record reads the point and the points it links to,
    // which lie close together in the outline's order and all over it in depth order.
    std::vector<CellDashPointRec> byPoint;
};

// Prepares the dashes of every cell point in the depth-sort list for a frame painted with the render state as it is
// now; leaves the list empty where the frame draws no cell points or draws them otherwise than as one-pixel lines.
void PrepareCellDashes(const StructureRec* structure, CellDashesRec& dashes);

// Steps a band's prepared dashes, with one line filler made for the band's walk.
class CCellDashDrawer {
public:
    // Draws nothing (Draw is false for every point) without prepared dashes or a filler for the graphics.
    CCellDashDrawer(Gdiplus::Graphics* graphics, const CellDashesRec* dashes);
    // Draws the dashes of the cell point at `position` in the depth-sort list when they were prepared; false when
    // the point is to be drawn through DrawCellPointEdges.
    bool Draw(int position);
    // Whether the walk draws from prepared dashes.
    bool Ready() const { return filler_.Ready(); }
    // Asks for the prepared dashes of the cell point at `position` in the depth-sort list: a band's walk reaches
    // only its own points, spread over the whole list.
    void FetchRecord(int position) const;
    // Asks for the pixels under the prepared dashes of the cell point at `position` in the depth-sort list; false
    // when it has none, to be asked for otherwise.
    bool FetchPixels(int position) const;

private:
    Gdiplus::Graphics* graphics_ = nullptr;
    const CellDashesRec* dashes_ = nullptr;
    Gdiplus::SmoothingMode smoothing_ = Gdiplus::SmoothingModeDefault;
    CSpanFiller filler_;
};
