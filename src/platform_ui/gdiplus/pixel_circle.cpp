/*
 * Builds a disc of whole pixels as a region, one span per row, with the row width coming from the
 * same function that the point test in the header uses.
 */
#include "platform_ui/gdiplus/pixel_circle.h"

#include <QRegion>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform_ui/gdiplus/region.h"

namespace Gdiplus {

int PixelCircleRowHalfWidth(int r, int dy)
{
    // Also keeps the square root below from getting a negative argument.
    if (dy < -r || dy > r)
        return -1;
    return int(std::lround(std::sqrt(double(r) * r - double(dy) * dy)));
}

std::unique_ptr<Region> CreatePixelCircleRegion(const Rect& rect)
{
    // Even an empty rectangle gives radius 1, a plus shape of 5 pixels.
    const int r = std::max(1, std::min(rect.Width / 2, rect.Height / 2));
    const int cx = rect.X + rect.Width / 2, cy = rect.Y + rect.Height / 2;
    std::vector<QRect> rows;
    rows.reserve(size_t(2 * r + 1));
    for (int dy = -r; dy <= r; ++dy) {
        const int half = PixelCircleRowHalfWidth(r, dy);
        rows.emplace_back(cx - half, cy + dy, 2 * half + 1, 1);
    }
    QRegion spans;
    // setRects needs sorted, disjoint rectangles; one per row from top to bottom satisfies that.
    spans.setRects(rows.data(), int(rows.size()));
    return std::make_unique<Region>(spans);
}

} // namespace Gdiplus
