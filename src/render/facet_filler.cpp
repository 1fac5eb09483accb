#include "render/facet_filler.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

// An opaque colour over an opaque pixel (nearly every pixel of a frame) is weighed by its coverage as it is, as
// PutPixel weighs it, without the cases of a pixel that shows through; whole coverage is the colour itself.
[[gnu::always_inline]] inline void PutFacetPixel(
    const CSpanFiller& filler, uint32_t* line, int at, Gdiplus::ARGB colour, int coverage)
{
    if (coverage == 0)
        return;
    if ((colour >> 24) == 255 && coverage == 255)
        line[at] = colour;
    else if ((colour >> 24) == 255 && (line[at] >> 24) == 255)
        line[at] = BlendOverOpaque(line[at], colour, uint32_t(coverage));
    else
        filler.PutPixel(line, at, colour, coverage);
}

} // namespace

CFacetFiller::CFacetFiller(Gdiplus::Graphics* graphics, float outlineWidth)
{
    CSpanFiller& filler = CurrentSpanFiller(graphics);
    // The span filler works only under a whole-pixel translation, so world widths are device widths.
    if (filler.Ready() && filler.Antialiased() && !filler.Copying() && !(outlineWidth > 1)) {
        filler_ = &filler;
        coverage_ = &CurrentRenderContext().SpanCoverage();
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
    const bool filled = (fill >> 24) != 0, outlined = (outline >> 24) != 0;
    if (!filled && !outlined)
        return;
    // The pixels the facet touches: the fill's, and the outline's, which reaches at most one pixel beyond them.
    const double reach = outlined ? 1 : 0;
    const int left = std::max(FloorInt(std::max(std::min({x[0], x[1], x[2]}) - reach, -kLimit)), filler.FirstColumn());
    const int right
        = std::min(FloorInt(std::min(std::max({x[0], x[1], x[2]}) + reach, kLimit)) + 1, filler.EndColumn());
    const int top = std::max(FloorInt(std::max(std::min({y[0], y[1], y[2]}) - reach, -kLimit)), filler.FirstRow());
    const int bottom = std::min(FloorInt(std::min(std::max({y[0], y[1], y[2]}) + reach, kLimit)) + 1, filler.EndRow());
    if (left >= right || top >= bottom)
        return;
    // Relative to the corner of the facet's few pixels, single precision is exact to far below a coverage level.
    float fx[3], fy[3];
    for (int k = 0; k < 3; ++k) {
        fx[k] = float(x[k] - left);
        fy[k] = float(y[k] - top);
    }
    // Two spill columns beyond the last pixel, as the edge area needs.
    const int width = right - left, columns = width + 2, rows = bottom - top;
    const size_t cellCount = size_t(columns) * size_t(rows);
    SpanCoverageScratch& scratch = *coverage_;
    std::vector<float>& area = scratch.coverage;
    std::vector<float>& lines = scratch.outlineCoverage;
    if (area.size() < cellCount)
        area.resize(cellCount, 0.0f);
    if (lines.size() < cellCount)
        lines.resize(cellCount, 0.0f);
    // Only the cells between the first and last an edge touched in a row are weighed: a facet's box is mostly empty.
    // A facet of a lit body spans a few rows, whose ranges stay on the stack.
    constexpr int kStackRows = 64;
    int stackFirst[kStackRows], stackLast[kStackRows];
    if (rows > kStackRows) {
        scratch.touchedFirst.resize(size_t(rows));
        scratch.touchedLast.resize(size_t(rows));
    }
    int* const touchedFirst = rows > kStackRows ? scratch.touchedFirst.data() : stackFirst;
    int* const touchedLast = rows > kStackRows ? scratch.touchedLast.data() : stackLast;
    std::fill(touchedFirst, touchedFirst + rows, columns);
    std::fill(touchedLast, touchedLast + rows, -1);
    const auto touch = [touchedFirst, touchedLast](int row, int first, int last) {
        touchedFirst[row] = std::min(touchedFirst[row], first);
        touchedLast[row] = std::max(touchedLast[row], last);
    };
    if (filled) {
        for (int k = 0; k < 3; ++k) {
            const int j = (k + 1) % 3;
            AccumulateEdgeArea(fx[k], fy[k], fx[j], fy[j], 0, 0, columns, rows, area.data(), touch);
        }
    }
    if (outlined) {
        // Where edges meet, each covers what the others left: the pixel takes their union as separate coats give it.
        for (int k = 0; k < 3; ++k) {
            const int j = (k + 1) % 3;
            if (fx[k] == fx[j] && fy[k] == fy[j])
                continue;
            StepThinLine(fx[k], fy[k], fx[j], fy[j], 0, 0, width, rows, [&](int px, int py, int c) {
                if (px >= 0 && px < width && py >= 0 && py < rows) {
                    float& cell = lines[size_t(py) * size_t(columns) + size_t(px)];
                    const float coat = float(c) * (1.0f / 255);
                    cell += coat - cell * coat;
                    touch(py, px, px);
                }
            });
        }
    }
    // An opaque body's outline is its fill colour: one coat of the two coverages' union. A translucent body's faint
    // outline goes over its fill.
    const bool oneCoat = fill == outline;
    const bool clipped = filler.ClipsWithinItsBounds();
    CSpanFiller::Run runs[CSpanFiller::kRunCapacity];
    for (int r = 0; r < rows; ++r) {
        const int first = touchedFirst[r], end = touchedLast[r] + 1;
        if (first >= end)
            continue;
        float* areaRow = area.data() + size_t(r) * size_t(columns);
        float* lineRow = lines.data() + size_t(r) * size_t(columns);
        const int row = top + r, drawnEnd = left + std::min(end, width);
        int n = 1;
        runs[0] = {left + first, drawnEnd};
        if (clipped)
            n = filler.VisibleRuns(row, left + first, drawnEnd, runs);
        uint32_t* line = filler.RowPixels(row);
        // Each cell is cleared as it is read.
        float sum = 0;
        int at = left + first;
        for (int run = 0; run < n; ++run) {
            for (; at < runs[run].from; ++at) {
                sum += std::exchange(areaRow[at - left], 0.0f);
                lineRow[at - left] = 0;
            }
            for (; at < runs[run].to; ++at) {
                sum += std::exchange(areaRow[at - left], 0.0f);
                const float inside = std::min(std::fabs(sum), 1.0f), edge = std::exchange(lineRow[at - left], 0.0f);
                if (oneCoat) {
                    PutFacetPixel(filler, line, at, fill, int((inside + edge - inside * edge) * 255.0f + 0.5f));
                    continue;
                }
                PutFacetPixel(filler, line, at, fill, int(inside * 255.0f + 0.5f));
                PutFacetPixel(filler, line, at, outline, int(edge * 255.0f + 0.5f));
            }
        }
        for (int c = at - left; c < end; ++c) {
            areaRow[c] = 0;
            lineRow[c] = 0;
        }
    }
}
