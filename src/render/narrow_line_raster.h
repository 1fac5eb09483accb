#pragma once

// Antialiased lines a little over one and up to two device pixels wide, with flat ends: the halo under every wire
// frame bond and the wider cell edges. Each pixel takes the exact area of it the line's outline covers, as the
// span filler's area coverage gives it, but stepped column by column along the line's longer axis and written
// at once, with no coverage rows to sum and clear and no scratch of its own.
#include <algorithm>
#include <cmath>

#include "render/raster_arithmetic.h"

class CNarrowLineStepper {
public:
    // The line from (ax, ay) to (bx, by) on the device, `width` pixels across.
    CNarrowLineStepper(double ax, double ay, double bx, double by, double width);

    // Calls put(x, y, coverage) with coverage 1..255 for each pixel of columns [left, right) and rows [top, bottom)
    // that the line covers, column by column along its longer axis.
    template <class Put> void Step(int left, int top, int right, int bottom, Put&& put) const;

private:
    // One side of the outline in the stepping frame (u along the longer axis, v across): its u extent,
    // v = v0 + (u - u0) * slope, and the sign its area takes (the outline's turn times its direction along u).
    struct Side {
        double u0, u1, v0, slope, weight;
    };
    // A side no steeper than the diagonal crosses at most two rows of a column, and the outline is at most two
    // pixels wide: its rows in a column are a handful.
    static constexpr int kMaxRows = 8;
    Side sides_[4];
    int count_ = 0;
    // The long sides, and the columns between the ends that only they cross.
    int longSides_[2] = {0, 0};
    double interiorLow_ = 0, interiorHigh_ = 0;
    bool steep_ = false;
    double uMin_ = 0, uMax_ = 0;
};

template <class Put> void CNarrowLineStepper::Step(int left, int top, int right, int bottom, Put&& put) const
{
    if (count_ == 0)
        return;
    // The stepping frame's bounds: columns along u, rows along v.
    const int uLow = steep_ ? top : left, uHigh = steep_ ? bottom : right;
    const int vLow = steep_ ? left : top, vHigh = steep_ ? right : bottom;
    const int firstColumn = std::max(uLow, FloorInt(std::clamp(uMin_, uLow - 1.0, uHigh + 1.0)));
    const int endColumn = std::min(uHigh, FloorInt(std::clamp(uMax_, uLow - 1.0, uHigh + 1.0)) + 1);
    for (int column = firstColumn; column < endColumn; ++column) {
        const double c0 = column, c1 = column + 1.0;
        // Each side's stretch of the column: where it runs across the column's rows and the area it stands for.
        struct Piece {
            double vFrom, vTo, full, lower, upper, perRise;
        };
        Piece pieces[4];
        int n = 0;
        double vMin = 1e300, vMax = -1e300;
        auto add = [&](const Side& s, double from, double to) {
            const double vFrom = s.v0 + (from - s.u0) * s.slope, vTo = s.v0 + (to - s.u0) * s.slope;
            const double lower = std::min(vFrom, vTo), upper = std::max(vFrom, vTo);
            const double full = s.weight * (to - from);
            // The rows a side crosses take its area in proportion to the ramp's area over its rise; a side all but
            // level across the column takes its height at the middle.
            const double rise = vTo - vFrom;
            pieces[n++] = {vFrom, vTo, full, lower, upper, std::fabs(rise) < 1e-9 ? 0 : full / rise};
            vMin = std::min(vMin, lower);
            vMax = std::max(vMax, upper);
        };
        if (c0 >= interiorLow_ && c1 <= interiorHigh_) {
            // Between the ends only the two long sides cross the column, each all the way.
            add(sides_[longSides_[0]], c0, c1);
            add(sides_[longSides_[1]], c0, c1);
        } else {
            for (int k = 0; k < count_; ++k) {
                const Side& s = sides_[k];
                if (s.u1 > c0 && s.u0 < c1)
                    add(s, std::max(c0, s.u0), std::min(c1, s.u1));
            }
        }
        if (n == 0)
            continue;
        const int base = FloorInt(std::clamp(vMin, vLow - 1.0, vHigh + 1.0));
        const int rows = std::min(FloorInt(std::clamp(vMax, vLow - 1.0, vHigh + 1.0)) + 1 - base, kMaxRows);
        double area[kMaxRows] = {};
        for (int k = 0; k < n; ++k) {
            const Piece& p = pieces[k];
            // Rows wholly below the side's stretch take all of it; the rows it crosses, their share. Below the
            // first row drawn a side holds no whole rows, and a row it lies wholly under takes none of it.
            const double below = std::min(p.lower - base, double(kMaxRows));
            const int crossed = below > 0 ? int(below) : 0;
            for (int r = 0; r < std::min(crossed, rows); ++r)
                area[r] += p.full;
            const double above = std::min(p.upper - base, double(kMaxRows));
            const int lastCrossed = std::min(above > 0 ? int(above) : 0, rows - 1);
            for (int r = crossed; r <= lastCrossed; ++r) {
                const double a = p.vFrom - (base + r), b = p.vTo - (base + r);
                area[r] += p.perRise != 0 ? p.perRise * (RampArea(b) - RampArea(a))
                                          : p.full * std::clamp(0.5 * (a + b), 0.0, 1.0);
            }
        }
        const int firstRow = std::max(0, vLow - base), endRow = std::min(rows, vHigh - base);
        for (int r = firstRow; r < endRow; ++r) {
            const int coverage = int(std::clamp(area[r], 0.0, 1.0) * 255.0 + 0.5);
            if (coverage > 0) {
                if (steep_)
                    put(base + r, column, coverage);
                else
                    put(column, base + r, coverage);
            }
        }
    }
}
