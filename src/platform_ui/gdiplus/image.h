#pragma once

#include <QImage>
#include <QPicture>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

class Graphics;

// Pixels of a locked bitmap rectangle: 32-bit ARGB words (blue in the lowest byte), Stride bytes apart.
struct BitmapData {
    UINT Width = 0;
    UINT Height = 0;
    INT Stride = 0;
    Gdiplus::PixelFormat PixelFormat = PixelFormat32bppARGB;
    void* Scan0 = nullptr;
    uintptr_t Reserved = 0;
};

// The base of pictures: bitmaps, and metafiles (recorded drawing).
class Image {
public:
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    virtual ImageType GetType() const = 0;
    virtual UINT GetWidth() const = 0;
    virtual UINT GetHeight() const = 0;
    virtual REAL GetHorizontalResolution() const = 0;
    virtual REAL GetVerticalResolution() const = 0;
    virtual Image* Clone() const = 0;
    Status GetBounds(RectF* bounds, Unit* unit) const;
    // Returns the status of the last failed call and resets it to Ok.
    Status GetLastStatus()
    {
        Status s = last_;
        last_ = Ok;
        return s;
    }

protected:
    friend class Graphics;
    Image() = default;
    Status SetStatus(Status s)
    {
        if (s != Ok)
            last_ = s;
        return s;
    }
    // What a graphics paints on.
    virtual QPaintDevice* PaintDevice() = 0;
    // Ends the painting of the graphics drawing into this picture, so that what it drew is all there.
    void PausePainter() const;
    Status last_ = Ok;
    mutable Graphics* painterOwner_ = nullptr;
};

// A 32-bit ARGB bitmap, not premultiplied, over a QImage of Format_ARGB32 (the same byte layout), with a
// resolution in dots per inch kept as floats (QImage keeps whole dots per metre).
class Bitmap : public Image {
public:
    static constexpr REAL kDefaultDpi = 96.0f;

    // A new bitmap is fully transparent; a size that cannot be allocated leaves OutOfMemory as last status.
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    // A bitmap for drawing with the given graphics: its resolution is the graphics' resolution.
    Bitmap(INT width, INT height, Graphics* target);
    // Takes a copy of the picture, converted to 32-bit ARGB; the resolution comes from the picture.
    explicit Bitmap(const QImage& image);
    ~Bitmap() override;

    ImageType GetType() const override { return ImageTypeBitmap; }
    UINT GetWidth() const override { return UINT(image_.width()); }
    UINT GetHeight() const override { return UINT(image_.height()); }
    REAL GetHorizontalResolution() const override { return dpiX_; }
    REAL GetVerticalResolution() const override { return dpiY_; }
    Status SetResolution(REAL dpiX, REAL dpiY);
    PixelFormat GetPixelFormat() const { return PixelFormat32bppARGB; }
    Bitmap* Clone() const override;
    Bitmap* Clone(const Rect& rect) const;

    Status GetPixel(INT x, INT y, Color* color);
    Status SetPixel(INT x, INT y, const Color& color);

    // Direct access to a rectangle's pixels: only the 32-bit ARGB format, one lock at a time.
    Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data);
    Status UnlockBits(BitmapData* data);
    bool IsLocked() const { return locked_; }

    // The pixels. A graphics drawing into this bitmap is paused first, so what it drew is all there.
    QImage& Pixels();
    const QImage& Pixels() const;
    // The pixels, for writing straight into them between a graphics' own drawing calls: the graphics keeps its
    // painter open, which draws straight into the same memory and holds nothing back, so that the two may take
    // turns thousands of times in a frame without starting the painter again each time.
    QImage& PixelsWhilePainting() { return image_; }
    // A copy of the pixels with the resolution stored in whole dots per metre.
    QImage ToQImage() const;

private:
    friend class Graphics;
    void Allocate(INT width, INT height);
    QPaintDevice* PaintDevice() override { return &image_; }

    QImage image_;
    REAL dpiX_ = kDefaultDpi;
    REAL dpiY_ = kDefaultDpi;
    bool locked_ = false;
};

// Drawing recorded for replay at any size: a graphics on a metafile records what it draws within the frame
// (0, 0, width, height) in pixels at the metafile's resolution. Saved as SVG by the image services.
class Metafile : public Image {
public:
    Metafile(INT width, INT height, REAL dpi = Bitmap::kDefaultDpi);
    ~Metafile() override;
    ImageType GetType() const override { return ImageTypeMetafile; }
    UINT GetWidth() const override { return UINT(width_); }
    UINT GetHeight() const override { return UINT(height_); }
    REAL GetHorizontalResolution() const override { return dpi_; }
    REAL GetVerticalResolution() const override { return dpi_; }
    Metafile* Clone() const override;
    // The recording, finished first when a graphics is still drawing into it.
    const QPicture& Picture() const;
    // Replays the recording with a painter, its frame mapped onto a rectangle.
    void Play(QPainter* painter, const QRectF& dest) const;

private:
    QPaintDevice* PaintDevice() override { return &picture_; }
    QPicture picture_;
    INT width_, height_;
    REAL dpi_;
};

// A bitmap prepared for repeated unscaled drawing: its pixels as they are, for copying, and premultiplied, which
// the painter blends without conversion. Drawing it honours only the translation of the target's world
// transform.
class CachedBitmap {
public:
    CachedBitmap(Bitmap* bitmap, Graphics* graphics);
    Status GetLastStatus() const { return status_; }
    const QImage& Pixels() const { return premultiplied_; }
    const QImage& Straight() const { return straight_; }

private:
    QImage straight_;
    QImage premultiplied_;
    Status status_ = Ok;
};

} // namespace Gdiplus
