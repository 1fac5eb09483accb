/*
 * Builds a vector path by appending figures to a QPainterPath and answers questions about its
 * bounds, last point and hits. The flag figureOpen_ carries state between calls: lines and curves
 * go through JoinOrMove or arcTo and leave it set, while shapes that stand alone clear it, so the
 * next line begins a new figure. Arguments are checked before the path is touched, and a refused
 * Add call records its status through Fail. Angles pass through ArcToPainterAngles, because the
 * painter measures arcs differently. The fill mode is held twice, in fillMode_ and in the painter
 * path, and the two must change together.
 */
#include "platform_ui/gdiplus/graphics_path.h"

#include <numbers>

#include <QPainterPathStroker>
#include <cmath>

#include "platform_ui/gdiplus/font.h"
#include "platform_ui/gdiplus/matrix.h"
#include "platform_ui/gdiplus/pen.h"
#include "platform_ui/gdiplus/text_layout.h"

namespace Gdiplus {
namespace {

// The parametric angle (degrees, clockwise in y-down space) of the ellipse point that lies in the direction
// `degrees` from the centre.
double ParametricAngle(const QRectF& rect, double degrees)
{
    // On an ellipse with half axes a and b, tan(t) = (a / b) * tan(direction). With a = 2 and b =
    // 1, a direction of 45 degrees gives atan2(2, 1), about 63.4 degrees; on a circle the angle is
    // unchanged.
    const double a = rect.width() / 2, b = rect.height() / 2;
    if (a <= 0 || b <= 0)
        return degrees;
    const double rad = degrees * std::numbers::pi / 180;
    // atan2 yields only -180 to 180, so whole turns are put back below: for the same ellipse, 405
    // degrees first gives 63.4 and then 423.4.
    double t = std::atan2(a * std::sin(rad), b * std::cos(rad)) * 180 / std::numbers::pi;
    // Keep the same turn as the given angle, so that sweeps keep their length.
    while (t - degrees > 180)
        t -= 360;
    while (degrees - t > 180)
        t += 360;
    return t;
}

// NaN and infinity are refused here, since a plain comparison such as Width <= 0 is false for NaN
// and would let it through.
bool IsFiniteRect(const RectF& r)
{
    return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height);
}

} // namespace

void ArcToPainterAngles(const QRectF& rect, double startAngle, double sweepAngle, double* qtStart, double* qtSweep)
{
    // A sweep of a full turn or more is cut to exactly one turn, so 720 becomes -360. The sign
    // flips because the painter counts counter-clockwise as positive.
    if (std::fabs(sweepAngle) >= 360) {
        const double start = ParametricAngle(rect, startAngle);
        *qtStart = -start;
        *qtSweep = sweepAngle > 0 ? -360 : 360;
        return;
    }
    const double start = ParametricAngle(rect, startAngle);
    // The end is converted as a direction of its own and the sweep is the difference, as the
    // stretch varies around the ellipse. For a 200 by 100 rectangle, start 0 and sweep 45 give a
    // painter sweep of about -63.4.
    const double end = ParametricAngle(rect, startAngle + sweepAngle);
    *qtStart = -start;
    *qtSweep = -(end - start);
}

GraphicsPath::GraphicsPath(FillMode mode)
    : fillMode_(mode)
{
    // The painter path has its own rule, which IsVisible depends on; fillMode_ only answers
    // GetFillMode.
    path_.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
}

// Returns the path to its default state, including alternate filling whatever mode it was
// constructed with. The recorded last status is kept.
Status GraphicsPath::Reset()
{
    path_.clear();
    path_.setFillRule(Qt::OddEvenFill);
    fillMode_ = FillModeAlternate;
    figureOpen_ = false;
    return Ok;
}

Status GraphicsPath::SetFillMode(FillMode mode)
{
    fillMode_ = mode;
    path_.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return Ok;
}

Status GraphicsPath::StartFigure()
{
    // Nothing is added to the painter path yet; the cleared flag makes the next JoinOrMove or
    // AddArc move instead of drawing a connecting line.
    figureOpen_ = false;
    return Ok;
}

Status GraphicsPath::CloseFigure()
{
    // Without an open figure this does nothing, so a second close in a row is harmless and still
    // returns Ok.
    if (figureOpen_)
        path_.closeSubpath();
    figureOpen_ = false;
    return Ok;
}

Status GraphicsPath::CloseAllFigures()
{
    // Figures already left open stay as the painter path holds them; closing the current one is what callers
    // rely on, since every figure added after it starts closed or is closed by its own call.
    return CloseFigure();
}

// Brings the current point to p before a segment is added. In an open figure that is a connecting
// line, left out when the path is already there: adding (0,0)-(10,0) and then (10,0)-(10,10)
// stores one move and two lines.
void GraphicsPath::JoinOrMove(const QPointF& p)
{
    if (figureOpen_) {
        if (path_.currentPosition() != p)
            path_.lineTo(p);
    } else {
        path_.moveTo(p);
        figureOpen_ = true;
    }
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return Fail(InvalidParameter);
    JoinOrMove(QPointF(x1, y1));
    path_.lineTo(x2, y2);
    return Ok;
}

// Needs at least one element, because element 0 is read unconditionally; both AddLines overloads
// ensure this by refusing a count below 1.
Status GraphicsPath::AddLinesPath(const QPainterPath& lines)
{
    JoinOrMove(QPointF(lines.elementAt(0).x, lines.elementAt(0).y));
    for (int i = 1; i < lines.elementCount(); ++i)
        path_.lineTo(lines.elementAt(i).x, lines.elementAt(i).y);
    if (lines.elementCount() == 1)
        path_.lineTo(lines.elementAt(0).x, lines.elementAt(0).y);
    return Ok;
}

Status GraphicsPath::AddLines(const PointF* points, INT count)
{
    if (!points || count < 1)
        return Fail(InvalidParameter);
    return AddLinesPath(PointsPath(points, count, false));
}

Status GraphicsPath::AddLines(const Point* points, INT count)
{
    if (!points || count < 1)
        return Fail(InvalidParameter);
    return AddLinesPath(PointsPath(points, count, false));
}

Status GraphicsPath::AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle)
{
    if (!IsFiniteRect(rect) || rect.Width <= 0 || rect.Height <= 0)
        return Fail(InvalidParameter);
    double start = 0, sweep = 0;
    ArcToPainterAngles(rect.ToQt(), startAngle, sweepAngle, &start, &sweep);
    // In an open figure arcTo itself draws the line from the current point to the arc's start.
    // Otherwise the position must first be moved there, or a stray line would lead into the arc.
    if (!figureOpen_) {
        path_.arcMoveTo(rect.ToQt(), start);
        figureOpen_ = true;
    }
    path_.arcTo(rect.ToQt(), start, sweep);
    return Ok;
}

Status GraphicsPath::AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4)
{
    JoinOrMove(p1.ToQt());
    path_.cubicTo(p2.ToQt(), p3.ToQt(), p4.ToQt());
    return Ok;
}

Status GraphicsPath::AddBeziers(const PointF* points, INT count)
{
    // One start point plus three per curve is required, so 4, 7 and 10 are valid counts. With 7
    // points the loop runs at i = 1 and i = 4, each curve starting where the previous one ended.
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return Fail(InvalidParameter);
    JoinOrMove(points[0].ToQt());
    for (INT i = 1; i + 2 < count; i += 3)
        path_.cubicTo(points[i].ToQt(), points[i + 1].ToQt(), points[i + 2].ToQt());
    return Ok;
}

Status GraphicsPath::AddRectangle(const RectF& rect)
{
    if (!IsFiniteRect(rect))
        return Fail(InvalidParameter);
    // An empty rectangle succeeds without adding anything, and it leaves an open figure open.
    if (rect.Width == 0 || rect.Height == 0)
        return Ok;
    path_.moveTo(rect.X, rect.Y);
    path_.lineTo(rect.X + rect.Width, rect.Y);
    path_.lineTo(rect.X + rect.Width, rect.Y + rect.Height);
    path_.lineTo(rect.X, rect.Y + rect.Height);
    path_.closeSubpath();
    figureOpen_ = false;
    return Ok;
}

// Stops at the first rectangle that is refused; those added before it stay in the path.
Status GraphicsPath::AddRectangles(const RectF* rects, INT count)
{
    if (!rects || count < 0)
        return Fail(InvalidParameter);
    for (INT i = 0; i < count; ++i) {
        if (Status s = AddRectangle(rects[i]); s != Ok)
            return s;
    }
    return Ok;
}

Status GraphicsPath::AddEllipse(const RectF& rect)
{
    if (!IsFiniteRect(rect))
        return Fail(InvalidParameter);
    path_.addEllipse(rect.ToQt());
    figureOpen_ = false;
    return Ok;
}

Status GraphicsPath::AddPolygonPath(const QPainterPath& polygon)
{
    path_.addPath(polygon);
    figureOpen_ = false;
    return Ok;
}

Status GraphicsPath::AddPolygon(const PointF* points, INT count)
{
    if (!points || count < 3)
        return Fail(InvalidParameter);
    return AddPolygonPath(PointsPath(points, count, true));
}

Status GraphicsPath::AddPolygon(const Point* points, INT count)
{
    if (!points || count < 3)
        return Fail(InvalidParameter);
    return AddPolygonPath(PointsPath(points, count, true));
}

Status GraphicsPath::AddPie(const RectF& rect, REAL startAngle, REAL sweepAngle)
{
    if (!IsFiniteRect(rect) || rect.Width <= 0 || rect.Height <= 0)
        return Fail(InvalidParameter);
    double start = 0, sweep = 0;
    ArcToPainterAngles(rect.ToQt(), startAngle, sweepAngle, &start, &sweep);
    // Starting at the centre makes arcTo draw the first radius, and closing the subpath draws the
    // second one back.
    path_.moveTo(rect.ToQt().center());
    path_.arcTo(rect.ToQt(), start, sweep);
    path_.closeSubpath();
    figureOpen_ = false;
    return Ok;
}

Status GraphicsPath::AddPath(const GraphicsPath* other, bool connect)
{
    if (!other)
        return Fail(InvalidParameter);
    if (other->path_.isEmpty())
        return Ok;
    // Connecting joins the other path's first figure to the open one by a line.
    if (connect && figureOpen_)
        path_.connectPath(other->path_);
    else
        path_.addPath(other->path_);
    // The end of the path is now the end of the other one, so its open state is taken over. An
    // empty other path returned earlier and changes nothing.
    figureOpen_ = other->figureOpen_;
    return Ok;
}

Status GraphicsPath::AddString(const QString& text, INT length, const FontFamily* family, INT style, REAL emSize,
    const RectF& layout, const StringFormat* format)
{
    // Written as a negated comparison so that a NaN size is refused too.
    if (!family || !(emSize > 0))
        return Fail(InvalidParameter);
    const Font font(family, emSize, style, UnitPixel);
    if (font.GetLastStatus() != Ok)
        return Fail(font.GetLastStatus());
    // A negative length means the whole text; a length beyond the end also yields all of it.
    const QString shown = length < 0 ? text : text.left(length);
    const TextLayoutResult laid = LayOutText(shown, font, emSize, layout, format, TextMetricsDevice());
    for (const TextLayoutResult::Line& line : laid.lines) {
        QPainterPath outline = TextLineOutline(line.text, laid.font, laid.option, TextMetricsDevice(), line.baseline);
        outline.setFillRule(Qt::WindingFill);
        path_.addPath(outline);
    }
    figureOpen_ = false;
    return Ok;
}

Status GraphicsPath::Transform(const Matrix* matrix)
{
    if (!matrix)
        return Ok;
    const bool open = figureOpen_;
    // The stored elements themselves are replaced, so repeated transforms accumulate. An open
    // figure stays open and continues from its transformed last point.
    path_ = matrix->ToQt().map(path_);
    figureOpen_ = open;
    return Ok;
}

Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const
{
    if (!bounds)
        return InvalidParameter;
    QRectF r = matrix ? matrix->ToQt().map(path_).boundingRect() : path_.boundingRect();
    if (pen) {
        // The pen is added after the transform and is not scaled by it: a path 10 wide under a
        // scale of 3 with a pen of width 4 gives 30 + 2 + 2 = 34.
        const double half = pen->GetWidth() / 2;
        r.adjust(-half, -half, half, half);
    }
    *bounds = RectF::FromQt(r);
    return Ok;
}

Status GraphicsPath::GetLastPoint(PointF* point) const
{
    if (!point)
        return InvalidParameter;
    // An empty path has no last point, which is reported as WrongState and leaves the output
    // untouched.
    if (path_.elementCount() == 0)
        return WrongState;
    const QPainterPath::Element e = path_.elementAt(path_.elementCount() - 1);
    *point = PointF(REAL(e.x), REAL(e.y));
    return Ok;
}

Status GraphicsPath::Widen(const Pen* pen, const Matrix* matrix)
{
    if (!pen)
        return Fail(InvalidParameter);
    // The matrix is applied before stroking, so the pen's width is not scaled by it.
    QPainterPath source = matrix ? matrix->ToQt().map(path_) : path_;
    QPainterPathStroker stroker(pen->ToQPen(1.0));
    path_ = stroker.createStroke(source);
    // A stroke's outline can overlap itself where the line crosses or bends; under alternate
    // filling those overlaps would become holes.
    path_.setFillRule(Qt::WindingFill);
    fillMode_ = FillModeWinding;
    figureOpen_ = false;
    return Ok;
}

bool GraphicsPath::IsVisible(REAL x, REAL y) const
{
    // Tests the filled area under the current fill rule, with open figures treated as if closed.
    return path_.contains(QPointF(x, y));
}

} // namespace Gdiplus
