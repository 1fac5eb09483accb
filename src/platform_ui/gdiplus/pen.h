#pragma once

#include <QPen>
#include <memory>
#include <vector>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

class Brush;

// A pen with the drawing interface's dash patterns (in pen widths: dash 3-1, dot 1-1, dash-dot 3-1-1-1,
// dash-dot-dot 3-1-1-1-1-1), caps, joins and alignment. A pen thinner than one device pixel draws one pixel
// wide. Inset alignment keeps the stroke of closed shapes inside them.
class Pen {
public:
    explicit Pen(const Color& color, REAL width = 1.0f, Unit unit = UnitWorld);
    explicit Pen(const Brush* brush, REAL width = 1.0f, Unit unit = UnitWorld);
    Pen(const Pen& other);
    Pen& operator=(const Pen&) = delete;
    ~Pen();
    Pen* Clone() const { return new Pen(*this); }

    Status SetColor(const Color& color);
    Status GetColor(Color* color) const;
    ARGB GetColorValue() const { return color_; }
    Status SetBrush(const Brush* brush);
    const Brush* GetBrush() const { return brush_.get(); }
    Status SetWidth(REAL width);
    REAL GetWidth() const { return width_; }
    Unit GetUnit() const { return unit_; }

    Status SetDashStyle(DashStyle style);
    DashStyle GetDashStyle() const { return dashStyle_; }
    Status SetDashPattern(const REAL* pattern, INT count);
    INT GetDashPatternCount() const { return INT(DashPattern().size()); }
    Status GetDashPattern(REAL* pattern, INT count) const;
    Status SetDashOffset(REAL offset);
    REAL GetDashOffset() const { return dashOffset_; }
    Status SetDashCap(DashCap cap);
    DashCap GetDashCap() const { return dashCap_; }
    Status SetStartCap(LineCap cap);
    Status SetEndCap(LineCap cap);
    LineCap GetStartCap() const { return startCap_; }
    LineCap GetEndCap() const { return endCap_; }
    Status SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap);
    Status SetLineJoin(LineJoin join);
    LineJoin GetLineJoin() const { return join_; }
    Status SetMiterLimit(REAL limit);
    REAL GetMiterLimit() const { return miterLimit_; }
    Status SetAlignment(PenAlignment alignment);
    PenAlignment GetAlignment() const { return alignment_; }
    Status GetLastStatus()
    {
        Status s = last_;
        last_ = Ok;
        return s;
    }

    // The dash pattern in pen widths (empty for a solid pen).
    std::vector<REAL> DashPattern() const;
    // The painter's pen for a world-to-device scale factor (the square root of the transform's determinant).
    // The brush of a brush pen is supplied by the caller, which knows the transform.
    QPen ToQPen(double deviceScale, const QBrush* brush = nullptr) const;
    // The pen's width in device pixels at that scale.
    double DeviceWidth(double deviceScale) const;

private:
    Status Fail(Status s) { return last_ = s; }

    ARGB color_;
    std::unique_ptr<Brush> brush_;
    REAL width_;
    Unit unit_;
    DashStyle dashStyle_ = DashStyleSolid;
    std::vector<REAL> customDashes_;
    REAL dashOffset_ = 0;
    DashCap dashCap_ = DashCapFlat;
    LineCap startCap_ = LineCapFlat;
    LineCap endCap_ = LineCapFlat;
    LineJoin join_ = LineJoinMiter;
    REAL miterLimit_ = 10.0f;
    PenAlignment alignment_ = PenAlignmentCenter;
    Status last_ = Ok;
};

} // namespace Gdiplus
