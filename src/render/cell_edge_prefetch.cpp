/*
 * Hints to the processor which picture pixels a cell point's dashes are about to touch. The
 * constructor takes down the bitmap's layout and the whole-pixel shift of the world transform, and
 * Fetch turns a point and its links into a small box of cache lines. The pixel pointer is
 * borrowed, so an object must not be used after the bitmap's pixels have moved or gone.
 */
#include "render/cell_edge_prefetch.h"

#include <algorithm>
#include <cmath>

#include "model/structure_rec.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/image.h"

CCellEdgePrefetch::CCellEdgePrefetch(Gdiplus::Graphics* graphics, const StructureRec* structure)
{
    Gdiplus::Bitmap* bitmap = graphics ? graphics->Target() : nullptr;
    if (!bitmap || !structure || !structure->cellPoints || structure->numCellPoints <= 0)
        return;
    const QImage& pixels = bitmap->PixelsWhilePainting();
    // Fetch steps four bytes a pixel, which holds only for 32-bit pictures.
    if (pixels.depth() != 32 || pixels.isNull())
        return;
    const QTransform& transform = graphics->WorldTransform();
    // The bound keeps the rounded shift well inside an int.
    if (!std::isfinite(transform.dx()) || !std::isfinite(transform.dy()) || std::fabs(transform.dx()) > 1e6
        || std::fabs(transform.dy()) > 1e6)
        return;
    structure_ = structure;
    bits_ = pixels.constBits();
    stride_ = pixels.bytesPerLine();
    width_ = pixels.width();
    height_ = pixels.height();
    dx_ = int(std::lround(transform.dx()));
    dy_ = int(std::lround(transform.dy()));
}

void CCellEdgePrefetch::Fetch(int point) const
{
    // A null `bits_` marks an object whose constructor gave up; when it is set, `structure_` is
    // set as well.
    if (!bits_ || point < 0 || point >= structure_->numCellPoints)
        return;
    const CellPointRec& from = structure_->cellPoints[point];
    // In 64 bits, neither the differences nor the added shift can overflow for positions near the
    // limits of an int.
    int64_t left = from.pixelX, right = from.pixelX, top = from.pixelY, bottom = from.pixelY;
    for (int l = 0; l < std::min<int>(from.numLinks, 2); ++l) {
        const int other = from.links[l];
        if (other < 0 || other >= structure_->numCellPoints)
            continue;
        const CellPointRec& to = structure_->cellPoints[other];
        left = std::min<int64_t>(left, to.pixelX);
        right = std::max<int64_t>(right, to.pixelX);
        top = std::min<int64_t>(top, to.pixelY);
        bottom = std::max<int64_t>(bottom, to.pixelY);
    }
    // A one-pixel line about its ends' rounded positions touches the row on either side of them; a dash is a few
    // pixels long, so a longer edge (a solid grid's, or a dash seen end on) is left to memory.
    constexpr int64_t kReach = 1, kLongest = 8;
    if (right - left > kLongest || bottom - top > kLongest)
        return;
    // Clamping keeps the row and column within the picture; a box wholly outside shrinks to pixels
    // at its border.
    left = std::clamp<int64_t>(left + dx_ - kReach, 0, width_ - 1);
    right = std::clamp<int64_t>(right + dx_ + kReach, 0, width_ - 1);
    top = std::clamp<int64_t>(top + dy_ - kReach, 0, height_ - 1);
    bottom = std::clamp<int64_t>(bottom + dy_ + kReach, 0, height_ - 1);
    constexpr int64_t kPixelsALine = 16; // of the cache
    for (int64_t y = top; y <= bottom; ++y) {
        const uint8_t* row = bits_ + y * stride_;
        // Starts at a multiple of 16 so that no group is missed: columns 29 to 34 ask at 16 and at
        // 32. The second argument announces a write.
        for (int64_t x = left & ~(kPixelsALine - 1); x <= right; x += kPixelsALine)
            __builtin_prefetch(row + x * 4, 1);
    }
}
