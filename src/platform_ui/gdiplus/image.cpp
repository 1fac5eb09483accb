/*
 * Implements pictures held in memory: bitmaps over a QImage, metafiles over a QPicture, and cached
 * bitmaps holding two ready copies of their pixels. A Graphics may still be painting into a
 * picture, so code that reads, copies or destroys the contents first calls PausePainter, which
 * ends that painting. Constructors report failure through a stored status, leaving a bitmap's
 * image null and its size 0. Direct pixel access runs from LockBits to UnlockBits, with locked_
 * refusing a second lock and SetPixel in between.
 */
#include "platform_ui/gdiplus/image.h"

#include "platform_ui/gdiplus/bitmap_limits.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform_ui/gdiplus/graphics.h"

namespace Gdiplus {
namespace {

// The length of an inch in metres: dots per metre times this gives dots per inch, and dividing
// goes back.
constexpr double kInchesPerMetre = 0.0254;
constexpr int kMaxSide = 1 << 16; // wider or taller bitmaps are refused
// Larger bitmaps fail as out of memory rather than being committed page by page while the system swaps.
constexpr int64_t kMaxBytes = int64_t(1) << 30;

// An image without a stored resolution gets the default. 3780 dots per metre become 96.012 dpi,
// not exactly 96.
REAL DpiFromDotsPerMetre(int dpm)
{
    return dpm > 0 ? REAL(dpm * kInchesPerMetre) : Bitmap::kDefaultDpi;
}

} // namespace

Status Image::GetBounds(RectF* bounds, Unit* unit) const
{
    if (!bounds)
        return InvalidParameter;
    *bounds = RectF(0, 0, REAL(GetWidth()), REAL(GetHeight()));
    if (unit)
        *unit = UnitPixel;
    return Ok;
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format)
{
    // The format is only checked, not stored: pixels are held as Format_ARGB32 whichever of the
    // three was asked for.
    if (format != PixelFormat32bppARGB && format != PixelFormat32bppRGB && format != PixelFormat32bppPARGB) {
        last_ = InvalidParameter;
        return;
    }
    Allocate(width, height);
}

Bitmap::Bitmap(INT width, INT height, Graphics* target)
{
    Allocate(width, height);
    if (target) {
        dpiX_ = target->GetDpiX();
        dpiY_ = target->GetDpiY();
    }
}

Bitmap::Bitmap(const QImage& image)
{
    if (image.isNull()) {
        last_ = InvalidParameter;
        return;
    }
    image_ = image.convertToFormat(QImage::Format_ARGB32);
    if (image_.isNull()) {
        last_ = OutOfMemory;
        return;
    }
    dpiX_ = DpiFromDotsPerMetre(image.dotsPerMeterX());
    dpiY_ = DpiFromDotsPerMetre(image.dotsPerMeterY());
}

Bitmap::~Bitmap()
{
    // Must happen here, while image_ still exists: a painter may not outlive its device, and by
    // the time the base destructor runs the image is gone.
    PausePainter();
}

// The product is taken in 64 bits, as 65536 x 65536 would overflow an int. 16384 x 16384 at 4
// bytes is exactly the limit and is allowed.
bool BitmapSizeAllowed(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide
        && int64_t(width) * height * 4 <= kMaxBytes;
}

void Bitmap::Allocate(INT width, INT height)
{
    // Separates two failures: a bad side, such as 70000 x 1, is an invalid parameter, while valid
    // sides with too large an area, such as 65536 x 65536, count as out of memory.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        last_ = InvalidParameter;
        return;
    }
    if (!BitmapSizeAllowed(width, height)) {
        last_ = OutOfMemory;
        return;
    }
    image_ = QImage(width, height, QImage::Format_ARGB32);
    if (image_.isNull()) {
        last_ = OutOfMemory;
        return;
    }
    // A new QImage has uninitialised memory; zero makes each pixel fully transparent.
    image_.fill(0);
}

void Image::PausePainter() const
{
    if (painterOwner_)
        painterOwner_->EndPainting();
}

QImage& Bitmap::Pixels()
{
    PausePainter();
    return image_;
}

const QImage& Bitmap::Pixels() const
{
    PausePainter();
    return image_;
}

QImage Bitmap::ToQImage() const
{
    PausePainter();
    QImage copy = image_.copy();
    // Rounding to whole dots loses precision: 96 dpi is 3779.53 dots per metre and is stored as
    // 3780.
    copy.setDotsPerMeterX(int(std::lround(dpiX_ / kInchesPerMetre)));
    copy.setDotsPerMeterY(int(std::lround(dpiY_ / kInchesPerMetre)));
    return copy;
}

Status Bitmap::SetResolution(REAL dpiX, REAL dpiY)
{
    if (!(dpiX > 0) || !(dpiY > 0) || !std::isfinite(dpiX) || !std::isfinite(dpiY))
        return SetStatus(InvalidParameter);
    dpiX_ = dpiX;
    dpiY_ = dpiY;
    return Ok;
}

Bitmap* Bitmap::Clone() const
{
    auto* copy = new Bitmap(ToQImage());
    // Restores the exact floats, which would otherwise come back from the rounded value as 96.012
    // instead of 96.
    copy->dpiX_ = dpiX_;
    copy->dpiY_ = dpiY_;
    return copy;
}

Bitmap* Bitmap::Clone(const Rect& rect) const
{
    // Returns null, without recording a status, unless the rectangle is non-empty and wholly
    // inside the bitmap. The caller owns the returned copy.
    if (rect.IsEmptyArea() || !QRect(0, 0, image_.width(), image_.height()).contains(rect.ToQt().toRect()))
        return nullptr;
    PausePainter();
    auto* copy = new Bitmap(image_.copy(rect.X, rect.Y, rect.Width, rect.Height));
    copy->dpiX_ = dpiX_;
    copy->dpiY_ = dpiY_;
    return copy;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color)
{
    if (!color || x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return SetStatus(InvalidParameter);
    *color = Color(reinterpret_cast<const uint32_t*>(Pixels().constScanLine(y))[x]);
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color)
{
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return SetStatus(InvalidParameter);
    // While locked, the pixels belong to the holder of the BitmapData; GetPixel has no such
    // restriction.
    if (locked_)
        return SetStatus(WrongState);
    reinterpret_cast<uint32_t*>(Pixels().scanLine(y))[x] = color.GetValue();
    return Ok;
}

Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data)
{
    if (!data || (flags & (ImageLockModeRead | ImageLockModeWrite)) == 0)
        return SetStatus(InvalidParameter);
    if (format != PixelFormat32bppARGB)
        return SetStatus(NotImplemented);
    if (locked_)
        return SetStatus(WrongState);
    if (image_.isNull())
        return SetStatus(InvalidParameter);
    const QRect whole(0, 0, image_.width(), image_.height());
    const QRect r = rect ? QRect(rect->X, rect->Y, rect->Width, rect->Height) : whole;
    if (r.isEmpty() || !whole.contains(r))
        return SetStatus(InvalidParameter);
    // The caller gets a pointer into the bitmap's own memory, not a buffer, so writes take effect
    // at once and UnlockBits has nothing to copy back.
    QImage& pixels = Pixels();
    data->Width = UINT(r.width());
    data->Height = UINT(r.height());
    // This is the row length of the whole bitmap, not of the rectangle. In a bitmap 100 wide,
    // locking at (10, 2) gives a stride of 400 and Scan0 at byte 2 * 400 + 10 * 4 = 840.
    data->Stride = INT(pixels.bytesPerLine());
    data->PixelFormat = PixelFormat32bppARGB;
    data->Scan0 = pixels.scanLine(r.y()) + size_t(r.x()) * 4;
    locked_ = true;
    return Ok;
}

Status Bitmap::UnlockBits(BitmapData* data)
{
    if (!data || !locked_)
        return SetStatus(WrongState);
    locked_ = false;
    // Clears the pointer so that the caller's structure no longer leads into the pixels.
    data->Scan0 = nullptr;
    return Ok;
}

Metafile::Metafile(INT width, INT height, REAL dpi)
    : width_(std::max(0, width))
    , height_(std::max(0, height))
    , dpi_(dpi > 0 ? dpi : Bitmap::kDefaultDpi)
{
    // Tests the original arguments, since the members were already clamped to 0 to keep the
    // unsigned width and height from wrapping.
    if (width <= 0 || height <= 0)
        last_ = InvalidParameter;
    picture_.setBoundingRect(QRect(0, 0, width_, height_));
}

Metafile::~Metafile()
{
    PausePainter();
}

Metafile* Metafile::Clone() const
{
    auto* copy = new Metafile(width_, height_, dpi_);
    // Going through Picture() finishes a recording in progress, so the copy has everything drawn
    // so far.
    copy->picture_ = Picture();
    return copy;
}

const QPicture& Metafile::Picture() const
{
    PausePainter();
    return picture_;
}

void Metafile::Play(QPainter* painter, const QRectF& dest) const
{
    // Also keeps the scale below from dividing by zero.
    if (!painter || width_ <= 0 || height_ <= 0)
        return;
    const QPicture& picture = Picture();
    painter->save();
    painter->translate(dest.topLeft());
    // Maps the frame onto the target with separate factors: a 100 x 50 frame in a 200 x 200
    // rectangle is scaled by 2 across and 4 down. The clip is then set in frame units and narrows
    // the painter's existing clip.
    painter->scale(dest.width() / width_, dest.height() / height_);
    painter->setClipRect(QRectF(0, 0, width_, height_), Qt::IntersectClip);
    painter->drawPicture(0, 0, picture);
    painter->restore();
}

CachedBitmap::CachedBitmap(Bitmap* bitmap, Graphics* graphics)
{
    if (!bitmap || !graphics) {
        status_ = InvalidParameter;
        return;
    }
    // A snapshot: later changes to the bitmap do not show in it. The graphics is only required to
    // be non-null.
    straight_ = bitmap->Pixels().copy();
    premultiplied_ = straight_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (straight_.isNull() || premultiplied_.isNull())
        status_ = OutOfMemory;
}

} // namespace Gdiplus
