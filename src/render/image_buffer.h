#pragma once

#include <memory>

#include "core/qn_rect.h"
#include "platform_ui/gdiplus/image.h"
#include "platform_ui/gdiplus/matrix.h"

class QPaintDevice;
namespace Gdiplus {
class Graphics;
}

// The off-screen target of a rendering: a 32-bit ARGB bitmap, the rectangle of the current drawing within it
// (whose origin is the bitmap's top-left pixel) and the world transform that puts it there. Sized by a reuse
// rule so that resizing a window does not reallocate on every step: a bitmap grows with 20 % headroom and is
// only replaced by a smaller one when the drawing falls below 0.6 of it in either direction. UI thread only.
class CImageBuffer {
public:
    CImageBuffer();
    virtual ~CImageBuffer();
    CImageBuffer(const CImageBuffer&) = delete;
    CImageBuffer& operator=(const CImageBuffer&) = delete;

    // Makes the bitmap fit the rectangle at a resolution and makes the rectangle the used one. exact asks for a
    // bitmap of exactly the rectangle's size. Nothing changes while the buffer is fixed and has a bitmap.
    // Bitmap creation failures (CQNXAllocationFailed, CQNXGDIPlus) pass to the caller and leave no bitmap.
    void Allocate(const CQNRect& rect, float dpiX, float dpiY, bool exact);
    void AllocateForGraphics(const CQNRect& rect, Gdiplus::Graphics* graphics);
    // Whether Allocate would replace the bitmap for the rectangle.
    bool NeedsRealloc(const CQNRect& rect, bool exact) const;
    // Makes the rectangle the used one when its size fits in the bitmap.
    bool SetUsedRect(const CQNRect& rect);
    // The bitmap's own bounds (whole) or the used rectangle; empty without a bitmap. True when not empty.
    bool GetBounds(CQNRect& out, bool whole) const;
    // A new graphics on the bitmap whose world transform puts the used rectangle's origin on pixel (0, 0);
    // the caller deletes it. Null without a bitmap.
    Gdiplus::Graphics* GetGraphics();
    // Clears the bitmap to transparent black when something was drawn since; the dirty flag is cleared always.
    void ClearIfDirty();

    Gdiplus::Bitmap* GetBitmap() const { return bitmap_.get(); }
    const CQNRect& UsedRect() const { return usedRect_; }
    bool IsDirty() const { return dirty_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }
    bool IsFixed() const { return fixed_; }
    void SetFixed(bool fixed) { fixed_ = fixed; }

    // Whether a rectangle counts as empty: float width or height not above 2^-23.
    static bool IsEmptyRect(const CQNRect& rect);

private:
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
    CQNRect usedRect_;
    Gdiplus::Matrix transform_;
    bool dirty_ = false;
    bool fixed_ = false;
};
