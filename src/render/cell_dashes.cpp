/*
 * Works out the cell's edge lines ahead of the painting walk and then draws them straight into
 * pixels. PrepareCellDashes fills one record per cell point on the band workers, then copies the
 * records into depth-sort order, so a position in the walk finds its dash directly.
 * CCellDashDrawer reads that table: Draw paints a position or hands it back to the caller, and the
 * two Fetch methods only warm the cache for positions to come. The table has to be prepared for
 * the current sort order before a drawer uses it, and has to outlive the drawer.
 */
#include "render/cell_dashes.h"

#include <algorithm>
#include <cmath>

#include "model/projection.h"
#include "model/structure_rec.h"
#include "render/band_painting.h"
#include "render/cell_drawing.h"
#include "render/depth_cueing.h"
#include "render/depth_sort.h"
#include "render/drawing_quality.h"
#include "render/render_state.h"

void PrepareCellDashes(const StructureRec* structure, CellDashesRec& dashes)
{
    const int points = structure && structure->cellPoints ? std::max(structure->numCellPoints, 0) : 0;
    const int count = points > 0 && structure->zSortItems ? std::max(structure->numZSortItems, 0) : 0;
    const RenderState& state = CurrentRenderState();
    // The points the passes' walks draw among the atoms, as DrawCellPointEdges draws them with one-pixel lines
    // between their projections; wide lines and the older plot method keep their own drawing.
    if (count == 0 || !structure->display.showUnitCell || !structure->display.unitCellOverlapCorrection
        || state.plotMethod != 1 || std::max(state.lineWidth, 1) >= 2) {
        // A count of 0 switches the shortcut off: the drawer gets a filler without graphics, and
        // Draw returns false for each position.
        dashes.count = 0;
        return;
    }
    // The tables grow by a quarter more than needed (1000 entries allocate 1250) and are not
    // shrunk here, so small changes between frames cost no allocation. Entries past dashes.count
    // may be stale; the count is the limit, not the vector's size.
    if (dashes.points.size() < size_t(count))
        dashes.points.resize(size_t(count) + size_t(count) / 4);
    if (dashes.byPoint.size() < size_t(points))
        dashes.byPoint.resize(size_t(points) + size_t(points) / 4);
    dashes.count = count;
    const DisplaySettingsRec& d = structure->display;
    const bool cued = d.unitCellOverlapCorrection && d.useDepthCueing;
    const int width = state.paintWidth, height = state.paintHeight;
    const int pointPieces = WorkerPiecesFor(points);
    // Each piece writes only the records of its own range, so no locking is needed. The second run
    // reads byPoint and therefore has to come after this one.
    RunOnBandWorkers(pointPieces, [&](int piece) {
        const auto [first, end] = PieceOfRange(points, piece, pointPieces);
        for (int p = first; p < end; ++p) {
            CellDashPointRec& out = dashes.byPoint[size_t(p)];
            // Clears what an earlier frame left, above all the edge count, which is counted up
            // from here.
            out = CellDashPointRec();
            if (!CellPointDrawsEdges(structure, p)) {
                // Nothing to draw is still an answer: Draw returns true for such a point without
                // painting, and the caller need not look at it again.
                out.kind = CellDashKind::None;
                continue;
            }
            const CellPointRec& from = structure->cellPoints[p];
            if (from.labelFlag != 0)
                continue; // the label is text: drawn in full
            QNGraphics::CColor colour;
            float opacity = 1;
            ApplyDepthCueing(structure, &colour, cued ? NormalisedDepth(structure, from.view[2]) : 1.0f, &opacity,
                d.unitCellLineColor);
            // Only the colour is recorded, not the opacity, so a point that depth cueing makes
            // translucent is left to the ordinary drawing.
            if (opacity != 1)
                continue;
            out.colour = colour.GetValue();
            ProjectPointF(structure, from.view, out.from.X, out.from.Y, width, height);
            bool drawable = true;
            for (int l = 0; l < std::min<int>(from.numLinks, 2); ++l) {
                const int other = from.links[l];
                if (other < 0 || other >= points)
                    continue;
                const CellPointRec& to = structure->cellPoints[other];
                // Ends at equal depth pass this test, so a level edge is recorded at whichever end
                // lists the link.
                if (to.view[2] > from.view[2])
                    continue; // drawn from the nearer end
                Gdiplus::PointF& end = out.to[out.count++];
                ProjectPointF(structure, to.view, end.X, end.Y, width, height);
                // A dash of no length goes through the graphics: the line filler draws none.
                drawable = drawable && !(end.X == out.from.X && end.Y == out.from.Y);
            }
            // One edge without length sends the whole point to the ordinary drawing, including its
            // other edge, so a point is never drawn half by each way.
            out.kind = drawable ? CellDashKind::Prepared : CellDashKind::Drawn;
        }
    });
    const int pieces = WorkerPiecesFor(count);
    RunOnBandWorkers(pieces, [&](int piece) {
        const auto [first, end] = PieceOfRange(count, piece, pieces);
        for (int i = first; i < end; ++i) {
            const ZSortItemRec& item = structure->zSortItems[i];
            // Not a cell point: the walk draws it otherwise.
            dashes.points[size_t(i)] = item.kind == kZSortCellPoint && item.index >= 0 && item.index < points
                ? dashes.byPoint[size_t(item.index)]
                : CellDashPointRec();
        }
    });
}

namespace {

// The smoothing DrawCellPointEdges draws its edges with.
Gdiplus::SmoothingMode DashSmoothing(Gdiplus::Graphics* graphics)
{
    return CurrentRenderState().fastRotationInUse ? graphics->GetSmoothingMode() : ResolutionSmoothing();
}

// The dash smoothing is in force only while the filler is built on the graphics; the caller's mode
// is put back before returning.
CSpanFiller DashFiller(Gdiplus::Graphics* graphics, const CellDashesRec* dashes)
{
    if (!graphics || !dashes || dashes->count == 0)
        return CSpanFiller(nullptr);
    const Gdiplus::SmoothingMode saved = graphics->GetSmoothingMode();
    graphics->SetSmoothingMode(DashSmoothing(graphics));
    CSpanFiller filler(graphics);
    RestoreSmoothingMode(graphics, saved);
    return filler;
}

} // namespace

CCellDashDrawer::CCellDashDrawer(Gdiplus::Graphics* graphics, const CellDashesRec* dashes)
    : graphics_(graphics)
    , dashes_(dashes)
    , filler_(DashFiller(graphics, dashes))
{
    // Runs after DashFiller has restored the caller's mode. During fast rotation that mode is the
    // dash smoothing, so the order matters.
    if (graphics_)
        smoothing_ = DashSmoothing(graphics_);
}

// False means the caller has to draw the position itself; true means it is finished, even if there
// was nothing to paint. Ready() is tested first because dashes_ may be null, in which case the
// filler was built without graphics.
bool CCellDashDrawer::Draw(int position)
{
    if (!filler_.Ready() || position < 0 || position >= dashes_->count)
        return false;
    const CellDashPointRec& dash = dashes_->points[size_t(position)];
    if (dash.kind == CellDashKind::Drawn)
        return false;
    for (int k = 0; k < dash.count; ++k) {
        if (filler_.DrawLine(dash.from, dash.to[k], 1.0f, dash.colour))
            continue;
        // Ends that fall on one place on the device: drawn through the graphics, as DrawCellPointEdges does.
        const Gdiplus::SmoothingMode saved = graphics_->GetSmoothingMode();
        graphics_->SetSmoothingMode(smoothing_);
        Gdiplus::Pen pen(Gdiplus::Color(dash.colour), 1.0f, Gdiplus::UnitWorld);
        graphics_->DrawLine(&pen, dash.from.X, dash.from.Y, dash.to[k].X, dash.to[k].Y);
        RestoreSmoothingMode(graphics_, saved);
    }
    return true;
}

// Only a hint to the processor, meant to run some positions ahead of Draw. Positions past the end
// are ignored, so the caller can look ahead without checking.
void CCellDashDrawer::FetchRecord(int position) const
{
    if (filler_.Ready() && position >= 0 && position < dashes_->count)
        __builtin_prefetch(&dashes_->points[size_t(position)]);
}

// Reads the record, so FetchRecord is best called for the position earlier. The result says
// whether the filler's table settles this position: false for one left to ordinary drawing, true
// for an empty one or one too long to fetch.
bool CCellDashDrawer::FetchPixels(int position) const
{
    if (!filler_.Ready() || position < 0 || position >= dashes_->count)
        return false;
    const CellDashPointRec& dash = dashes_->points[size_t(position)];
    if (dash.kind != CellDashKind::Prepared)
        return dash.kind == CellDashKind::None;
    float left = dash.from.X, right = dash.from.X, top = dash.from.Y, bottom = dash.from.Y;
    for (int k = 0; k < dash.count; ++k) {
        left = std::min(left, dash.to[k].X);
        right = std::max(right, dash.to[k].X);
        top = std::min(top, dash.to[k].Y);
        bottom = std::max(bottom, dash.to[k].Y);
    }
    // A dash is a few pixels long: a longer edge (a solid grid's) is left to memory. A one-pixel line touches the
    // row on either side of where it runs.
    constexpr float kLongest = 8;
    // Written as a negated test so that a NaN coordinate also ends here, before it is converted to
    // a row number.
    if (!(right - left <= kLongest && bottom - top <= kLongest))
        return true;
    const double dx = filler_.DeviceShiftX(), dy = filler_.DeviceShiftY();
    // The end values are exclusive. With no shift, a dash from y 10.3 to 12.7 fetches rows 9 to
    // 13: one spare row on either side, cut to the filler's rows.
    const int firstRow = std::max(int(std::floor(top + dy)) - 1, filler_.FirstRow());
    const int endRow = std::min(int(std::floor(bottom + dy)) + 2, filler_.EndRow());
    const int firstColumn = std::max(int(std::floor(left + dx)) - 1, filler_.FirstColumn());
    const int endColumn = std::min(int(std::floor(right + dx)) + 2, filler_.EndColumn());
    constexpr int kPixelsALine = 16; // of the cache
    for (int y = firstRow; y < endRow; ++y) {
        const uint32_t* row = filler_.RowPixels(y);
        // The start is rounded down to a multiple of 16, so column 37 starts at 32. Sixteen pixels
        // of four bytes make 64 bytes, one step per cache line; the 1 asks for the line in order
        // to write to it.
        for (int x = firstColumn & ~(kPixelsALine - 1); x < endColumn; x += kPixelsALine)
            __builtin_prefetch(row + x, 1);
    }
    return true;
}
