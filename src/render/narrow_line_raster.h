#pragma once

// Antialiased lines a little over one and up to two device pixels wide, with flat ends: the halo under every wire
// frame bond and the wider cell edges. Each pixel takes the exact area of it the line's outline covers, as the
// span filler's area coverage gives it, but stepped column by column along the line's longer axis and written
// at once: no coverage rows to sum and clear, which for shapes this thin cost more than the pixels themselves.
#include <algorithm>
#include <cmath>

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
    // What a side holds of the unit cell of row `row` in the column [u0, u1]: the area under it, signed.
    static double AreaBelow(const Side& side, double uFrom, double uTo, double vFrom, double vTo, int row);
    static double RampArea(double t)
    {
        if (t <= 0)
            return 0;
        if (t >= 1)
            return t - 0.5;
        return 0.5 * t * t;
    }

    Side sides_[4];
    int count_ = 0;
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
    const int firstColumn = std::max(uLow, int(std::floor(std::max(uMin_, double(uLow) - 1))));
    const int endColumn = std::min(uHigh, int(std::floor(std::min(uMax_, double(uHigh) + 1))) + 1);
    struct Piece {
        const Side* side;
        double uFrom, uTo, vFrom, vTo;
    };
    for (int column = firstColumn; column < endColumn; ++column) {
        const double c0 = column, c1 = column + 1.0;
        Piece pieces[4];
        int n = 0;
        double vMin = 1e300, vMax = -1e300;
        for (int k = 0; k < count_; ++k) {
            const Side& s = sides_[k];
            if (s.u1 <= c0 || s.u0 >= c1)
                continue;
            const double from = std::max(c0, s.u0), to = std::min(c1, s.u1);
            const double vFrom = s.v0 + (from - s.u0) * s.slope, vTo = s.v0 + (to - s.u0) * s.slope;
            pieces[n++] = {&s, from, to, vFrom, vTo};
            vMin = std::min({vMin, vFrom, vTo});
            vMax = std::max({vMax, vFrom, vTo});
        }
        if (n == 0)
            continue;
        const int firstRow = std::max(vLow, int(std::floor(std::max(vMin, vLow - 1.0))));
        const int endRow = std::min(vHigh, int(std::floor(std::min(vMax, vHigh + 1.0))) + 1);
        for (int row = firstRow; row < endRow; ++row) {
            double area = 0;
            for (int k = 0; k < n; ++k) {
                const Piece& p = pieces[k];
                area += AreaBelow(*p.side, p.uFrom, p.uTo, p.vFrom, p.vTo, row);
            }
            const int coverage = int(std::clamp(area, 0.0, 1.0) * 255.0 + 0.5);
            if (coverage > 0) {
                if (steep_)
                    put(row, column, coverage);
                else
                    put(column, row, coverage);
            }
        }
    }
}

inline double CNarrowLineStepper::AreaBelow(
    const Side& side, double uFrom, double uTo, double vFrom, double vTo, int row)
{
    // The integral over the side's stretch of the column of how much of the row lies on the near side of it.
    const double a = vFrom - row, b = vTo - row;
    if (a <= 0 && b <= 0)
        return 0;
    if (a >= 1 && b >= 1)
        return side.weight * (uTo - uFrom);
    if (std::fabs(b - a) < 1e-9)
        return side.weight * (uTo - uFrom) * std::clamp(0.5 * (a + b), 0.0, 1.0);
    return side.weight * (uTo - uFrom) * (RampArea(b) - RampArea(a)) / (b - a);
}
