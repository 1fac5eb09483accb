/*
 * Keeps a byte mask over a disc's square and clears pixels from it as neighbours cover them. Reset
 * comes first for each atom: it places the square, selects the kept row limits and marks the
 * disc's pixels 1. Hide and HideAll then only turn bytes to 0, and IsEmpty and ToRegion read what
 * is left.
 */
#include "render/visible_disc.h"

#include <QRect>
#include <QRegion>
#include <algorithm>
#include <cstring>

#include "platform_ui/gdiplus/pixel_circle.h"
#include "platform_ui/gdiplus/region.h"

size_t CVisibleDisc::RowsOfSide(int side)
{
    for (size_t i = 0; i < kSidesKept; ++i)
        if (kept_[i].side == side)
            return i;
    // Slots are reused in turn, so a ninth side overwrites the first one stored.
    const size_t kept = nextKept_;
    nextKept_ = (nextKept_ + 1) % kSidesKept;
    DiscRowsRec& rows = kept_[kept];
    rows.side = side;
    rows.from.resize(size_t(side));
    rows.to.resize(size_t(side));
    const int r = std::max(1, side / 2);
    for (int row = 0; row < side; ++row) {
        // A square of side 3 or less is drawn whole; a larger one as the disc its sprite is clipped to.
        const int half = side <= 3 ? side / 2 : Gdiplus::PixelCircleRowHalfWidth(r, row - side / 2);
        // The clamp matters for even sides: side 2 gives half 1, so columns 0..2 are cut to 0..1.
        rows.from[size_t(row)] = std::max(0, side / 2 - half);
        rows.to[size_t(row)] = std::min(side - 1, side / 2 + half);
    }
    return kept;
}

void CVisibleDisc::Reset(int cx, int cy, int side)
{
    side_ = std::max(side, 0);
    left_ = cx - side_ / 2;
    top_ = cy - side_ / 2;
    rowsKept_ = RowsOfSide(side_);
    allHidden_ = side_ == 0;
    const size_t n = size_t(side_);
    const DiscRowsRec& rows = Rows();
    mask_.assign(n * n, 0);
    for (size_t row = 0; row < n; ++row)
        if (rows.from[row] <= rows.to[row])
            std::memset(mask_.data() + row * n + size_t(rows.from[row]), 1, size_t(rows.to[row] - rows.from[row] + 1));
}

void CVisibleDisc::Hide(int y, int left, int right)
{
    if (!Inside(y))
        return;
    const size_t row = size_t(y - top_);
    // Limiting the span to the disc's columns also keeps the memset from running into the next row
    // of the mask.
    const int from = std::max(left - left_, Rows().from[row]), to = std::min(right - left_, Rows().to[row]);
    if (from <= to)
        std::memset(mask_.data() + row * size_t(side_) + size_t(from), 0, size_t(to - from + 1));
}

void CVisibleDisc::HideAll()
{
    std::fill(mask_.begin(), mask_.end(), uint8_t(0));
    allHidden_ = true;
}

bool CVisibleDisc::IsEmpty() const
{
    // Hide leaves allHidden_ alone, so a disc covered piece by piece is found empty only by the
    // scan.
    return allHidden_ || std::find(mask_.begin(), mask_.end(), uint8_t(1)) == mask_.end();
}

std::unique_ptr<Gdiplus::Region> CVisibleDisc::ToRegion() const
{
    std::vector<QRect> runs;
    ForEachRun([&](int y, int left, int right) { runs.emplace_back(left, y, right - left + 1, 1); });
    QRegion spans;
    // setRects needs sorted rectangles that do not overlap, which the order of ForEachRun
    // provides.
    if (!runs.empty())
        spans.setRects(runs.data(), int(runs.size()));
    return std::make_unique<Gdiplus::Region>(spans);
}
