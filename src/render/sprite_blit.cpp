/*
 * Copies opaque sprite pixels into a graphics' bitmap with memcpy, one run of a row at a time.
 * Both entry points first have PrepareTarget check the graphics and gather the pixel pointer,
 * offset and limits. If it refuses they return false with nothing drawn; otherwise they cut each
 * run to the sprite and the clip and copy it. Pixels are taken as 32 bits on both sides and are
 * not converted.
 */
#include "render/sprite_blit.h"

#include <algorithm>
#include <cstring>

#include "platform_ui/gdiplus/image.h"
#include "platform_ui/gdiplus/span_raster.h"
#include "render/visible_disc.h"

namespace {

// The target's pixels, the device offset of world (0, 0) and the rectangle writes are limited to.
struct BlitTarget {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    QPoint offset;
    QRect limit;
};

bool PrepareTarget(Gdiplus::Graphics* graphics, BlitTarget& target)
{
    Gdiplus::Bitmap* bitmap = graphics ? graphics->Target() : nullptr;
    if (!bitmap || bitmap->IsLocked() || !Gdiplus::IsWholePixelTranslation(graphics->WorldTransform()))
        return false;
    const std::optional<QRegion>& clip = graphics->DeviceClip();
    // A single rectangle can be merged into the limit. An empty clip region has no rectangle and
    // leaves an empty limit, so nothing is copied and the call still succeeds.
    if (clip && clip->rectCount() > 1)
        return false;
    // Made the bitmap's own once here rather than by every row's scan line.
    QImage& pixels = bitmap->PixelsWhilePainting();
    target.bits = pixels.bits();
    target.stride = pixels.bytesPerLine();
    target.offset = QPoint(int(graphics->WorldTransform().dx()), int(graphics->WorldTransform().dy()));
    target.limit = QRect(0, 0, pixels.width(), pixels.height());
    if (clip)
        target.limit &= clip->boundingRect();
    return true;
}

inline void CopyRow(
    const BlitTarget& target, const QImage& sprite, int row, int left, int right, int spriteX, int spriteY)
{
    const QRect& limit = target.limit;
    if (row < limit.top() || row > limit.bottom())
        return;
    left = std::max(left, limit.left());
    right = std::min(right, limit.right());
    // Must come before the copy: the byte count of a reversed run could wrap to a huge size.
    if (left > right)
        return;
    // spriteX is the device column of the sprite's column 0. With spriteX 100 and a run from 103
    // to 110, the copy starts at sprite column 3 and takes 8 pixels, 32 bytes.
    std::memcpy(reinterpret_cast<uint32_t*>(target.bits + row * target.stride) + left,
        reinterpret_cast<const uint32_t*>(sprite.constScanLine(spriteY)) + (left - spriteX),
        size_t(right - left + 1) * 4);
}

} // namespace

bool BlitSpriteSpans(Gdiplus::Graphics* graphics, const QImage& sprite, const std::vector<SpriteSpanRec>& spans, int x,
    int y, QPoint origin)
{
    BlitTarget target;
    if (!PrepareTarget(graphics, target))
        return false;
    const int ox = x + target.offset.x(), oy = y + target.offset.y();
    const int firstColumn = std::max(0, origin.x()), lastColumn = origin.x() + sprite.width() - 1;
    for (const SpriteSpanRec& span : spans) {
        // Spans count from the whole sprite's corner, image rows from the window's: with origin
        // (40, 30), span row 35 is image row 5.
        const int row = span.y - origin.y();
        if (row < 0 || row >= sprite.height())
            continue;
        const int left = std::max(span.left, firstColumn), right = std::min(span.right, lastColumn);
        if (left > right)
            continue;
        CopyRow(target, sprite, oy + span.y, ox + left, ox + right, ox + origin.x(), row);
    }
    return true;
}

bool BlitSpriteVisible(Gdiplus::Graphics* graphics, const QImage& sprite, const CVisibleDisc& visible, int x, int y)
{
    BlitTarget target;
    if (!PrepareTarget(graphics, target))
        return false;
    const int dx = target.offset.x(), dy = target.offset.y();
    // The sprite's box on the device, within the writes' limit: the disc and the sprite share their square.
    const QRect box = QRect(x + dx, y + dy, sprite.width(), sprite.height()) & target.limit;
    // Nothing to show counts as served, so the caller needs no other way of drawing.
    if (box.isEmpty())
        return true;
    const uchar* spriteBits = sprite.constBits();
    const qsizetype spriteStride = sprite.bytesPerLine();
    const int ox = x + dx, oy = y + dy;
    visible.ForEachRun([&](int row, int left, int right) {
        // The runs are already in world pixels, so the device offset alone is added, not x and y.
        const int deviceRow = row + dy;
        if (deviceRow < box.top() || deviceRow > box.bottom())
            return;
        left = std::max(left + dx, box.left());
        right = std::min(right + dx, box.right());
        if (left > right)
            return;
        std::memcpy(reinterpret_cast<uint32_t*>(target.bits + deviceRow * target.stride) + left,
            reinterpret_cast<const uint32_t*>(spriteBits + (deviceRow - oy) * spriteStride) + (left - ox),
            size_t(right - left + 1) * 4);
    });
    return true;
}
