/*
 * Stores the attributes of a pen and turns them into a QPen on request. Setters that validate
 * reject bad input before changing a field and record the failure in last_; others store the value
 * as given or adjust it to a usable one. ToQPen brings the state together: the colour or the
 * caller's brush, the width at the given scale, the dashes with their caps, and the join.
 * alignment_ is only stored and reported, and has no part in the QPen.
 */
#include "platform_ui/gdiplus/pen.h"

#include <cmath>

#include "platform_ui/gdiplus/brush.h"

namespace Gdiplus {
namespace {

Qt::PenCapStyle ToQtCap(LineCap cap)
{
    switch (cap) {
    case LineCapFlat:
    case LineCapNoAnchor:
        return Qt::FlatCap;
    case LineCapSquare:
    case LineCapSquareAnchor:
        return Qt::SquareCap;
    default: // round, triangle and the other anchors end in a rounded form here
        return Qt::RoundCap;
    }
}

} // namespace

Pen::Pen(const Color& color, REAL width, Unit unit)
    : color_(color.GetValue())
    , width_(width)
    , unit_(unit)
{
}

// The pen owns a clone, so the caller keeps its brush. color_ is what ToQPen falls back on when it
// is given no brush: the colour of a solid brush, or black for any other brush and for null.
Pen::Pen(const Brush* brush, REAL width, Unit unit)
    : color_(brush && brush->GetType() == BrushTypeSolidColor ? static_cast<const SolidBrush*>(brush)->GetColorValue()
                                                              : Color::Black)
    , brush_(brush ? brush->Clone() : nullptr)
    , width_(width)
    , unit_(unit)
{
}

// brush_ is a unique_ptr, so a copy needs its own clone. last_ is not carried over: the copy
// starts with Ok.
Pen::Pen(const Pen& o)
    : color_(o.color_)
    , brush_(o.brush_ ? o.brush_->Clone() : nullptr)
    , width_(o.width_)
    , unit_(o.unit_)
    , dashStyle_(o.dashStyle_)
    , customDashes_(o.customDashes_)
    , dashOffset_(o.dashOffset_)
    , dashCap_(o.dashCap_)
    , startCap_(o.startCap_)
    , endCap_(o.endCap_)
    , join_(o.join_)
    , miterLimit_(o.miterLimit_)
    , alignment_(o.alignment_)
{
}

// Defined here because the header only forward-declares Brush, and unique_ptr needs the complete
// type to delete it.
Pen::~Pen() = default;

Status Pen::SetColor(const Color& color)
{
    color_ = color.GetValue();
    // Without this the old brush would still be reported by GetBrush beside the new colour.
    brush_.reset();
    return Ok;
}

Status Pen::GetColor(Color* color) const
{
    if (!color)
        return InvalidParameter;
    *color = Color(color_);
    return Ok;
}

Status Pen::SetBrush(const Brush* brush)
{
    if (!brush)
        return Fail(InvalidParameter);
    brush_.reset(brush->Clone());
    // Other brush types leave color_ at its previous value.
    if (brush->GetType() == BrushTypeSolidColor)
        color_ = static_cast<const SolidBrush*>(brush)->GetColorValue();
    return Ok;
}

Status Pen::SetWidth(REAL width)
{
    // Zero is accepted and later draws one device pixel wide.
    if (!std::isfinite(width) || width < 0)
        return Fail(InvalidParameter);
    width_ = width;
    return Ok;
}

Status Pen::SetDashStyle(DashStyle style)
{
    if (style < DashStyleSolid || style > DashStyleCustom)
        return Fail(InvalidParameter);
    dashStyle_ = style;
    return Ok;
}

Status Pen::SetDashPattern(const REAL* pattern, INT count)
{
    if (!pattern || count <= 0)
        return Fail(InvalidParameter);
    // The entries are checked in a copy, so a rejected pattern leaves the previous pattern and
    // style in force.
    std::vector<REAL> dashes(pattern, pattern + count);
    for (REAL d : dashes) {
        if (!std::isfinite(d) || d <= 0)
            return Fail(InvalidParameter);
    }
    customDashes_ = std::move(dashes);
    dashStyle_ = DashStyleCustom;
    return Ok;
}

Status Pen::GetDashPattern(REAL* pattern, INT count) const
{
    const std::vector<REAL> dashes = DashPattern();
    // A solid pen has an empty pattern, so a count of 0 succeeds as long as the pointer is not
    // null.
    if (!pattern || count < INT(dashes.size()))
        return InvalidParameter;
    std::copy(dashes.begin(), dashes.end(), pattern);
    return Ok;
}

Status Pen::SetDashOffset(REAL offset)
{
    dashOffset_ = offset;
    return Ok;
}

Status Pen::SetDashCap(DashCap cap)
{
    dashCap_ = cap == DashCapRound || cap == DashCapTriangle ? cap : DashCapFlat;
    return Ok;
}

Status Pen::SetStartCap(LineCap cap)
{
    startCap_ = cap;
    return Ok;
}

Status Pen::SetEndCap(LineCap cap)
{
    endCap_ = cap;
    return Ok;
}

Status Pen::SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap)
{
    startCap_ = startCap;
    endCap_ = endCap;
    return SetDashCap(dashCap);
}

Status Pen::SetLineJoin(LineJoin join)
{
    join_ = join;
    return Ok;
}

Status Pen::SetMiterLimit(REAL limit)
{
    miterLimit_ = limit < 1 ? 1 : limit;
    return Ok;
}

Status Pen::SetAlignment(PenAlignment alignment)
{
    alignment_ = alignment;
    return Ok;
}

std::vector<REAL> Pen::DashPattern() const
{
    switch (dashStyle_) {
    case DashStyleDash:
        return {3, 1};
    case DashStyleDot:
        return {1, 1};
    case DashStyleDashDot:
        return {3, 1, 1, 1};
    case DashStyleDashDotDot:
        return {3, 1, 1, 1, 1, 1};
    case DashStyleCustom:
        // Empty until SetDashPattern has succeeded once; ToQPen then draws a solid line.
        return customDashes_;
    default:
        return {};
    }
}

double Pen::DeviceWidth(double deviceScale) const
{
    // Applies the same one-pixel minimum as ToQPen, so the two agree: a world width of 0.25 at
    // scale 2 gives 0.5, raised to 1.
    const double w = unit_ == UnitPixel ? width_ : width_ * deviceScale;
    return w < 1 ? 1 : w;
}

QPen Pen::ToQPen(double deviceScale, const QBrush* brush) const
{
    QPen pen(brush ? *brush : QBrush(QColor::fromRgba(color_)), width_);
    const double deviceWidth = unit_ == UnitPixel ? width_ : width_ * deviceScale;
    if (unit_ == UnitPixel || deviceWidth < 1) {
        // Thin pens draw one device pixel wide, and pixel-unit pens ignore the transform.
        pen.setCosmetic(true);
        // A cosmetic width counts device pixels, hence deviceWidth. A world pen of width 3 at
        // scale 2 skips this block: it keeps 3, and the painter's transform makes it 6.
        pen.setWidthF(deviceWidth < 1 ? 1.0 : deviceWidth);
    }
    std::vector<REAL> dashes = DashPattern();
    if (!dashes.empty()) {
        // An odd pattern swaps dashes and gaps on each repeat.
        if (dashes.size() % 2 == 1)
            dashes.insert(dashes.end(), dashes.begin(), dashes.end());
        QList<qreal> pattern;
        // Rounded and pointed dash ends are grown out of each dash by the painter; take them out of the dash and
        // add them to the gap, so dashes keep their length and dots stay apart.
        const bool capped = dashCap_ != DashCapFlat;
        // Even entries are dashes, odd ones gaps. With caps, 3-1 becomes 2-2, and half a pen width
        // of cap at each end restores 3-1. Dots 1-1 become 0.001-1.999: the gap gives up the 0.001
        // the dash had to keep, so the period stays 2.
        for (size_t i = 0; i < dashes.size(); ++i) {
            const double d = dashes[i];
            if (i % 2 == 0)
                pattern.append(capped ? std::max(1e-3, d - 1.0) : d); // the painter drops empty dashes
            else
                pattern.append(capped ? d + 1.0 - 1e-3 * (dashes[i - 1] <= 1.0) : d);
        }
        pen.setDashPattern(pattern);
        // A capped dash is centred where its nominal extent is: the pattern starts half a pen width later.
        double period = 0;
        for (qreal v : pattern)
            period += v;
        // Adding the period keeps the result in range for an offset of 0: with 2-2, fmod(0 + 4 -
        // 0.5, 4) = 3.5, so the shortened dash starts 0.5 along the line and its cap reaches back
        // to 0.
        const double offset = capped ? std::fmod(dashOffset_ + period - 0.5, period) : dashOffset_;
        pen.setDashOffset(offset);
        // Dashed lines take their cap from dashCap_ alone, at the line's ends too; startCap_
        // matters only for solid lines.
        pen.setCapStyle(capped ? Qt::RoundCap : Qt::FlatCap);
    } else {
        pen.setStyle(Qt::SolidLine);
        pen.setCapStyle(ToQtCap(startCap_)); // one cap style for both ends: the start cap
    }
    switch (join_) {
    case LineJoinBevel:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    case LineJoinRound:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    case LineJoinMiterClipped:
        pen.setJoinStyle(Qt::SvgMiterJoin);
        break;
    default:
        pen.setJoinStyle(Qt::MiterJoin);
        break;
    }
    pen.setMiterLimit(miterLimit_);
    return pen;
}

} // namespace Gdiplus
