/*
 * Builds and paints the vector shapes laid over drawings. A callout outline starts from a box: the
 * radius is clamped to it, the pointer's sector and base are worked out, and one of three outline
 * styles or the disc is traced into a temporary figure that joins the caller's path only if every
 * step succeeded. The overlay message runs the same callout code twice or more, first to measure
 * and place a capsule and then to paint it. The arrow, angle mark, dashed line and inset helpers
 * are independent of that path, though several share the plot scale and the unit vector helper.
 */
#include "render/shapes.h"

#include "core/shared_constants.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/drawing_resolution.h"
#include "core/format_string.h"
#include "core/linear_algebra.h"
#include "core/system_colours.h"
#include "core_ui/dpi_conversions.h"
#include "core_ui/qn_pen.h"
#include "platform/string_names.h"
#include "platform/strings/string_table.h"
#include "platform_ui/gdiplus/brush.h"
#include "platform_ui/gdiplus/matrix.h"
#include "render/font_names.h"
#include "render/formatted_text.h"
#include "render/shadow.h"
#include "render/text_look.h"

namespace {

// Screen pixels to pixels of the target being drawn.
float PlotScale()
{
    return QNGraphics::CQNPen::ScaledWidth(1.0f);
}

// A vector of zero length, or one whose length is NaN, gives (0, 0) instead of a division by zero.
// Callers rely on this: a zero bisector is recognised by both its components being 0.
Gdiplus::PointF UnitDirection(float x, float y)
{
    const float len = std::sqrt(x * x + y * y);
    return len > 0 ? Gdiplus::PointF(x / len, y / len) : Gdiplus::PointF(0, 0);
}

// A polyline's points on whole pixels: the target rounded half away from zero, the others truncated.
class Polyline {
public:
    // The target is rounded once here and kept aside, so Target() can insert it at the right place
    // in the sequence whatever was added before.
    explicit Polyline(const Gdiplus::PointF& target)
        : target_(float(RoundHalfAway(target.X)), float(RoundHalfAway(target.Y)))
    {
    }
    Polyline& Add(float x, float y)
    {
        points_.emplace_back(std::trunc(x), std::trunc(y));
        return *this;
    }
    Polyline& Target()
    {
        points_.push_back(target_);
        return *this;
    }
    // GDI+ joins the first of these points to the end of the open figure with a straight line, so
    // consecutive pieces connect even where truncation has moved a point by less than a pixel.
    Gdiplus::Status AppendTo(Gdiplus::GraphicsPath* path) const
    {
        return path->AddLines(points_.data(), Gdiplus::INT(points_.size()));
    }

private:
    Gdiplus::PointF target_;
    std::vector<Gdiplus::PointF> points_;
};

// The measurements the outline code shares, filled in by BuildCalloutPath. The radius is the one
// already clamped to the box, and arcX and arcY are the top left of a circle of that radius
// centred in the box, floored to whole pixels.
struct CalloutGeometry {
    float left, top, right, bottom, w, h, r;
    float arcX, arcY;
    // Set only for the edge sectors 1, 3, 5 and 7; a corner sector or no pointer leaves both at 0.
    float p = 0, hw = 0; // pointer base centre along its edge and half-width
};

// Appends the pieces of one callout outline, clockwise, to a figure; the first failing call's status is kept
// and later pieces are skipped.
class CalloutOutline {
public:
    CalloutOutline(Gdiplus::GraphicsPath* path, const CalloutGeometry& g, const Gdiplus::PointF& target)
        : path_(path)
        , t_(target)
        , l(g.left)
        , tp(g.top)
        , rt(g.right)
        , bt(g.bottom)
        , r(g.r)
        , p(g.p)
        , hw(g.hw)
        , arcX(g.arcX)
        , arcY(g.arcY)
        , w(g.w)
    {
    }
    Gdiplus::Status status() const { return status_; }

    // Goes round from the left end of the top edge, edge and corner in turn. An odd sector breaks
    // its edge at p - hw and p + hw to visit the target, and an even one replaces its corner arc
    // by two straight lines meeting at the target. The bottom and left edges run backwards, so
    // there p + hw comes before p - hw. At most one test matches, and sector 0 gives the plain
    // box.
    void RoundedBox(int sector)
    {
        if (sector == 1)
            Lines(Polyline(t_).Add(l + r, tp).Add(p - hw, tp).Target().Add(p + hw, tp).Add(rt - r, tp));
        else
            Line(l + r, tp, rt - r, tp);
        if (sector == 2)
            Lines(Polyline(t_).Add(rt - r, tp).Target().Add(rt, tp + r));
        else
            Arc(rt - 2 * r, tp, -90, 90);
        if (sector == 3)
            Lines(Polyline(t_).Add(rt, tp + r).Add(rt, p - hw).Target().Add(rt, p + hw).Add(rt, bt - r));
        else
            Line(rt, tp + r, rt, bt - r);
        if (sector == 4)
            Lines(Polyline(t_).Add(rt, bt - r).Target().Add(rt - r, bt));
        else
            Arc(rt - 2 * r, bt - 2 * r, 0, 90);
        if (sector == 5)
            Lines(Polyline(t_).Add(rt - r, bt).Add(p + hw, bt).Target().Add(p - hw, bt).Add(l + r, bt));
        else
            Line(rt - r, bt, l + r, bt);
        if (sector == 6)
            Lines(Polyline(t_).Add(l + r, bt).Target().Add(l, bt - r));
        else
            Arc(l, bt - 2 * r, 90, 90);
        if (sector == 7)
            Lines(Polyline(t_).Add(l, bt - r).Add(l, p + hw).Target().Add(l, p - hw).Add(l, tp + r));
        else
            Line(l, bt - r, l, tp + r);
        if (sector == 8)
            Lines(Polyline(t_).Add(l, tp + r).Target().Add(l + r, tp));
        else
            Arc(l, tp, 180, 90);
    }

    // Semicircles at the top and bottom.
    void VerticalCapsule(int sector)
    {
        // A pointer to the bottom, corners included, takes the place of the whole bottom
        // semicircle: the sides run straight to the target and only the top arc is left. The next
        // branch mirrors this for the top.
        if (sector == 4 || sector == 5 || sector == 6) {
            Lines(Polyline(t_).Add(rt, tp + r).Add(rt, bt - r).Target().Add(l, bt - r).Add(l, tp + r));
            Arc(arcX, tp, 180, 180);
        } else if (sector == 1 || sector == 2 || sector == 8) {
            Lines(Polyline(t_).Add(l, bt - r).Add(l, tp + r).Target().Add(rt, tp + r).Add(rt, bt - r));
            Arc(arcX, bt - 2 * r, 0, 180);
        } else {
            // What remains is a pointer from a side, or none, so both semicircles stay. The order
            // left side, top arc, right side, bottom arc keeps the outline clockwise; with another
            // order the joining lines would cross the shape.
            if (sector == 7)
                Lines(Polyline(t_).Add(l, bt - r).Add(l, p + hw).Target().Add(l, p - hw).Add(l, tp + r));
            else
                Line(l, bt - r, l, tp + r);
            Arc(arcX, tp, 180, 180);
            if (sector == 3)
                Lines(Polyline(t_).Add(rt, tp + r).Add(rt, p - hw).Target().Add(rt, p + hw).Add(rt, bt - r));
            else
                Line(rt, tp + r, rt, bt - r);
            Arc(arcX, bt - 2 * r, 0, 180);
        }
    }

    // Semicircles at the left and right.
    void HorizontalCapsule(int sector)
    {
        // Here the corner sectors belong to the left and right ends, whereas in the vertical
        // capsule they belong to the top and bottom. The pointer replaces the right semicircle,
        // and the two long edges run straight to the target.
        if (sector == 2 || sector == 3 || sector == 4) {
            Lines(Polyline(t_).Add(l + r, tp).Add(rt - r, tp).Target().Add(rt - r, bt).Add(l + r, bt));
            Arc(l, arcY, 90, 180);
        } else if (sector == 6 || sector == 7 || sector == 8) {
            Lines(Polyline(t_).Add(rt - r, bt).Add(l + r, bt).Target().Add(l + r, tp).Add(rt - r, tp));
            Arc(rt - 2 * r, arcY, -90, 180);
        } else {
            Arc(l, arcY, 90, 180);
            if (sector == 1)
                Lines(Polyline(t_).Add(l + r, tp).Add(p - hw, tp).Target().Add(p + hw, tp).Add(rt - r, tp));
            else
                Line(l + r, tp, rt - r, tp);
            Arc(rt - 2 * r, arcY, -90, 180);
            // The bottom pointer's base is centred on the edge's middle, not under the target.
            const float mid = l + w / 2;
            if (sector == 5)
                Lines(Polyline(t_).Add(rt - r, bt).Add(mid + hw, bt).Target().Add(mid - hw, bt).Add(l + r, bt));
            else
                Line(rt - r, bt, l + r, bt);
        }
    }

private:
    void Lines(const Polyline& line)
    {
        if (status_ == Gdiplus::Ok)
            status_ = line.AppendTo(path_);
    }
    void Line(float x1, float y1, float x2, float y2)
    {
        if (status_ == Gdiplus::Ok)
            status_ = path_->AddLine(x1, y1, x2, y2);
    }
    // No arc for a radius of 0: the corner is where the lines meet.
    void Arc(float x, float y, float start, float sweep)
    {
        if (status_ == Gdiplus::Ok && r > 0)
            status_ = path_->AddArc(Gdiplus::RectF(x, y, 2 * r, 2 * r), start, sweep);
    }

    // Borrowed from the caller, and must outlive this object.
    Gdiplus::GraphicsPath* path_;
    Gdiplus::PointF t_;
    const float l, tp, rt, bt, r, p, hw, arcX, arcY, w;
    Gdiplus::Status status_ = Gdiplus::Ok;
};

// With a pointer, the path goes from one edge middle to the target, on to another edge middle, and
// back along a half circle. For an odd sector the arc starts at that second middle: sector 1 goes
// left middle, target, right middle, then from 0 degrees through the bottom. For an even sector
// the arc starts 45 degrees further on and straight chords bridge the gaps.
Gdiplus::Status Disc(Gdiplus::GraphicsPath* path, const CalloutGeometry& g, int sector, const Gdiplus::PointF& t)
{
    const Gdiplus::RectF arc(g.arcX, g.arcY, 2 * g.r, 2 * g.r);
    if (sector == 0)
        return path->AddEllipse(arc);
    const float cx = g.left + g.w / 2, cy = g.top + g.h / 2;
    const Gdiplus::PointF tm(cx, g.top), rm(g.right, cy), bm(cx, g.bottom), lm(g.left, cy);
    struct Row {
        Gdiplus::PointF from, to;
        float start;
    };
    const Row rows[8] = {{lm, rm, 0}, {tm, rm, 45}, {tm, bm, 90}, {rm, bm, 135}, {rm, lm, 180}, {bm, lm, 225},
        {bm, tm, 270}, {lm, tm, 315}};
    // Sector 0 has returned above, so the index stays within 0 to 7 as long as the sector comes
    // from CalloutPointerSector.
    const Row& row = rows[sector - 1];
    Gdiplus::Status s = Polyline(t).Add(row.from.X, row.from.Y).Target().Add(row.to.X, row.to.Y).AppendTo(path);
    if (s == Gdiplus::Ok)
        s = path->AddArc(arc, row.start, 180);
    return s;
}

} // namespace

// Picks, among the anchors on the target's side of the box, the one whose direction from the
// centre is nearest the target's. For a box of 100 by 40 at the origin and a target at (120, -10),
// sectors 1, 2 and 3 apply with scores of about 0.92, 0.02 and 0.39, so the top right corner wins.
// A target strictly inside the box matches no candidate and gives 0.
int CalloutPointerSector(const Gdiplus::RectF& box, const Gdiplus::PointF& t)
{
    const float left = box.X, top = box.Y, right = box.X + box.Width, bottom = box.Y + box.Height;
    const float cx = left + box.Width / 2, cy = top + box.Height / 2;
    const Gdiplus::PointF d = UnitDirection(t.X - cx, t.Y - cy);
    struct Candidate {
        bool applies;
        Gdiplus::PointF at;
    };
    // The order fixes the numbering, since the sector is the index plus one. The comparisons
    // include the edges, so a target exactly on an edge still gets a pointer.
    const Candidate candidates[8] = {
        {t.Y <= top, Gdiplus::PointF(cx, top)},
        {t.Y <= top && t.X >= right, Gdiplus::PointF(right, top)},
        {t.X >= right, Gdiplus::PointF(right, cy)},
        {t.X >= right && t.Y >= bottom, Gdiplus::PointF(right, bottom)},
        {t.Y >= bottom, Gdiplus::PointF(cx, bottom)},
        {t.Y >= bottom && t.X <= left, Gdiplus::PointF(left, bottom)},
        {t.X <= left, Gdiplus::PointF(left, cy)},
        {t.X <= left && t.Y <= top, Gdiplus::PointF(left, top)},
    };
    int sector = 0;
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 8; ++i) {
        if (!candidates[i].applies)
            continue;
        const Gdiplus::PointF u = UnitDirection(candidates[i].at.X - cx, candidates[i].at.Y - cy);
        // The cross product of two unit vectors is the sine of the angle between them, so 0 means
        // the same line. Its absolute value can't tell a direction from its opposite; the side
        // tests above are what rule out anchors facing away.
        const float score = std::fabs(u.X * d.Y - u.Y * d.X);
        // An infinite target coordinate turns the unit vector into NaN, which would defeat the
        // comparison below.
        if (!std::isfinite(score))
            continue;
        // The strict comparison lets the earlier sector keep a tie.
        if (sector == 0 || score < best) {
            sector = i + 1;
            best = score;
        }
    }
    return sector;
}

Gdiplus::Status BuildCalloutPath(
    Gdiplus::GraphicsPath* destination, const CQNRect& box, float cornerRadius, bool pointer, const CQNPoint& target)
{
    if (!destination)
        return Gdiplus::InvalidParameter;
    const Gdiplus::RectF& b = box.FloatForm();
    CalloutGeometry g{};
    g.left = b.X;
    g.top = b.Y;
    g.w = b.Width;
    g.h = b.Height;
    g.right = b.X + b.Width;
    g.bottom = b.Y + b.Height;
    // A negative radius counts as 0, which gives square corners.
    float r = std::max(0.0f, cornerRadius);
    if (g.w <= 2 * r)
        r = g.w / 2;
    // Decided before the height can reduce the radius further, so a radius that fills both
    // dimensions leads to the disc even in an oblong box. A box of 30 by 20 with radius 50 first
    // gets 15, which makes it not wide, then 10, which makes it not tall; the disc of radius 10 is
    // then centred with arcX 5 pixels from the left.
    const bool wide = g.w > 2 * r;
    if (g.h <= 2 * r)
        r = g.h / 2;
    const bool tall = g.h > 2 * r;
    g.r = r;
    g.arcX = std::floor(g.left + (g.w - 2 * r) / 2);
    g.arcY = std::floor(g.top + (g.h - 2 * r) / 2);

    const Gdiplus::PointF t = target.FloatForm();
    const int sector = pointer ? CalloutPointerSector(b, t) : 0;
    if (sector == 1 || sector == 3 || sector == 5 || sector == 7) {
        const bool horizontalEdge = sector == 1 || sector == 5;
        const float available = horizontalEdge ? g.w - 2 * r : g.h - 2 * r;
        const float beyond = sector == 1 ? g.top - t.Y
            : sector == 3                ? t.X - g.right
            : sector == 5                ? t.Y - g.bottom
                                         : g.left - t.X;
        // The base widens with the target's distance from the edge, at 1.5 times that distance,
        // limited by the straight part of the edge but at least 8 wide. For a box of 100 by 40
        // with radius 10 and a target 20 above it, the base is min(80, 30) = 30, so hw is 15.
        g.hw = std::max(8.0f, std::min(available, 1.5f * beyond)) / 2;
        const float lo = horizontalEdge ? g.left + r : g.top + r;
        const float hi = horizontalEdge ? g.right - r : g.bottom - r;
        g.p = horizontalEdge ? t.X : t.Y;
        // The base follows the target along the edge but is pushed back from the rounded corners.
        // In the same box a target at x = 95 would put the base at 80 to 110; the straight part
        // ends at 90, so p becomes 75 and the base runs from 60 to 90.
        if (lo > g.p - g.hw)
            g.p = lo + g.hw;
        else if (hi < g.p + g.hw)
            g.p = hi - g.hw;
    }

    // The outline is built apart from the destination, so a failure halfway leaves the caller's
    // path untouched.
    Gdiplus::GraphicsPath figure;
    Gdiplus::Status status;
    if (wide || tall) {
        CalloutOutline outline(&figure, g, t);
        if (wide && tall)
            outline.RoundedBox(sector);
        else if (tall)
            outline.VerticalCapsule(sector);
        else
            outline.HorizontalCapsule(sector);
        status = outline.status();
    } else {
        status = Disc(&figure, g, sector, t);
    }
    if (status == Gdiplus::Ok)
        status = figure.CloseFigure();
    if (status != Gdiplus::Ok)
        return status;
    // Passing false keeps the outline a figure of its own instead of linking it to the last point
    // already in the destination.
    return destination->AddPath(&figure, false);
}

void FillArrow(Gdiplus::Graphics* graphics, const Gdiplus::PointF& c, float shaftLength, float shaftWidth,
    float headLength, float headWidth, float angle, Gdiplus::ARGB colour)
{
    if (!graphics)
        return;
    // The centre is that of the whole arrow, shaft and head together, and is also the point it
    // turns about. A shaft of 10 by 2 with a head of 5 by 6 centred at the origin spans x from
    // -7.5 to 7.5, with the head's base at u = 2.5.
    const float length = shaftLength + headLength, height = std::max(shaftWidth, headWidth);
    const float x0 = c.X - length / 2, y0 = c.Y - height / 2;
    const float tip = x0 + length, u = tip - headLength;
    // Five points for the head and four for the shaft are the most that can be added; the array
    // must grow with any further point.
    Gdiplus::PointF points[9];
    int count = 0;
    auto add = [&](float x, float y) { points[count++] = Gdiplus::PointF(x, y); };
    if (headLength != 0 && headWidth != 0) {
        add(u, c.Y + shaftWidth / 2);
        add(u, y0 + height);
        add(tip, c.Y);
        add(u, y0);
        add(u, c.Y - shaftWidth / 2);
    }
    // Continues from the head's last point, round the tail and back to the base. Without a head
    // the four points form a plain bar.
    if (shaftWidth != 0 && shaftLength != 0) {
        add(u, c.Y - shaftWidth / 2);
        add(x0, c.Y - shaftWidth / 2);
        add(x0, c.Y + shaftWidth / 2);
        add(u, c.Y + shaftWidth / 2);
    }
    if (count < 3)
        return;
    Gdiplus::GraphicsPath path;
    path.AddLines(points, count);
    path.CloseFigure();
    if (angle != 0) {
        Gdiplus::Matrix turn;
        turn.RotateAt(angle, c);
        path.Transform(&turn);
    }
    const Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    graphics->FillPath(&brush, &path);
}

void DrawDisclosureTriangle(Gdiplus::Graphics* graphics, const CQNRect& rect, Gdiplus::ARGB colour, int type)
{
    const Gdiplus::RectF& r = rect.FloatForm();
    const float side = 0.8f * r.Width;
    const float angle = type == 1 ? 45.0f : type == 2 ? 90.0f : 0.0f;
    // A head with no shaft is the triangle: its length is the height of an equilateral triangle,
    // side * sqrt(3) / 2. A rectangle 10 wide gives a side of 8 and a length of about 6.93. The
    // rectangle's height affects only the centre, not the size.
    FillArrow(graphics, Gdiplus::PointF(r.X + r.Width / 2, r.Y + r.Height / 2), 0, 0, side * std::sqrt(3.0f) / 2, side,
        angle, colour);
}

namespace {

// The font and layout of a callout's text that wraps within its capsule.
struct WrappedTextStyle {
    std::unique_ptr<Gdiplus::Font> font;
    std::unique_ptr<Gdiplus::StringFormat> format;
};

// The font size is multiplied by the output scale here, while the format receives the unscaled
// size. The no-wrap flag is cleared so that lines can break. Measuring and drawing both use this
// style, which keeps the measured height valid for the drawn text.
WrappedTextStyle MakeWrappedTextStyle(
    Gdiplus::Graphics* graphics, const QString& fontName, float sizeInPoints, uint32_t flags)
{
    return {CreateFontByName(fontName, sizeInPoints * CurrentTextLook().outputScale, int(flags & kTextStyleMask)),
        MakeStringFormat(graphics, flags & ~kTextNoWrap, sizeInPoints)};
}

// The width a capsule `width` wide leaves its wrapped text, clear of its round ends (`em` the text's size).
float CalloutTextWidth(float width, float em)
{
    // Takes off the same margin of em / 2 + 20 on each side that the single-line measurement adds:
    // a width of 200 with an em of 16 leaves 144. The minimum of 1 matters because GDI+ treats a
    // layout width of 0 as unlimited, which would stop the wrapping.
    return std::max(1.0f, width - em - 40);
}

} // namespace

void DrawShadowedCallout(Gdiplus::Graphics* graphics, const QString& text, float opacity, CQNRect& box,
    bool measureOnly, const QString& fontName, float sizeInPoints, uint32_t flags)
{
    if (!graphics || text.isEmpty())
        return;
    QNGraphics::CShadowPath shadow(nullptr, nullptr, 2, 1.0f, true, true);
    const float plotScale = PlotScale();
    // The state is restored at the end, since the drawing branch changes the compositing and
    // smoothing modes. An early return added in between would have to restore it too.
    const Gdiplus::GraphicsState saved = graphics->Save();
    // Whatever anchors the caller passes, the text is centred both ways; the other flags are kept.
    flags = (flags & ~(kTextAnchorRight | kTextAnchorBottom)) | kTextAnchorCenter | kTextAnchorMiddle;
    CQNPoint em;
    PointsToPixelsForGraphics(em, graphics, CQNPoint(0, sizeInPoints * CurrentTextLook().outputScale));
    const float m = em.GetFloatY();
    if (measureOnly) {
        Gdiplus::SizeF measured;
        MeasureFormattedText(graphics, text, sizeInPoints, fontName, flags, &measured, true);
        const float h0 = float(box.IntForm().Height);
        // The incoming box height counts even when measuring. With a height of 0 and an em of 16
        // pixels, 7 is added above and below, so text 18 high gives a capsule 32 high. The limit
        // on the next line keeps the total height from going negative.
        float grow = (30 - m - h0) / 2;
        grow = std::max(grow, -measured.Height / 2);
        float width = measured.Width + 2 * (m / 2 + 20);
        float height = measured.Height;
        // A wrapped message in a capsule of the width given: as tall as its lines need, so that none is cut.
        if ((flags & kTextTrimMask) && box.FloatForm().Width > 0) {
            width = box.FloatForm().Width;
            const WrappedTextStyle style = MakeWrappedTextStyle(graphics, fontName, sizeInPoints, flags);
            Gdiplus::RectF lines;
            // A layout height of 0 leaves the height open in GDI+, so all the wrapped lines are
            // counted.
            if (style.font)
                graphics->MeasureString(text, -1, style.font.get(), Gdiplus::RectF(0, 0, CalloutTextWidth(width, m), 0),
                    style.format.get(), &lines);
            height = std::max(height, lines.Height);
        }
        box.SetXYWH(0, 0, width, height + 2 * grow);
    } else {
        Gdiplus::GraphicsPath path;
        // Half the height as radius makes the ends round: a box wider than it is high becomes a
        // horizontal capsule.
        BuildCalloutPath(&path, box, float(box.IntForm().Height) * 0.5f, false, CQNPoint());
        Gdiplus::Pen pen(Gdiplus::Color(0xF9CCCCCC), plotScale);
        shadow.SetPath(&path, &pen, 2, opacity, true, true);
        Gdiplus::RectF bounds;
        path.GetBounds(&bounds);
        // The shadow goes down first so that the capsule covers it.
        shadow.Draw(graphics, CQNPoint(bounds.X, bounds.Y));
        graphics->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
        graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        graphics->DrawPath(&pen, &path);
        // Opacity is clamped before it becomes a byte; 0.5 gives an alpha of 127. The outline
        // colour and the text keep their own alpha whatever the opacity.
        const Gdiplus::SolidBrush white{
            Gdiplus::Color(Gdiplus::Color::MakeARGB(uint8_t(255 * std::clamp(opacity, 0.0f, 1.0f)), 255, 255, 255))};
        graphics->FillPath(&white, &path);
        const COLORREF info = GetThemeSysColor(nullptr, kColorInfoText);
        // A COLORREF holds red in its lowest byte and ARGB holds blue there, so the channels are
        // moved one by one.
        const Gdiplus::ARGB textColour
            = Gdiplus::Color::MakeARGB(255, GetRValue(info), GetGValue(info), GetBValue(info));
        if (flags & kTextTrimMask) {
            // A long message wraps within the capsule, clear of its round ends, and what does not fit its lines ends
            // in an ellipsis.
            const Gdiplus::RectF& b = box.FloatForm();
            const Gdiplus::RectF textBox(b.X + m / 2 + 20, b.Y, CalloutTextWidth(b.Width, m), b.Height);
            const WrappedTextStyle style = MakeWrappedTextStyle(graphics, fontName, sizeInPoints, flags);
            const Gdiplus::SolidBrush brush{Gdiplus::Color(textColour)};
            if (style.font)
                graphics->DrawString(text, -1, style.font.get(), textBox, style.format.get(), &brush);
        } else {
            DrawTextInRect(graphics, text, sizeInPoints, fontName, flags, textColour, box, true);
        }
    }
    graphics->Restore(saved);
}

CQNRect PlaceOverlayMessage(
    Gdiplus::Graphics* graphics, const QString& text, const CQNRect& view, float sizeInPoints, uint32_t& flags)
{
    CQNRect box;
    flags = 0;
    if (!graphics || text.isEmpty())
        return box;
    // First pass with no trimming flags, to find the width the message takes unwrapped.
    DrawShadowedCallout(graphics, text, 1, box, true, kOverlayMessageFont, sizeInPoints, flags);
    const Gdiplus::RectF& v = view.FloatForm();
    if (box.FloatForm().Width > 0.8f * v.Width) {
        // A trimming flag together with a width above 0 makes the second measurement keep that
        // width and find the wrapped height. The flag also has to reach the drawing call, or the
        // text would be drawn unwrapped in a box sized for several lines.
        flags = kTextTrimWord;
        box.SetXYWH(0, 0, 0.8f * v.Width, 0);
        DrawShadowedCallout(graphics, text, 1, box, true, kOverlayMessageFont, sizeInPoints, flags);
    }
    box.SetFloatX(std::floor((v.Width - box.FloatForm().Width) / 2 + v.X));
    box.SetFloatY(v.Height - float(box.IntForm().Height + 30));
    // Keeps at least 5 pixels between the bottoms of box and view. A box ending at 598 in a view
    // ending at 600 gives 600 - 598 - 5 = -3 and moves up by 3.
    const int overhang = view.IntForm().GetBottom() - box.IntForm().GetBottom() - 5;
    if (overhang < 0)
        box.SetFloatY(box.FloatForm().Y + float(overhang));
    return box;
}

void DrawOverlayMessage(
    Gdiplus::Graphics* graphics, const QString& text, const CQNRect& view, float sizeInPoints, float opacity)
{
    if (!graphics || text.isEmpty())
        return;
    uint32_t flags = 0;
    // The placement is worked out anew for each drawing, and the box and flags it returns belong
    // together.
    CQNRect box = PlaceOverlayMessage(graphics, text, view, sizeInPoints, flags);
    DrawShadowedCallout(graphics, text, opacity, box, false, kOverlayMessageFont, sizeInPoints, flags);
}

namespace {

bool SamePoint(const Gdiplus::PointF& a, const Gdiplus::PointF& b)
{
    constexpr float kTolerance = 1.0f / 1024;
    return std::fabs(a.X - b.X) < kTolerance && std::fabs(a.Y - b.Y) < kTolerance;
}

// Rounds to four decimals, halves away from zero, so that an angle difference of 179.99996 caused
// by floating-point error becomes exactly 180 and passes the equality tests for a straight angle.
double RoundTo4(double v)
{
    return (v < 0 ? std::ceil(v * 1e4 - 0.5) : std::floor(v * 1e4 + 0.5)) / 1e4;
}

} // namespace

void DrawAngleMeasurement(Gdiplus::Graphics* graphics, bool dashed, float value, const AngleMarkRec& mark)
{
    if (!graphics)
        return;
    Gdiplus::ARGB outline = mark.outlineColor;
    // A fully opaque outline is made slightly translucent, 0xFFFFFFFF becoming 0xF2FFFFFF; a
    // colour that already has a lower alpha is left alone. The label receives the adjusted colour
    // as well.
    if ((outline >> 24) == 0xFF)
        outline = (outline & 0x00FFFFFF) | 0xF2000000;
    const Gdiplus::SmoothingMode previous = graphics->GetSmoothingMode();
    graphics->SetSmoothingMode(MarkSmoothingMode());
    const float plotScale = PlotScale();
    auto makePen = [&](Gdiplus::ARGB colour, float width, bool dash) {
        auto pen = std::make_unique<Gdiplus::Pen>(Gdiplus::Color(colour), width);
        pen->SetLineJoin(Gdiplus::LineJoinRound);
        pen->SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
        if (dash)
            pen->SetDashStyle(Gdiplus::DashStyleDash);
        return pen;
    };
    // The extra 2 shows as a rim of 1 on each side of the main line.
    const auto outlinePen = makePen(outline, (mark.lineWidth + 2) * plotScale, false);
    const auto mainPen = makePen(mark.lineColor, mark.lineWidth * plotScale, dashed);
    const bool closed = SamePoint(mark.b, mark.p0);
    // Both arms are drawn with the outline pen before the main pen is used; going arm by arm would
    // let the second arm's outline cover the first arm's line where they meet.
    for (Gdiplus::Pen* pen : {outlinePen.get(), mainPen.get()}) {
        graphics->DrawLine(pen, mark.p0, mark.a);
        if (!closed)
            graphics->DrawLine(pen, mark.a, mark.b);
    }
    // The arc and label need two distinct arms. If any two of the three points coincide, only the
    // lines are drawn.
    if (!SamePoint(mark.p0, mark.a) && !SamePoint(mark.a, mark.b) && !closed) {
        const double toDegrees = 180.0 / kPi;
        const double a1 = LineAngle(mark.a.X, mark.a.Y, mark.p0.X, mark.p0.Y) * toDegrees;
        const double a2 = LineAngle(mark.a.X, mark.a.Y, mark.b.X, mark.b.Y) * toDegrees;
        const double n = RoundTo4(std::fabs(a2 - a1));
        double start, sweep;
        if (n == 180) {
            // Both sides of a straight angle are equally large, so a rule picks one: the arc
            // starts at the arm with the smaller X, or at the larger angle when both X are equal.
            sweep = 180;
            start = (mark.p0.X > mark.b.X || (mark.p0.X == mark.b.X && a2 > a1)) ? a2 : a1;
        } else if (a2 > a1) {
            // GDI+ sweeps clockwise from the start, so the start must be the arm from which the
            // smaller side follows. Angles of 10 and 300 differ by 290, so the arc starts at 300
            // and sweeps 70, ending at 370, which is 10 again. The other branch does the same with
            // the arms swapped.
            start = n > 180 ? a2 : a1;
            sweep = n > 180 ? 360 - n : n;
        } else {
            start = n < 180 ? a2 : a1;
            sweep = n < 180 ? n : 360 - n;
        }
        const float d = 40 * plotScale;
        const Gdiplus::RectF arcBox(
            std::floor(mark.a.X - d / 2), std::floor(mark.a.Y - d / 2), std::floor(d), std::floor(d));
        // The arc of a dashed mark is dashed in its outline too; only the arms keep a solid outline.
        if (dashed)
            outlinePen->SetDashStyle(Gdiplus::DashStyleDash);
        graphics->DrawArc(outlinePen.get(), arcBox, float(start), float(sweep));
        graphics->DrawArc(mainPen.get(), arcBox, float(start), float(sweep));

        const Gdiplus::PointF u1 = UnitDirection(mark.p0.X - mark.a.X, mark.p0.Y - mark.a.Y);
        const Gdiplus::PointF u2 = UnitDirection(mark.b.X - mark.a.X, mark.b.Y - mark.a.Y);
        // The sum of two unit vectors points along the bisector of the smaller angle. Opposite
        // arms cancel out, which is why a straight angle takes a perpendicular instead.
        Gdiplus::PointF bis(u1.X + u2.X, u1.Y + u2.Y);
        if (n == 180) {
            if (u1.X == 0)
                bis = Gdiplus::PointF(1, 0);
            else
                bis = u1.X > 0 ? Gdiplus::PointF(u1.Y, -u1.X)
                               : Gdiplus::PointF(-u1.Y, u1.X); // the perpendicular pointing up
        }
        bis = UnitDirection(bis.X, bis.Y);
        if (bis.X == 0 && bis.Y == 0)
            bis = Gdiplus::PointF(1, 0);
        // In radians. The arctangent stays between -90 and 90 degrees, so the label never turns
        // upside down; for a bisector pointing left, the right anchor set below makes up for the
        // direction this loses.
        const float rotation = bis.X == 0 ? float(kPi / 2) : bis.Y == 0 ? 0.0f : std::atan(bis.Y / bis.X);
        uint32_t flags = kTextAnchorMiddle;
        if (bis.X < 0 && bis.Y != 0)
            flags |= kTextAnchorRight;
        // The label shows the value passed in, not the angle computed from the points for the arc.
        const QString label = FormatString(LoadResString(StringIds::kDegreesFormat), double(value));
        const QString font = QStringLiteral("Lucida Console");
        Gdiplus::SizeF size;
        MeasureFormattedText(graphics, label, mark.labelSize, font, flags, &size, true);
        // Puts the label's near end just outside the arc. With d = 40 and a label 50 wide the
        // centre lies 47 from A, so the near end is at 22, while the arc's radius is 20.
        const float reach = (1.1f * d + size.Width) / 2;
        CQNRect labelBox;
        labelBox.SetXYWH(mark.a.X + bis.X * reach - size.Width / 2, mark.a.Y + bis.Y * reach - size.Height / 2,
            size.Width, size.Height);
        DrawMeasurementLabel(
            graphics, label, rotation, labelBox, mark.labelColor, outline, font, mark.labelSize, flags);
    }
    RestoreMarkSmoothingMode(graphics, previous);
}

void DrawTwoColorDashLine(Gdiplus::Graphics* graphics, const Gdiplus::PointF& from, float widthInPoints,
    const Gdiplus::PointF& to, Gdiplus::ARGB first, Gdiplus::ARGB second, int pieces)
{
    const float width = widthInPoints * PlotScale();
    // Written as a negated comparison so that a NaN width is turned away too; the piece length
    // below is tested the same way.
    if (!graphics || pieces <= 0 || !(width > 0))
        return;
    const float dx = to.X - from.X, dy = to.Y - from.Y;
    const float piece = std::sqrt(dx * dx + dy * dy) / float(pieces);
    if (!(piece > 0))
        return;
    // GDI+ measures dash patterns in pen widths, hence the division. A line of 100 in 5 pieces
    // with a width of 2 has pieces of 20 and a pattern of 10 and 10.
    const float dash[2] = {piece / width, piece / width};
    Gdiplus::Pen pen(Gdiplus::Color(first), width);
    pen.SetDashPattern(dash, 2);
    graphics->DrawLine(&pen, from, to);
    if (pieces < 2)
        return;
    pen.SetColor(Gdiplus::Color(second));
    // Starting one piece further along puts the second colour's dashes into the first colour's
    // gaps: in that example the first colour covers 0 to 20, 40 to 60 and 80 to 100, and the
    // second 20 to 40 and 60 to 80.
    graphics->DrawLine(&pen, Gdiplus::PointF(from.X + dx / float(pieces), from.Y + dy / float(pieces)), to);
}

Gdiplus::Status DrawPathRoundCaps(Gdiplus::Graphics* graphics, Gdiplus::Pen* pen, const Gdiplus::GraphicsPath* path)
{
    if (!graphics || !pen || !path)
        return Gdiplus::InvalidParameter;
    // The pen's previous caps and joins are not put back, so a caller that reuses the pen goes on
    // drawing with these.
    pen->SetStartCap(Gdiplus::LineCapRound);
    pen->SetEndCap(Gdiplus::LineCapRound);
    pen->SetDashCap(Gdiplus::DashCapFlat);
    pen->SetLineJoin(Gdiplus::LineJoinBevel);
    return graphics->DrawPath(pen, path);
}

namespace {

Gdiplus::Matrix ScaleAboutCentre(const Gdiplus::RectF& bounds, float dx, float dy)
{
    // dx is the total change in width, half of it on each side: a width of 100 with dx = 10 scales
    // by 0.9 and moves each side in by 5. A negative dx enlarges. Bounds without width, such as
    // those of a vertical line, keep a scale of 1, which avoids dividing by 0.
    const float sx = bounds.Width > 0 ? (bounds.Width - dx) / bounds.Width : 1.0f;
    const float sy = bounds.Height > 0 ? (bounds.Height - dy) / bounds.Height : 1.0f;
    const float cx = bounds.X + bounds.Width / 2, cy = bounds.Y + bounds.Height / 2;
    Gdiplus::Matrix m;
    // Append order makes the steps apply as written: centre to the origin, scale, then back.
    // Otherwise the shape would drift as it shrinks.
    m.Translate(-cx, -cy);
    m.Scale(sx, sy, Gdiplus::MatrixOrderAppend);
    m.Translate(cx, cy, Gdiplus::MatrixOrderAppend);
    return m;
}

} // namespace

Gdiplus::Status InsetPath(Gdiplus::GraphicsPath* path, float dx, float dy)
{
    if (!path)
        return Gdiplus::InvalidParameter;
    Gdiplus::RectF bounds;
    if (Gdiplus::Status s = path->GetBounds(&bounds); s != Gdiplus::Ok)
        return s;
    const Gdiplus::Matrix m = ScaleAboutCentre(bounds, dx, dy);
    return path->Transform(&m);
}

Gdiplus::Status InsetRegion(Gdiplus::Graphics* graphics, Gdiplus::Region* region, float dx, float dy)
{
    if (!region)
        return Gdiplus::InvalidParameter;
    Gdiplus::RectF bounds;
    // The graphics serves only to find the region's bounds. If that fails, the region is left
    // unchanged.
    if (Gdiplus::Status s = region->GetBounds(&bounds, graphics); s != Gdiplus::Ok)
        return s;
    const Gdiplus::Matrix m = ScaleAboutCentre(bounds, dx, dy);
    return region->Transform(&m);
}
