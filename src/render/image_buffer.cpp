/*
 * Keeps one off-screen bitmap alive across drawings and decides when it can be reused. Allocate
 * wipes old content, keeps or replaces the bitmap, and records the used rectangle, from which
 * GetGraphics derives its transform at the moment of the call. Drawing through that graphics does
 * not mark the buffer dirty, so the caller has to do it or the next wipe is skipped.
 */
#include "render/image_buffer.h"

#include "platform_ui/gdiplus/graphics.h"
#include "render/image_services.h"

namespace {

constexpr float kEmptyLimit = 1.1920929e-7f; // 2^-23

} // namespace

CImageBuffer::CImageBuffer() = default;
CImageBuffer::~CImageBuffer() = default;

bool CImageBuffer::IsEmptyRect(const CQNRect& rect)
{
    const Gdiplus::RectF& f = rect.FloatForm();
    // Negating the comparison makes a NaN size count as empty too.
    return !(f.Width > kEmptyLimit) || !(f.Height > kEmptyLimit);
}

bool CImageBuffer::NeedsRealloc(const CQNRect& rect, bool exact) const
{
    if (!bitmap_ || IsEmptyRect(rect))
        return true;
    const float bw = float(bitmap_->GetWidth()), bh = float(bitmap_->GetHeight());
    const float w = rect.FloatForm().Width, h = rect.FloatForm().Height;
    if (exact)
        return !(w == bw && h == bh);
    // For a bitmap 200 wide, widths from 120 to 200 are kept, while 119 and 201 ask for a new one.
    return w > bw || h > bh || w / bw < 0.6f || h / bh < 0.6f;
}

void CImageBuffer::Allocate(const CQNRect& rect, float dpiX, float dpiY, bool exact)
{
    if (bitmap_ && fixed_)
        return;
    // Runs before the size checks so that a reused bitmap starts transparent and a new one starts
    // with the flag down.
    ClearIfDirty();
    if (IsEmptyRect(rect)) {
        bitmap_.reset();
        usedRect_ = CQNRect();
        return;
    }
    int width = int(rect.FloatForm().Width), height = int(rect.FloatForm().Height);
    if (bitmap_ && NeedsRealloc(rect, exact)) {
        // Only a replacement gets headroom: the first bitmap has the rectangle's size, and
        // outgrowing 100 with 150 gives 180.
        if (!exact) {
            width = int(float(width) * 1.2f);
            height = int(float(height) * 1.2f);
        }
        // Releasing the old bitmap first avoids holding both at once.
        bitmap_.reset();
        usedRect_ = CQNRect();
    }
    if (!bitmap_)
        bitmap_ = CreateArgbBitmap(width, height); // throws, leaving no bitmap
    if (bitmap_->GetHorizontalResolution() != dpiX || bitmap_->GetVerticalResolution() != dpiY)
        bitmap_->SetResolution(dpiX, dpiY);
    usedRect_ = rect;
}

void CImageBuffer::AllocateForGraphics(const CQNRect& rect, Gdiplus::Graphics* graphics)
{
    Allocate(rect, graphics ? graphics->GetDpiX() : Gdiplus::Bitmap::kDefaultDpi,
        graphics ? graphics->GetDpiY() : Gdiplus::Bitmap::kDefaultDpi, false);
}

bool CImageBuffer::SetUsedRect(const CQNRect& rect)
{
    if (!bitmap_ || IsEmptyRect(rect))
        return false;
    if (float(bitmap_->GetWidth()) < rect.FloatForm().Width || float(bitmap_->GetHeight()) < rect.FloatForm().Height)
        return false;
    usedRect_ = rect;
    return true;
}

bool CImageBuffer::GetBounds(CQNRect& out, bool whole) const
{
    if (!bitmap_) {
        out = CQNRect();
        return false;
    }
    if (whole)
        out = CQNRect(Gdiplus::RectF(0, 0, float(bitmap_->GetWidth()), float(bitmap_->GetHeight())));
    else
        out = usedRect_;
    return !IsEmptyRect(out);
}

Gdiplus::Graphics* CImageBuffer::GetGraphics()
{
    if (!bitmap_)
        return nullptr;
    auto* graphics = new Gdiplus::Graphics(bitmap_.get());
    transform_.Reset();
    transform_.Translate(-usedRect_.FloatForm().X, -usedRect_.FloatForm().Y, Gdiplus::MatrixOrderPrepend);
    graphics->SetTransform(&transform_);
    return graphics;
}

void CImageBuffer::ClearIfDirty()
{
    if (bitmap_ && dirty_) {
        Gdiplus::Graphics graphics(bitmap_.get());
        graphics.Clear(Gdiplus::Color(0x00000000));
    }
    dirty_ = false;
}
