#include "render/sprite_blit.h"

#include <algorithm>
#include <cstring>

#include "platform_ui/gdiplus/image.h"
#include "platform_ui/gdiplus/region.h"
#include "platform_ui/gdiplus/span_raster.h"

namespace {

// The target's pixels, the device offset of world (0, 0) and the rectangle writes are limited to.
struct BlitTarget {
    QImage* pixels = nullptr;
    QPoint offset;
    QRect limit;
};

bool PrepareTarget(Gdiplus::Graphics* graphics, BlitTarget& target)
{
    Gdiplus::Bitmap* bitmap = graphics ? graphics->Target() : nullptr;
    if (!bitmap || bitmap->IsLocked() || !Gdiplus::IsWholePixelTranslation(graphics->WorldTransform()))
        return false;
    const std::optional<QRegion>& clip = graphics->DeviceClip();
    if (clip && clip->rectCount() > 1)
        return false;
    target.pixels = &bitmap->PixelsWhilePainting();
    target.offset = QPoint(int(graphics->WorldTransform().dx()), int(graphics->WorldTransform().dy()));
    target.limit = QRect(0, 0, target.pixels->width(), target.pixels->height());
    if (clip)
        target.limit &= clip->boundingRect();
    return true;
}

inline void CopyRow(
    QImage& pixels, const QImage& sprite, const QRect& limit, int row, int left, int right, int spriteX, int spriteY)
{
    if (row < limit.top() || row > limit.bottom())
        return;
    left = std::max(left, limit.left());
    right = std::min(right, limit.right());
    if (left > right)
        return;
    std::memcpy(reinterpret_cast<uint32_t*>(pixels.scanLine(row)) + left,
        reinterpret_cast<const uint32_t*>(sprite.constScanLine(spriteY)) + (left - spriteX),
        size_t(right - left + 1) * 4);
}

} // namespace

bool BlitSpriteSpans(
    Gdiplus::Graphics* graphics, const QImage& sprite, const std::vector<SpriteSpanRec>& spans, int x, int y)
{
    BlitTarget target;
    if (!PrepareTarget(graphics, target))
        return false;
    const int ox = x + target.offset.x(), oy = y + target.offset.y();
    for (const SpriteSpanRec& span : spans) {
        if (span.y < 0 || span.y >= sprite.height() || span.left < 0 || span.right >= sprite.width())
            continue;
        CopyRow(*target.pixels, sprite, target.limit, oy + span.y, ox + span.left, ox + span.right, ox, span.y);
    }
    return true;
}

bool BlitSpriteRegion(Gdiplus::Graphics* graphics, const QImage& sprite, const Gdiplus::Region& region, int x, int y)
{
    BlitTarget target;
    if (!PrepareTarget(graphics, target))
        return false;
    const int ox = x + target.offset.x(), oy = y + target.offset.y();
    const QRect spriteBox(ox, oy, sprite.width(), sprite.height());
    const QRegion visible = region.DevicePixels(graphics->WorldTransform()) & spriteBox.intersected(target.limit);
    for (const QRect& r : visible)
        for (int row = r.top(); row <= r.bottom(); ++row)
            CopyRow(*target.pixels, sprite, target.limit, row, r.left(), r.right(), ox, row - oy);
    return true;
}
