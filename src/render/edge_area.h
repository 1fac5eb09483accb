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
// of each row changed.
template <class Touch>
void AccumulateEdgeArea(
    double x0, double y0, double x1, double y1, int left, int top, int columns, int rows, float* cells, Touch&& touch)
{
    if (y0 == y1)
        return;
    const double rightmost = columns - 2;
    for (const double bound : {double(left), double(left) + rightmost}) {
        if ((x0 < bound && x1 > bound) || (x0 > bound && x1 < bound)) {
            const double y = y0 + (bound - x0) * (y1 - y0) / (x1 - x0);
            AccumulateEdgeArea(x0, y0, bound, y, left, top, columns, rows, cells, touch);
            AccumulateEdgeArea(bound, y, x1, y1, left, top, columns, rows, cells, touch);
            return;
        }
    }
    double sign = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        sign = -1;
    }
    x0 -= left;
    x1 -= left;
    y0 -= top;
    y1 -= top;
    const double slope = (x1 - x0) / (y1 - y0);
    const int firstRow = std::max(0, FloorInt(y0));
    const int endRow = std::min(rows, CeilInt(y1));
    for (int r = firstRow; r < endRow; ++r) {
        const double ya = std::max(double(r), y0), yb = std::min(double(r + 1), y1);
        const double height = yb - ya;
        if (!(height > 0))
            continue;
        const double xa = std::clamp(x0 + (ya - y0) * slope, 0.0, rightmost);
        const double xb = std::clamp(x0 + (yb - y0) * slope, 0.0, rightmost);
        const double lo = std::min(xa, xb), hi = std::max(xa, xb);
        float* acc = cells + r * columns;
        const double h = height * sign;
        const int first = FloorInt(lo);
        if (hi - lo < 1e-9 || hi <= first + 1) {
            // Within one pixel: the part of it right of the edge's mean position, the rest to the next.
            const double mid = 0.5 * (lo + hi) - first;
            acc[first] += float(h * (1 - mid));
            acc[first + 1] += float(h * mid);
            touch(r, first, first + 1);
            continue;
        }
        // Across several pixels: the share of pixel c is the mean over the edge of how much of [c, c + 1] lies
        // right of it, (RampArea(c + 1 - lo) - RampArea(c + 1 - hi)) / (hi - lo).
        const int last = CeilInt(hi);
        const double inverse = 1.0 / (hi - lo);
        double before = 0;
        for (int c = first; c < last; ++c) {
            const double share = (RampArea(c + 1 - lo) - RampArea(c + 1 - hi)) * inverse;
            acc[c] += float(h * (share - before));
            before = share;
        }
        acc[last] += float(h * (1 - before));
        touch(r, first, last);
    }
}
