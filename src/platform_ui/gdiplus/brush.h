#pragma once

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <memory>
#include <vector>

#include "platform/gdiplus/gdiplus_types.h"
#include "platform_ui/gdiplus/graphics_path.h"
#include "platform_ui/gdiplus/matrix.h"

namespace Gdiplus {

class Image;

enum HatchStyle : int32_t {
    HatchStyleHorizontal = 0,
    HatchStyleVertical = 1,
    HatchStyleForwardDiagonal = 2,
    HatchStyleBackwardDiagonal = 3,
    HatchStyleCross = 4,
    HatchStyleDiagonalCross = 5,
    HatchStyle05Percent = 6,
    HatchStyle10Percent = 7,
    HatchStyle20Percent = 8,
    HatchStyle25Percent = 9,
    HatchStyle30Percent = 10,
    HatchStyle40Percent = 11,
    HatchStyle50Percent = 12,
    HatchStyle60Percent = 13,
    HatchStyle70Percent = 14,
    HatchStyle75Percent = 15,
    HatchStyle80Percent = 16,
    HatchStyle90Percent = 17,
    HatchStyleLightDownwardDiagonal = 18,
    HatchStyleLightUpwardDiagonal = 19,
    HatchStyleDarkDownwardDiagonal = 20,
    HatchStyleDarkUpwardDiagonal = 21,
    HatchStyleWideDownwardDiagonal = 22,
    HatchStyleWideUpwardDiagonal = 23,
    HatchStyleLightVertical = 24,
    HatchStyleLightHorizontal = 25,
    HatchStyleNarrowVertical = 26,
    HatchStyleNarrowHorizontal = 27,
    HatchStyleDarkVertical = 28,
    HatchStyleDarkHorizontal = 29,
    HatchStyleMax = HatchStyleDarkHorizontal,
};

// The 8 x 8 pattern of a hatch style: bit x of row y set where the foreground colour goes. The percentage
// patterns are ordered dithers, so each holds the one below it; -1 rows for an unknown style.
const uint8_t* HatchPattern(HatchStyle style);

class Brush {
public:
    virtual ~Brush() = default;
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    virtual Brush* Clone() const = 0;
    BrushType GetType() const { return type_; }
    Status GetLastStatus()
    {
        Status s = last_;
        last_ = Ok;
        return s;
    }

    // The painter's brush when the world transform is `world` and the painter maps with `painter`.
    virtual QBrush ToQBrush(const QTransform& world, const QTransform& painter) const = 0;
    // A brush that paints only inside a shape of its own gives that shape in world coordinates.
    virtual bool PaintArea(QPainterPath*, const QTransform& /*world*/) const { return false; }

protected:
    explicit Brush(BrushType type)
        : type_(type)
    {
    }
    Status Fail(Status s) { return last_ = s; }
    BrushType type_;
    Status last_ = Ok;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color)
        : Brush(BrushTypeSolidColor)
        , color_(color.GetValue())
    {
    }
    Brush* Clone() const override { return new SolidBrush(Color(color_)); }
    Status GetColor(Color* color) const;
    Status SetColor(const Color& color)
    {
        color_ = color.GetValue();
        return Ok;
    }
    ARGB GetColorValue() const { return color_; }
    QBrush ToQBrush(const QTransform&, const QTransform&) const override;

private:
    ARGB color_;
};

// An 8 x 8 two-colour pattern aligned to the device pixel grid, whatever the world transform.
class HatchBrush : public Brush {
public:
    HatchBrush(HatchStyle style, const Color& foreColor, const Color& backColor = Color(Color::Black));
    Brush* Clone() const override { return new HatchBrush(style_, Color(fore_), Color(back_)); }
    HatchStyle GetHatchStyle() const { return style_; }
    Status GetForegroundColor(Color* color) const;
    Status GetBackgroundColor(Color* color) const;
    ARGB GetForegroundValue() const { return fore_; }
    ARGB GetBackgroundValue() const { return back_; }
    QBrush ToQBrush(const QTransform&, const QTransform& painter) const override;
    // The 8 x 8 tile.
    const QImage& Tile() const { return tile_; }

private:
    HatchStyle style_;
    ARGB fore_, back_;
    QImage tile_;
};

// Shared by the gradient and texture brushes: a brush transform and a wrap mode.
class TransformedBrush : public Brush {
public:
    Status SetTransform(const Matrix* matrix);
    Status ResetTransform() { return transform_.Reset(); }
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend)
    {
        return Track(transform_.Multiply(matrix, order));
    }
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend)
    {
        return transform_.Translate(dx, dy, order);
    }
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend)
    {
        return transform_.Scale(sx, sy, order);
    }
    Status RotateTransform(REAL degrees, MatrixOrder order = MatrixOrderPrepend)
    {
        return transform_.Rotate(degrees, order);
    }
    Status SetWrapMode(WrapMode mode)
    {
        wrap_ = mode;
        return Ok;
    }
    WrapMode GetWrapMode() const { return wrap_; }
    const QTransform& BrushTransform() const { return transform_.ToQt(); }

protected:
    explicit TransformedBrush(BrushType type, WrapMode wrap = WrapModeTile)
        : Brush(type)
        , wrap_(wrap)
    {
    }
    // A copy's transform and wrap mode.
    TransformedBrush(const TransformedBrush& o)
        : Brush(o.type_)
        , transform_(o.transform_.ToQt())
        , wrap_(o.wrap_)
    {
    }
    Status Track(Status s) { return s == Ok ? s : Fail(s); }
    Matrix transform_;
    WrapMode wrap_;
};

class LinearGradientBrush : public TransformedBrush {
public:
    LinearGradientBrush(const PointF& from, const PointF& to, const Color& c1, const Color& c2);
    LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, LinearGradientMode mode);
    // The colours change along the direction `angle` (degrees, clockwise); the rectangle's extreme corners in
    // that direction get the two colours.
    LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, REAL angle, bool isAngleScalable = false);
    Brush* Clone() const override { return new LinearGradientBrush(*this); }

    // Factors (0: first colour, 1: second) at positions 0..1 along the gradient; positions must start at 0,
    // end at 1 and not decrease.
    Status SetBlend(const REAL* factors, const REAL* positions, INT count);
    Status SetInterpolationColors(const Color* colors, const REAL* positions, INT count);
    Status SetLinearColors(const Color& c1, const Color& c2);
    Status GetRectangle(RectF* rect) const;
    QBrush ToQBrush(const QTransform& world, const QTransform& painter) const override;

private:
    LinearGradientBrush(const LinearGradientBrush& o);
    QPointF from_, to_;
    RectF rect_;
    ARGB c1_, c2_;
    std::vector<std::pair<double, double>> blend_; // (position, factor)
    std::vector<std::pair<double, ARGB>> presetColors_; // (position, colour)
};

// Colours from a centre colour at the centre point to the surround colour on the boundary of a path, painting
// only inside the path.
class PathGradientBrush : public TransformedBrush {
public:
    explicit PathGradientBrush(const GraphicsPath* path);
    PathGradientBrush(const PointF* points, INT count);
    Brush* Clone() const override { return new PathGradientBrush(*this); }

    Status SetCenterColor(const Color& color)
    {
        centre_ = color.GetValue();
        return Ok;
    }
    Status GetCenterColor(Color* color) const;
    // One colour for the whole boundary (the first of the list); *count is set to the number used.
    Status SetSurroundColors(const Color* colors, INT* count);
    Status SetCenterPoint(const PointF& point);
    Status GetCenterPoint(PointF* point) const;
    QBrush ToQBrush(const QTransform& world, const QTransform& painter) const override;
    bool PaintArea(QPainterPath* area, const QTransform& world) const override;

    // The colour at a point of brush space, or nothing outside the boundary (the reference the fill follows).
    bool ColorAt(const QPointF& p, ARGB* color) const;

private:
    PathGradientBrush(const PathGradientBrush& o);
    void Init(const QPainterPath& path);
    QPainterPath path_;
    QPolygonF boundary_;
    QPointF centrePoint_;
    bool ellipse_ = false;
    QRectF ellipseRect_;
    ARGB centre_ = 0xFFFFFFFF;
    ARGB surround_ = 0xFFFFFFFF;
};

class TextureBrush : public TransformedBrush {
public:
    explicit TextureBrush(const Image* image, WrapMode mode = WrapModeTile);
    Brush* Clone() const override { return new TextureBrush(*this); }
    QBrush ToQBrush(const QTransform& world, const QTransform& painter) const override;

private:
    TextureBrush(const TextureBrush& o);
    QImage tile_;
};

// Linear interpolation of two ARGB colours channel by channel, t in 0..1, rounded to nearest.
ARGB LerpArgb(ARGB a, ARGB b, double t);

} // namespace Gdiplus
