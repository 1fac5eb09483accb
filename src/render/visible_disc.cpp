#include "render/visible_disc.h"

#include <QRect>
#include <QRegion>
#include <algorithm>
#include <cstring>

#include "platform_ui/gdiplus/pixel_circle.h"
#include "platform_ui/gdiplus/region.h"

void CVisibleDisc::Reset(int cx, int cy, int side)
{
    side = std::max(side, 0);
    left_ = cx - side / 2;
    top_ = cy - side / 2;
    const size_t n = size_t(side);
    if (side != side_) {
        // The rows depend on the side alone: most atoms of a frame share a few sides.
        side_ = side;
        from_.resize(n);
        to_.resize(n);
        const int r = std::max(1, side / 2);
        for (int row = 0; row < side; ++row) {
            // A square of side 3 or less is drawn whole; a larger one as the disc its sprite is clipped to.
            const int half = side <= 3 ? side / 2 : Gdiplus::PixelCircleRowHalfWidth(r, row - side / 2);
            from_[size_t(row)] = std::max(0, side / 2 - half);
            to_[size_t(row)] = std::min(side - 1, side / 2 + half);
        }
    }
    mask_.assign(n * n, 0);
    for (size_t row = 0; row < n; ++row)
        if (from_[row] <= to_[row])
            std::memset(mask_.data() + row * n + size_t(from_[row]), 1, size_t(to_[row] - from_[row] + 1));
}

void CVisibleDisc::Hide(int y, int left, int right)
{
    if (!Inside(y))
        return;
    const size_t row = size_t(y - top_);
    const int from = std::max(left - left_, from_[row]), to = std::min(right - left_, to_[row]);
    if (from <= to)
        std::memset(mask_.data() + row * size_t(side_) + size_t(from), 0, size_t(to - from + 1));
}

void CVisibleDisc::HideAll()
{
    std::fill(mask_.begin(), mask_.end(), uint8_t(0));
}

bool CVisibleDisc::IsEmpty() const
{
    return std::find(mask_.begin(), mask_.end(), uint8_t(1)) == mask_.end();
}

std::unique_ptr<Gdiplus::Region> CVisibleDisc::ToRegion() const
{
    std::vector<QRect> runs;
    ForEachRun([&](int y, int left, int right) { runs.emplace_back(left, y, right - left + 1, 1); });
    QRegion spans;
    if (!runs.empty())
        spans.setRects(runs.data(), int(runs.size()));
    return std::make_unique<Gdiplus::Region>(spans);
}
