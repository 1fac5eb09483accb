#pragma once

#include "platform/gdiplus/gdiplus_types.h"

#include <memory>

namespace Gdiplus {

class Region;

// The disc of whole pixels inscribed in a rectangle, built row by row so that clipping to it and picking
// with it cover exactly the same pixels: radius r = max(1, min(w div 2, h div 2)) about the pixel
// (left + w div 2, top + h div 2); row dy (|dy| <= r) spans the columns within round(sqrt(r^2 - dy^2)) of the
// centre (rounded half away from zero), both ends included. A 7 x 7 rectangle gives rows of 1, 5, 7, 7, 7, 5
// and 1 pixels.
std::unique_ptr<Region> CreatePixelCircleRegion(const Rect& rect);

// The half width of row dy of such a disc of radius r: its columns run from centre - h to centre + h; -1 for a
// row outside the disc.
int PixelCircleRowHalfWidth(int r, int dy);
// Whether the pixel (dx, dy) from the centre lies in the disc of radius r.
inline bool InPixelCircle(int r, int dx, int dy)
{
    const int h = PixelCircleRowHalfWidth(r, dy);
    return h >= 0 && dx >= -h && dx <= h;
}

} // namespace Gdiplus
