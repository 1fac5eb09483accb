#pragma once

// What the renderer keeps in an atom sphere's sprite cache (AtomSphereRec: offAtom, offAtom2, atomRgn, offCloud,
// offCloud2, cloudRgn): the shaded bitmap, its cached form for one target, and the disc that clips it together
// with the disc's pixel rows, which the fast blit copies without going through a region.
#include <QRect>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "model/model_cache.h"
#include "platform_ui/gdiplus/gdiplus.h"

// A sprite is either shaded whole, or - when it is far larger than any picture it lands in - kept as the way to
// shade it, so that each paint shades and holds only the part of it that meets the picture.
class CSpriteBitmap : public CModelCacheObject {
public:
    // Shades the part `window` (sprite pixels) of the whole sprite into a new bitmap of the window's size, made
    // for drawing into `target`.
    using WindowShader
        = std::function<std::unique_ptr<Gdiplus::Bitmap>(const QRect& window, Gdiplus::Graphics* target)>;

    explicit CSpriteBitmap(std::unique_ptr<Gdiplus::Bitmap> bitmap)
        : bitmap_(std::move(bitmap))
        , side_(bitmap_ ? int(bitmap_->GetWidth()) : 0)
    {
    }
    CSpriteBitmap(int side, WindowShader shader)
        : side_(side)
        , shader_(std::move(shader))
    {
    }
    // The whole sprite; null for one that is shaded a window at a time.
    Gdiplus::Bitmap* Get() const { return bitmap_.get(); }
    // The whole sprite's side in pixels, whichever way it is kept.
    int Side() const { return side_; }
    bool IsWindowed() const { return !bitmap_ && shader_ != nullptr; }
    std::unique_ptr<Gdiplus::Bitmap> ShadeWindow(const QRect& window, Gdiplus::Graphics* target) const
    {
        return shader_ ? shader_(window, target) : nullptr;
    }

private:
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
    int side_ = 0;
    WindowShader shader_;
};

// Above this many pixels a sprite is shaded a window at a time (CSpriteBitmap's shader) rather than whole.
constexpr qint64 kWholeSpritePixelLimit = 2048 * 2048;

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
const CSpriteBitmap* SpriteEntry(const SpriteCacheHandle& handle);
Gdiplus::CachedBitmap* SpriteCachedBitmap(const SpriteCacheHandle& handle);
const CSpriteRegion* SpriteDisc(const SpriteCacheHandle& handle);
Gdiplus::Region* SpriteRegion(const SpriteCacheHandle& handle);
