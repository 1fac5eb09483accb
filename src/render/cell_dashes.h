#pragma once

// A frame's cell grid is tens of thousands of dashes a few pixels long, interleaved with the atoms in depth order:
// set up one by one (the point's depth cue, both ends' projection, the drawing state and the line filler), each
// would cost far more than its pixels. The set-up is done once a frame for every cell point, side by side, before
// the bands start, and each band then only steps the prepared dashes into its rows.
#include <cstdint>
#include <vector>

#include "platform_ui/gdiplus/gdiplus.h"
#include "render/triangle_raster.h"

struct StructureRec;

// What a cell point draws: nothing, its dashes as prepared, or everything through DrawCellPointEdges (a corner
// label, a translucent colour, wide lines, a dash of no length).
enum class CellDashKind : uint8_t { None, Prepared, Drawn };

// A point's dashes, in world coordinates of the paint, as DrawCellPointEdges would draw them one pixel wide.
struct CellDashPointRec {
    CellDashKind kind = CellDashKind::Drawn;
    uint8_t count = 0;
    Gdiplus::ARGB colour = 0;
    Gdiplus::PointF from;
    Gdiplus::PointF to[2];
};

struct CellDashesRec {
    // By cell point, the first `count` of them; none: every point is drawn through DrawCellPointEdges. The list
    // keeps its records from frame to frame, each written again, rather than making them afresh.
    std::vector<CellDashPointRec> points;
    int count = 0;
};

// Prepares the dashes of every cell point for a frame painted with the render state as it is now; leaves the list
// empty where the frame draws no cell points or draws them otherwise than as one-pixel lines.
void PrepareCellDashes(const StructureRec* structure, CellDashesRec& dashes);

// Steps a band's prepared dashes, with one line filler made for the band's walk.
class CCellDashDrawer {
public:
    // Draws nothing (Draw is false for every point) without prepared dashes or a filler for the graphics.
    CCellDashDrawer(Gdiplus::Graphics* graphics, const CellDashesRec* dashes);
    // Draws the point's dashes when they were prepared; false when the point is to be drawn through
    // DrawCellPointEdges.
    bool Draw(int point);
    // Whether the walk draws from prepared dashes.
    bool Ready() const { return filler_.Ready(); }
    // Asks for a point's prepared dashes, which the walk reaches in depth order all over the list.
    void FetchRecord(int point) const;
    // Asks for the pixels under a point's prepared dashes; false when it has none, to be asked for otherwise.
    bool FetchPixels(int point) const;

private:
    Gdiplus::Graphics* graphics_ = nullptr;
    const CellDashesRec* dashes_ = nullptr;
    Gdiplus::SmoothingMode smoothing_ = Gdiplus::SmoothingModeDefault;
    CSpanFiller filler_;
};
