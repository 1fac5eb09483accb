#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>
#include <optional>
#include <vector>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

class Bitmap;
class Brush;
class CachedBitmap;
class Font;
class StringFormat;
class GraphicsPath;
class Image;
class ImageAttributes;
class Matrix;
class Metafile;
class Pen;
class Region;

// A drawing surface on a bitmap, with the behaviour the renderer relies on:
// - saved states (transform, clip and modes), a world transform, smoothing, source-over and source-copy
//   compositing, a text-rendering hint and a last-status field that drawing calls leave their failures in;
// - whole coordinates are pixel centres: with antialiasing on (and the pixel offset mode not Half or
//   HighQuality) vector drawing is moved half a pixel right and down on the device, so a one-pixel line at
//   y = 5 covers row 5 only, as it does without antialiasing; pictures, regions and direct pixel writes are not
//   moved;
// - clips are hard-edged pixel sets (span_raster.h), which can also be moved and subtracted.
// Several graphics may draw into one bitmap in turn; each picks the bitmap up from the last one.
class Graphics {
public:
    explicit Graphics(Image* image);
    static Graphics* FromImage(Image* image) { return new Graphics(image); }
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    ~Graphics();

    // Returns the status of the last failed call and resets it to Ok.
    Status GetLastStatus()
    {
        Status s = last_;
        last_ = Ok;
        return s;
    }
    Status Flush();
    REAL GetDpiX() const;
    REAL GetDpiY() const;

    GraphicsState Save();
    Status Restore(GraphicsState state);

    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return state_.smoothing; }
    Status SetCompositingMode(CompositingMode mode);
    CompositingMode GetCompositingMode() const { return state_.compositing; }
    Status SetCompositingQuality(CompositingQuality quality);
    CompositingQuality GetCompositingQuality() const { return state_.compositingQuality; }
    Status SetPixelOffsetMode(PixelOffsetMode mode);
    PixelOffsetMode GetPixelOffsetMode() const { return state_.pixelOffset; }
    Status SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const { return state_.interpolation; }
    Status SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const { return state_.textHint; }
    Status SetTextContrast(UINT contrast);
    UINT GetTextContrast() const { return state_.textContrast; }

    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL degrees, MatrixOrder order = MatrixOrderPrepend);
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    const QTransform& WorldTransform() const { return state_.world; }

    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace) { return SetClip(rect.ToRectF(), mode); }
    Status SetClip(const Region* region, CombineMode mode = CombineModeReplace);
    Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
    Status SetClip(const Graphics* other, CombineMode mode = CombineModeReplace);
    Status IntersectClip(const RectF& rect) { return SetClip(rect, CombineModeIntersect); }
    Status IntersectClip(const Rect& rect) { return SetClip(rect, CombineModeIntersect); }
    Status IntersectClip(const Region* region) { return SetClip(region, CombineModeIntersect); }
    Status ExcludeClip(const RectF& rect) { return SetClip(rect, CombineModeExclude); }
    Status ExcludeClip(const Rect& rect) { return SetClip(rect, CombineModeExclude); }
    Status ExcludeClip(const Region* region) { return SetClip(region, CombineModeExclude); }
    Status ResetClip();
    // Moves the clip by a world-space offset.
    Status TranslateClip(REAL dx, REAL dy);
    Status TranslateClip(INT dx, INT dy) { return TranslateClip(REAL(dx), REAL(dy)); }
    Status GetClip(Region* region) const;
    Status GetClipBounds(RectF* rect) const;
    Status GetVisibleClipBounds(RectF* rect) const;
    bool IsClipEmpty() const;
    bool IsVisible(REAL x, REAL y) const;
    bool IsVisible(INT x, INT y) const { return IsVisible(REAL(x), REAL(y)); }
    bool IsVisible(const RectF& rect) const;
    // The clip as device pixels (none: unclipped).
    const std::optional<QRegion>& DeviceClip() const { return state_.clip; }

    Status Clear(const Color& color);

    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2)
    {
        return DrawLine(pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
    }
    Status DrawLine(const Pen* pen, const PointF& a, const PointF& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
    Status DrawLine(const Pen* pen, const Point& a, const Point& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
    Status DrawLines(const Pen* pen, const PointF* points, INT count);
    Status DrawLines(const Pen* pen, const Point* points, INT count);
    Status DrawRectangle(const Pen* pen, const RectF& rect);
    Status DrawRectangle(const Pen* pen, const Rect& rect) { return DrawRectangle(pen, rect.ToRectF()); }
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h)
    {
        return DrawRectangle(pen, RectF(x, y, w, h));
    }
    Status DrawEllipse(const Pen* pen, const RectF& rect);
    Status DrawEllipse(const Pen* pen, const Rect& rect) { return DrawEllipse(pen, rect.ToRectF()); }
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h) { return DrawEllipse(pen, RectF(x, y, w, h)); }
    Status DrawArc(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status DrawArc(const Pen* pen, const Rect& rect, REAL startAngle, REAL sweepAngle)
    {
        return DrawArc(pen, rect.ToRectF(), startAngle, sweepAngle);
    }
    Status DrawPie(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
    Status DrawPolygon(const Pen* pen, const Point* points, INT count);
    Status DrawBezier(const Pen* pen, const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);

    Status FillRectangle(const Brush* brush, const RectF& rect);
    Status FillRectangle(const Brush* brush, const Rect& rect) { return FillRectangle(brush, rect.ToRectF()); }
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h)
    {
        return FillRectangle(brush, RectF(x, y, w, h));
    }
    Status FillRectangles(const Brush* brush, const RectF* rects, INT count);
    Status FillEllipse(const Brush* brush, const RectF& rect);
    Status FillEllipse(const Brush* brush, const Rect& rect) { return FillEllipse(brush, rect.ToRectF()); }
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h)
    {
        return FillEllipse(brush, RectF(x, y, w, h));
    }
    Status FillPie(const Brush* brush, const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode mode = FillModeAlternate);
    Status FillPolygon(const Brush* brush, const Point* points, INT count, FillMode mode = FillModeAlternate);
    Status FillPath(const Brush* brush, const GraphicsPath* path);
    // Fills the region's pixels (not moved by the half-pixel rule).
    Status FillRegion(const Brush* brush, const Region* region);

    // A picture at its physical size: scaled by this graphics' resolution over the picture's.
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, INT x, INT y) { return DrawImage(image, REAL(x), REAL(y)); }
    Status DrawImage(Image* image, const PointF& p) { return DrawImage(image, p.X, p.Y); }
    Status DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h);
    Status DrawImage(Image* image, const RectF& dest)
    {
        return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height);
    }
    Status DrawImage(Image* image, const Rect& dest) { return DrawImage(image, dest.ToRectF()); }
    // Part of a picture (source in pixels) unscaled at (x, y).
    Status DrawImage(Image* image, REAL x, REAL y, REAL srcX, REAL srcY, REAL srcW, REAL srcH, Unit srcUnit);
    // Part of a picture (source in pixels) into a destination rectangle, through optional image attributes.
    Status DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcW, REAL srcH, Unit srcUnit,
        const ImageAttributes* attributes = nullptr);
    Status DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcW, INT srcH, Unit srcUnit,
        const ImageAttributes* attributes = nullptr)
    {
        return DrawImage(image, dest.ToRectF(), REAL(srcX), REAL(srcY), REAL(srcW), REAL(srcH), srcUnit, attributes);
    }
    // A cached bitmap unscaled at the device position of (x, y): only the translation of the transform counts.
    Status DrawCachedBitmap(const CachedBitmap* cached, INT x, INT y);

    // Text in a layout rectangle (or about a point) by a format; length -1 takes the whole text. Glyphs are not
    // moved by the half-pixel rule; the text-rendering hint decides their smoothing.
    Status DrawString(const QString& text, INT length, const Font* font, const RectF& layout,
        const StringFormat* format, const Brush* brush);
    Status DrawString(const QString& text, INT length, const Font* font, const PointF& origin,
        const StringFormat* format, const Brush* brush)
    {
        return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
    }
    Status MeasureString(const QString& text, INT length, const Font* font, const RectF& layout,
        const StringFormat* format, RectF* boundingBox, INT* codepointsFitted = nullptr, INT* linesFilled = nullptr);
    Status MeasureString(const QString& text, INT length, const Font* font, const PointF& origin,
        const StringFormat* format, RectF* boundingBox)
    {
        return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, boundingBox);
    }

    // The painter, set up for vector drawing with this graphics' state (for text drawing built on this layer).
    // It stays valid until the next call on this graphics or on another graphics of the same bitmap.
    QPainter* VectorPainter();
    // The bitmap drawn into (null for a metafile).
    Bitmap* Target() const { return bitmap_; }

private:
    friend class Image;
    enum class Space { Vector, Image, Device };
    struct State {
        QTransform world;
        std::optional<QRegion> clip;
        SmoothingMode smoothing = SmoothingModeDefault;
        CompositingMode compositing = CompositingModeSourceOver;
        CompositingQuality compositingQuality = CompositingQualityDefault;
        PixelOffsetMode pixelOffset = PixelOffsetModeDefault;
        InterpolationMode interpolation = InterpolationModeDefault;
        TextRenderingHint textHint = TextRenderingHintSystemDefault;
        UINT textContrast = 4;
    };

    Status Fail(Status s) { return last_ = s; }
    QPainter* Painter(Space space);
    void EndPainting();
    bool ShiftsVectors() const;
    double DeviceScale() const;
    QRegion ToDevice(const Region& region) const;
    Status CombineClip(const QRegion& device, CombineMode mode);
    Status StrokePath(const Pen* pen, const QPainterPath& path, bool closedShape);
    Status FillArea(const Brush* brush, QPainterPath path);
    QImage SourcePixels(Image* image, Status* status);

    QRect DeviceBounds() const;

    Image* target_ = nullptr;
    Bitmap* bitmap_ = nullptr;
    State state_;
    std::vector<std::pair<GraphicsState, State>> saved_;
    GraphicsState nextState_ = 1;
    Status last_ = Ok;

    QPainter painter_;
    struct Applied {
        bool valid = false;
        QTransform transform;
        std::optional<QRegion> clip;
        bool antialias = false;
        bool smoothImages = false;
        QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
    } applied_;
};

} // namespace Gdiplus
