#include "render/facet_filler.h"

#include <algorithm>
#include <cmath>

#include "render/edge_area.h"
#include "render/pixel_blend.h"
#include "render/raster_arithmetic.h"
#include "render/render_context.h"
#include "render/span_coverage_scratch.h"
#include "render/thin_line_raster.h"
#include "render/triangle_raster.h"

namespace {

// Beyond this a coordinate is off every bitmap; bounds are taken no further, so that they stay well inside an int.
constexpr double kLimit = 4194304.0;

} // namespace

CFacetFiller::CFacetFiller(Gdiplus::Graphics* graphics, float outlineWidth)
{
    CSpanFiller& filler = CurrentSpanFiller(graphics);
    // The span filler works only under a whole-pixel translation, so world widths are device widths.
    if (filler.Ready() && filler.Antialiased() && !filler.Copying() && !(outlineWidth > 1)) {
        filler_ = &filler;
        cells_ = &CurrentRenderContext().SpanCoverage().coverage;
    }
}

void CFacetFiller::Draw(const Gdiplus::PointF (&corners)[3], Gdiplus::ARGB fill, Gdiplus::ARGB outline)
{
    const CSpanFiller& filler = *filler_;
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) {
        x[k] = double(corners[k].X) + filler.DeviceShiftX();
        y[k] = double(corners[k].Y) + filler.DeviceShiftY();
        if (!std::isfinite(x[k]) || !std::isfinite(y[k]))
            return;
    }
    const int firstRow = filler.FirstRow(), endRow = filler.EndRow();
    const int firstColumn = filler.FirstColumn(), endColumn = filler.EndColumn();
    const int left = std::max(FloorInt(std::max(std::min({x[0], x[1], x[2]}), -kLimit)), firstColumn);
    const int right = std::min(FloorInt(std::min(std::max({x[0], x[1], x[2]}), kLimit)) + 1, endColumn);
    const int top = std::max(FloorInt(std::max(std::min({y[0], y[1], y[2]}), -kLimit)), firstRow);
    const int bottom = std::min(FloorInt(std::min(std::max({y[0], y[1], y[2]}), kLimit)) + 1, endRow);
    // The outline reaches at most one pixel beyond the fill's pixels.
    if (left - 1 >= right + 1 || top - 1 >= bottom + 1)
        return;
    const bool clipped = filler.ClipsWithinItsBounds();
    // An opaque colour over an opaque pixel (nearly every pixel of a frame) is weighed by its coverage as it is, as
    // PutPixel weighs it, without the cases of a pixel that shows through.
    const auto put = [&filler](uint32_t* line, int at, Gdiplus::ARGB colour, int coverage) {
        if ((colour >> 24) == 255 && (line[at] >> 24) == 255)
            line[at] = BlendOverOpaque(line[at], colour, uint32_t(coverage));
        else
            filler.PutPixel(line, at, colour, coverage);
    };
    if ((fill >> 24) != 0 && left < right && top < bottom) {
        // Each row of cells is cleared again once it is drawn.
        std::vector<float>& cells = *cells_;
        const int columns = right - left + 2, rows = bottom - top;
        if (cells.size() < size_t(columns) * size_t(rows))
            cells.resize(size_t(columns) * size_t(rows), 0.0f);
        for (int k = 0; k < 3; ++k)
            AccumulateEdgeArea(x[k], y[k], x[(k + 1) % 3], y[(k + 1) % 3], left, top, columns, rows, cells.data(),
                [](int, int, int) {});
        CSpanFiller::Run runs[CSpanFiller::kRunCapacity];
        for (int r = 0; r < rows; ++r) {
            float* acc = cells.data() + size_t(r) * size_t(columns);
            const int row = top + r;
            int n = 1;
            runs[0] = {left, right};
            if (clipped)
                n = filler.VisibleRuns(row, left, right, runs);
            uint32_t* line = filler.RowPixels(row);
            float sum = 0;
            int at = left;
            for (int run = 0; run < n; ++run) {
                for (; at < runs[run].from; ++at)
                    sum += acc[at - left];
                for (; at < runs[run].to; ++at) {
                    sum += acc[at - left];
                    // Most of a small facet's box lies outside it.
                    if (const int coverage = int(std::min(std::fabs(sum), 1.0f) * 255.0f + 0.5f))
                        put(line, at, fill, coverage);
                }
            }
            std::fill(acc, acc + columns, 0.0f);
        }
    }
    if ((outline >> 24) == 0)
        return;
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3;
        if (x[k] == x[j] && y[k] == y[j])
            continue;
        StepThinLine(x[k], y[k], x[j], y[j], firstColumn, firstRow, endColumn, endRow, [&](int px, int py, int c) {
            if (px >= firstColumn && px < endColumn && py >= firstRow && py < endRow
                && (!clipped || filler.PixelVisible(px, py)))
                put(filler.RowPixels(py), px, outline, c);
        });
    }
}
