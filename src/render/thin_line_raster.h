#pragma once

// Antialiased lines one device pixel wide: the longer axis walked one pixel at a time, each pixel of the run taking
// the part of the run it holds, split between the two rows (or columns) nearest where the line crosses its middle.
#include <algorithm>
#include <cmath>
#include <utility>

#include "render/raster_arithmetic.h"

// Calls put(x, y, coverage) with coverage 1..255 for each pixel the line from (ax, ay) to (bx, by) touches, along
// its longer axis only over the columns [left, right) or rows [top, bottom) that it walks; the other axis is the
// caller's to bound. `Real` is the precision of the arithmetic.
template <class Real, class Put>
void StepThinLine(Real ax, Real ay, Real bx, Real by, int left, int top, int right, int bottom, Put&& put)
{
    // The painter picks the axis to walk from the ends in whole sixty-fourths of a pixel, x on a tie: a line within
    // 1/64 pixel of the diagonal is walked along the axis it picks, or a short one's coverage falls in the other pair
    // of pixels. Floored (the painter truncates, the same on the device), the choice stays where a caller moves the
    // line by whole pixels.
    const auto sixtyFourths = [](Real v) { return std::floor(v * Real(64)); };
    const bool steep = std::fabs(sixtyFourths(by) - sixtyFourths(ay)) > std::fabs(sixtyFourths(bx) - sixtyFourths(ax));
    if (steep) {
        std::swap(ax, ay);
        std::swap(bx, by);
    }
    if (ax > bx) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const Real slope = (by - ay) / (bx - ax);
    auto plot = [&](int major, int minor, int coverage) {
        if (coverage > 0)
            put(steep ? minor : major, steep ? major : minor, coverage);
    };
    const int low = steep ? top : left, high = steep ? bottom : right;
    const int first = FloorInt(std::max(ax, Real(low)));
    const int last = FloorInt(std::min(bx, Real(high - 1)));
    for (int i = first; i <= last; ++i) {
        const Real run = std::min(bx, Real(i + 1)) - std::max(ax, Real(i));
        if (!(run > 0))
            continue;
        const Real y = ay + (Real(i) + Real(0.5) - ax) * slope - Real(0.5);
        const int row = FloorInt(y);
        const Real lower = y - Real(row);
        plot(i, row, int((1 - lower) * run * Real(255) + Real(0.5)));
        plot(i, row + 1, int(lower * run * Real(255) + Real(0.5)));
    }
}
