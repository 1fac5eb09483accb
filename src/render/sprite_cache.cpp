/*
 * Builds the disc region of a sprite together with its pixel rows, and turns shared cache handles
 * back into the concrete entry they hold. The lookups use dynamic_cast, so an empty handle or an
 * entry of another kind gives null, which callers must be ready for.
 */
#include "render/sprite_cache.h"

CSpriteRegion::CSpriteRegion(int width, int height)
    : region_(Gdiplus::CreatePixelCircleRegion(Gdiplus::Rect(0, 0, width, height)))
{
    // The rows are read back from the region itself, so the blit and the clip can never disagree.
    for (const QRect& r : region_->DevicePixels(QTransform()))
        for (int y = r.top(); y <= r.bottom(); ++y)
            spans_.push_back({y, r.left(), r.right()});
}

Gdiplus::Bitmap* SpriteBitmap(const SpriteCacheHandle& handle)
{
    const auto* entry = dynamic_cast<const CSpriteBitmap*>(handle.get());
    return entry ? entry->Get() : nullptr;
}

const CSpriteBitmap* SpriteEntry(const SpriteCacheHandle& handle)
{
    return dynamic_cast<const CSpriteBitmap*>(handle.get());
}

Gdiplus::CachedBitmap* SpriteCachedBitmap(const SpriteCacheHandle& handle)
{
    const auto* entry = dynamic_cast<const CSpriteCachedBitmap*>(handle.get());
    return entry ? entry->Get() : nullptr;
}

const CSpriteRegion* SpriteDisc(const SpriteCacheHandle& handle)
{
    return dynamic_cast<const CSpriteRegion*>(handle.get());
}

// The region is borrowed from the entry and stays valid while some handle keeps that entry alive.
Gdiplus::Region* SpriteRegion(const SpriteCacheHandle& handle)
{
    const CSpriteRegion* disc = SpriteDisc(handle);
    return disc ? disc->Get() : nullptr;
}
