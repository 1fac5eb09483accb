#pragma once

// The exact area a polygon covers of each pixel, gathered edge by edge: each edge adds its signed share of every
// pixel it passes to a row of coverage cells, and a running sum along the row gives what the polygon covers of each
// pixel. The rasterisers that smooth polygons of their own share it.
#include <algorithm>
#include <utility>

#include "render/raster_arithmetic.h"

// Adds the edge from (x0, y0) to (x1, y1), device coordinates, to `cells`: `rows` rows of `columns` cells, for the
// pixels from column `left` and row `top`, the last column a spill for what passes the last pixel. Where the edge
// leaves the columns drawn it runs on along their bound: pixels left of the area keep what lies to their right, and
// past its right end nothing is drawn. Rows outside [0, rows) take nothing. `touch(row, first, last)` hears the cells
// of each row changed. `Real` is the precision of the arithmetic: single precision is exact enough for coordinates
// taken relative to a small area's corner.
template <class Real, class Touch>
void AccumulateEdgeArea(
    Real x0, Real y0, Real x1, Real y1, int left, int top, int columns, int rows, float* cells, Touch&& touch)
{
    if (y0 == y1)
        return;
    const Real rightmost = Real(columns - 2);
    for (const Real bound : {Real(left), Real(left) + rightmost}) {
        if ((x0 < bound && x1 > bound) || (x0 > bound && x1 < bound)) {
            const Real y = y0 + (bound - x0) * (y1 - y0) / (x1 - x0);
            AccumulateEdgeArea(x0, y0, bound, y, left, top, columns, rows, cells, touch);
            AccumulateEdgeArea(bound, y, x1, y1, left, top, columns, rows, cells, touch);
            return;
        }
    }
    Real sign = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        sign = -1;
    }
    x0 -= left;
    x1 -= left;
    y0 -= top;
    y1 -= top;
    const Real slope = (x1 - x0) / (y1 - y0);
    const int firstRow = std::max(0, FloorInt(y0));
    const int endRow = std::min(rows, CeilInt(y1));
    for (int r = firstRow; r < endRow; ++r) {
        const Real ya = std::max(Real(r), y0), yb = std::min(Real(r + 1), y1);
        const Real height = yb - ya;
        if (!(height > 0))
            continue;
        const Real xa = std::clamp(x0 + (ya - y0) * slope, Real(0), rightmost);
        const Real xb = std::clamp(x0 + (yb - y0) * slope, Real(0), rightmost);
        const Real lo = std::min(xa, xb), hi = std::max(xa, xb);
        float* acc = cells + r * columns;
        const Real h = height * sign;
        const int first = FloorInt(lo);
        if (hi - lo < Real(1e-9) || hi <= Real(first + 1)) {
            // Within one pixel: the part of it right of the edge's mean position, the rest to the next.
            const Real mid = Real(0.5) * (lo + hi) - Real(first);
            acc[first] += float(h * (1 - mid));
            acc[first + 1] += float(h * mid);
            touch(r, first, first + 1);
            continue;
        }
        // Across several pixels: the share of pixel c is the mean over the edge of how much of [c, c + 1] lies
        // right of it, (RampArea(c + 1 - lo) - RampArea(c + 1 - hi)) / (hi - lo), which is a0 for the first pixel,
        // grows by `step` over each whole pixel between, and leaves aEnd for the pixel after the last one crossed.
        const int last = CeilInt(hi);
        const Real step = 1 / (hi - lo);
        const Real headIn = 1 - (lo - Real(first)), tailIn = hi - Real(last - 1);
        const Real a0 = Real(0.5) * step * headIn * headIn;
        const Real aEnd = Real(0.5) * step * tailIn * tailIn;
        acc[first] += float(h * a0);
        if (last == first + 2) {
            acc[first + 1] += float(h * (1 - a0 - aEnd));
        } else {
            const Real a1 = step * (Real(1.5) - (lo - Real(first)));
            acc[first + 1] += float(h * (a1 - a0));
            const float whole = float(h * step);
            for (int c = first + 2; c < last - 1; ++c)
                acc[c] += whole;
            const Real beforeLast = a1 + Real(last - first - 3) * step;
            acc[last - 1] += float(h * (1 - beforeLast - aEnd));
        }
        acc[last] += float(h * aEnd);
        touch(r, first, last);
    }
}
