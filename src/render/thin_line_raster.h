#pragma once

// Antialiased lines one device pixel wide: the longer axis walked one pixel at a time, each pixel of the run taking
// the part of the run it holds, split between the two rows (or columns) nearest where the line crosses its middle.
#include <algorithm>
#include <cmath>
#include <utility>

#include "render/raster_arithmetic.h"

// Calls put(x, y, coverage) with coverage 1..255 for each pixel the line from (ax, ay) to (bx, by) touches, along
// its longer axis only over the columns [left, right) or rows [top, bottom) that it walks; the other axis is the
// caller's to bound.
template <class Put>
void StepThinLine(double ax, double ay, double bx, double by, int left, int top, int right, int bottom, Put&& put)
{
    const bool steep = std::fabs(by - ay) > std::fabs(bx - ax);
    if (steep) {
        std::swap(ax, ay);
        std::swap(bx, by);
    }
    if (ax > bx) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const double slope = (by - ay) / (bx - ax);
    auto plot = [&](int major, int minor, int coverage) {
        if (coverage > 0)
            put(steep ? minor : major, steep ? major : minor, coverage);
    };
    const int low = steep ? top : left, high = steep ? bottom : right;
    const int first = FloorInt(std::max(ax, double(low)));
    const int last = FloorInt(std::min(bx, double(high - 1)));
    for (int i = first; i <= last; ++i) {
        const double run = std::min(bx, double(i + 1)) - std::max(ax, double(i));
        if (!(run > 0))
            continue;
        const double y = ay + (i + 0.5 - ax) * slope - 0.5;
        const int row = FloorInt(y);
        const double lower = y - row;
        plot(i, row, int((1 - lower) * run * 255.0 + 0.5));
        plot(i, row + 1, int(lower * run * 255.0 + 0.5));
    }
}
