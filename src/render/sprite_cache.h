#pragma once

// What the renderer keeps in an atom sphere's sprite cache (AtomSphereRec: offAtom, offAtom2, atomRgn, offCloud,
// offCloud2, cloudRgn): the shaded bitmap, its cached form for one target, and the disc that clips it together
// with the disc's pixel rows, which the fast blit copies without going through a region.
#include <memory>
#include <utility>
#include <vector>

#include "model/model_cache.h"
#include "platform_ui/gdiplus/gdiplus.h"

class CSpriteBitmap : public CModelCacheObject {
public:
    explicit CSpriteBitmap(std::unique_ptr<Gdiplus::Bitmap> bitmap)
        : bitmap_(std::move(bitmap))
    {
    }
    Gdiplus::Bitmap* Get() const { return bitmap_.get(); }

private:
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
};

class CSpriteCachedBitmap : public CModelCacheObject {
public:
    explicit CSpriteCachedBitmap(Gdiplus::CachedBitmap* cached)
        : cached_(cached)
    {
    }
    Gdiplus::CachedBitmap* Get() const { return cached_.get(); }

private:
    std::unique_ptr<Gdiplus::CachedBitmap> cached_;
};

// One pixel row of a disc: columns left..right (both included) of row y, relative to the disc's box.
struct SpriteSpanRec {
    int y;
    int left;
    int right;
};

// The disc of whole pixels inscribed in a box at the origin (CreatePixelCircleRegion) as a region and as rows.
class CSpriteRegion : public CModelCacheObject {
public:
    CSpriteRegion(int width, int height);
    Gdiplus::Region* Get() const { return region_.get(); }
    const std::vector<SpriteSpanRec>& Spans() const { return spans_; }

private:
    std::unique_ptr<Gdiplus::Region> region_;
    std::vector<SpriteSpanRec> spans_;
};

// The objects behind cache handles; null for an empty handle or one holding something else.
Gdiplus::Bitmap* SpriteBitmap(const SpriteCacheHandle& handle);
Gdiplus::CachedBitmap* SpriteCachedBitmap(const SpriteCacheHandle& handle);
const CSpriteRegion* SpriteDisc(const SpriteCacheHandle& handle);
Gdiplus::Region* SpriteRegion(const SpriteCacheHandle& handle);
