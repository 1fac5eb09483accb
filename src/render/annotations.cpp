/*
 * Draws the notes laid over a structure (text boxes, lines and scale bars) and lays out, selects,
 * moves and hit-tests them. Positions are kept twice: as fractions of the view, which drive the
 * drawing, and as pixels in boxRect, leaderPixel and secondPixel, which a draw at scale 1
 * refreshes and the handles and hit tests read. DrawAnnotation shifts a note into the view, draws
 * its shadow if it has one, then dispatches on the type. A text box needs LayoutAnnotation before
 * its first draw, because drawing takes the size from boxRect.
 */
#include "render/annotations.h"

#include "core/app_messages.h"
#include "core/format_string.h"
#include "core/linear_algebra.h"
#include "core/message.h"
#include "core_ui/dpi_conversions.h"
#include "core_ui/qn_pen.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"
#include "render/atom_labels.h"
#include "render/atom_sprite_drawing.h"
#include "render/drawing_quality.h"
#include "render/formatted_text.h"
#include "render/text_look.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr Gdiplus::ARGB kHandleColour = 0xFF9999BBu;
constexpr int kHandleHalf = 3;
// With neither bit set the text is left-aligned, the case LayoutAnnotation handles without a
// correction.
constexpr uint32_t kAlignmentBits = kTextAnchorRight | kTextAnchorCenter;
constexpr uint32_t kScaleBarAngstromText = 2301;
constexpr uint32_t kScaleBarNanometreText = 2302;
// The label position that puts labels on the atom itself.
constexpr int kLabelPositionCentre = 2;

// The view rectangle in pixels. Annotation positions are fractions of it, (0, 0) at the top left
// and (1, 1) at the bottom right, so they follow the view when it is resized.
struct ViewFrame {
    float x, y; // origin
    float w, h; // size
};

ViewFrame FrameOf(const CQNRect& view)
{
    const Gdiplus::RectF& r = view.FloatForm();
    return {r.X, r.Y, r.Width, r.Height};
}

// A view-normalised position in pixels, rounded half away from zero.
Gdiplus::Point ToPixel(const ViewFrame& v, const float pos[2])
{
    return Gdiplus::Point(RoundHalfAway(v.x + pos[0] * v.w), RoundHalfAway(v.y + pos[1] * v.h));
}

Gdiplus::PointF ToPixelF(const ViewFrame& v, const float pos[2])
{
    return Gdiplus::PointF(v.x + pos[0] * v.w, v.y + pos[1] * v.h);
}

void StorePixel(const Gdiplus::Point& p, int32_t out[2])
{
    out[0] = p.X;
    out[1] = p.Y;
}

// The last two values of boxRect are a width and a height, not a right and a bottom edge.
Gdiplus::Rect BoxOf(const TextBoxRec& a)
{
    const int32_t* r = a.placement.boxRect;
    return Gdiplus::Rect(r[0], r[1], r[2], r[3]);
}

// The square reaches 3 pixels to either side of the point, 6 by 6 in all, whatever the drawing
// scale.
Gdiplus::Rect HandleAt(int x, int y)
{
    return Gdiplus::Rect(x - kHandleHalf, y - kHandleHalf, 2 * kHandleHalf, 2 * kHandleHalf);
}

// The point of the box a leader starts from, by the anchor (1 to 9; anything else: the origin).
Gdiplus::Point AnchorPoint(const Gdiplus::Rect& box, int anchor)
{
    const int cx = box.X + box.Width / 2, cy = box.Y + box.Height / 2;
    const int right = box.X + box.Width, bottom = box.Y + box.Height;
    switch (anchor) {
    case 1:
        return {box.X, box.Y};
    case 2:
        return {box.X, cy};
    case 3:
        return {box.X, bottom};
    case 4:
        return {cx, box.Y};
    case 5:
        return {cx, cy};
    case 6:
        return {cx, bottom};
    case 7:
        return {right, box.Y};
    case 8:
        return {right, cy};
    case 9:
        return {right, bottom};
    default:
        return {0, 0};
    }
}

// Where a new leader ends, by the anchor.
Gdiplus::Point DefaultLeaderEnd(const Gdiplus::Rect& box, int anchor)
{
    const int cx = box.X + box.Width / 2, cy = box.Y + box.Height / 2;
    const int right = box.X + box.Width, bottom = box.Y + box.Height;
    // The offsets lead away from the box on the side of the anchor: a box at (100, 50) of 60 x 20
    // with anchor 8 gives (190, 60). Anchor 5 has no side of its own, so its leader runs 30 pixels
    // up from the centre. Anchor 1 shares the default.
    switch (anchor) {
    case 2:
        return {box.X - 30, cy};
    case 3:
        return {box.X - 20, bottom + 20};
    case 4:
        return {cx, box.Y - 30};
    case 5:
        return {cx, cy - 30};
    case 6:
        return {cx, bottom + 30};
    case 7:
        return {right + 20, box.Y - 20};
    case 8:
        return {right + 30, cy};
    case 9:
        return {right + 20, bottom + 20};
    default:
        return {box.X - 20, box.Y - 20};
    }
}

// One fifth of the text's size in pixels.
float TextMargin(Gdiplus::Graphics* graphics, float textSize)
{
    CQNPoint pixels;
    PointsToPixelsForGraphics(pixels, graphics, CQNPoint(0, textSize));
    return pixels.GetFloatY() / 5;
}

// The box less the margin on every side (less half the box where it is smaller than two margins).
Gdiplus::RectF Inset(const Gdiplus::RectF& box, float margin)
{
    // Capping the margin at half the side keeps the result from turning negative: a box 6 wide
    // with a margin of 4 gets mx = 3 and an inner width of 0.
    const float mx = box.Width < 2 * margin ? box.Width / 2 : margin;
    const float my = box.Height < 2 * margin ? box.Height / 2 : margin;
    return Gdiplus::RectF(box.X + mx, box.Y + my, box.Width - 2 * mx, box.Height - 2 * my);
}

// The black square goes down first, one pixel right and down, so that just a dark rim of it stays
// visible beside the handle.
void FillHandle(Gdiplus::Graphics* graphics, const Gdiplus::Rect& square)
{
    Gdiplus::SolidBrush shadow{Gdiplus::Color(Gdiplus::Color::Black)};
    graphics->FillRectangle(&shadow, Gdiplus::Rect(square.X + 1, square.Y + 1, square.Width, square.Height));
    Gdiplus::SolidBrush handle{Gdiplus::Color(kHandleColour)};
    graphics->FillRectangle(&handle, square);
}

// Moves the three fractional positions together, so the shape of the annotation is kept. The pixel
// fields stay as they are until the next draw at scale 1.
void ShiftPositions(TextBoxRec& a, float dx, float dy)
{
    for (float* pos : {a.placement.boxCentre, a.placement.leaderPos, a.placement.secondPos}) {
        pos[0] += dx;
        pos[1] += dy;
    }
}

// Finds the bounds of the annotation in view fractions and shifts it by the least amount that
// brings it inside. The shift is written to the annotation itself, so it outlasts the draw.
void KeepAnnotationInView(TextBoxRec& a, const ViewFrame& v, float scale)
{
    if (!(v.w > 0) || !(v.h > 0))
        return;
    const TextBoxPlacementRec& p = a.placement;
    float left, right, top, bottom;
    auto extend = [&](const float pos[2]) {
        left = std::min(left, pos[0]);
        right = std::max(right, pos[0]);
        top = std::min(top, pos[1]);
        bottom = std::max(bottom, pos[1]);
    };
    if (a.type == kTextBoxText) {
        // boxRect holds the size for scale 1, while the view is in output pixels, hence the factor
        // before the division.
        const float halfW = static_cast<float>(p.boxRect[2]) * scale / v.w / 2;
        const float halfH = static_cast<float>(p.boxRect[3]) * scale / v.h / 2;
        left = p.boxCentre[0] - halfW;
        right = p.boxCentre[0] + halfW;
        top = p.boxCentre[1] - halfH;
        bottom = p.boxCentre[1] + halfH;
        // The leader belongs to the bounds, so a box well inside the view still moves when its
        // leader end sticks out. The second end counts just for a line through the box, the one
        // case in which it is drawn.
        if (a.hasLine) {
            extend(p.leaderPos);
            if (a.lineThrough)
                extend(p.secondPos);
        }
    } else {
        left = right = p.leaderPos[0];
        top = bottom = p.leaderPos[1];
        extend(p.secondPos);
    }
    float dx = 0, dy = 0;
    // Something from 0.9 to 1.2 gets dx = -0.2 and ends at 1. Anything as wide as the view or
    // wider is not pulled left, since that would push its left edge out.
    if (right - left < 1 && right > 1)
        dx = 1 - right;
    if (bottom - top < 1 && bottom > 1)
        dy = 1 - bottom;
    // A pull from the right leaves the left edge at 1 less the width, which is above 0, so this
    // applies to an annotation that began left of the view. One wider than the view is therefore
    // aligned at its left edge.
    if (left + dx < 0)
        dx = -left;
    if (top + dy < 0)
        dy = -top;
    if (dx != 0 || dy != 0)
        ShiftPositions(a, dx, dy);
}

// Works from the stored pixel fields, not from the fractions, so it must come after the code that
// refreshes them. The handles are placed by the same functions HitTestAnnotations uses, so what is
// seen is what can be grabbed.
void DrawAnnotationSelection(Gdiplus::Graphics* graphics, const TextBoxRec& a)
{
    if (a.type == kTextBoxText) {
        const Gdiplus::Rect box = BoxOf(a);
        Gdiplus::Pen dotted(Gdiplus::Color(kHandleColour), 1.0f);
        dotted.SetDashStyle(Gdiplus::DashStyleDot);
        graphics->DrawRectangle(&dotted, Gdiplus::Rect(box.X, box.Y, box.Width + 1, box.Height + 1));
        for (const Gdiplus::Rect& square : GetAnnotationResizeHandles(a))
            FillHandle(graphics, square);
    }
    if (a.hasLine) {
        FillHandle(graphics, HandleAt(a.placement.leaderPixel[0], a.placement.leaderPixel[1]));
        FillHandle(graphics, GetAnnotationAnchorHandle(a));
    }
}

void DrawTextBoxAnnotation(Gdiplus::Graphics* graphics, float scale, const ViewFrame& v, int paintMode, TextBoxRec& a)
{
    TextBoxPlacementRec& p = a.placement;
    // With a line through the box the two ends are the master: the centre is recomputed as their
    // midpoint on each draw, and a boxCentre set elsewhere is overwritten.
    if (a.hasLine && a.lineThrough)
        for (int i = 0; i < 2; ++i)
            p.boxCentre[i] = (p.leaderPos[i] + p.secondPos[i]) / 2;
    const float w = static_cast<float>(p.boxRect[2]) * scale, h = static_cast<float>(p.boxRect[3]) * scale;
    // Rounding down before the origin is added puts the box a whole number of pixels from the
    // corner of the view: a centre at 0.5 of 801 pixels with a width of 100 gives 350.5, hence
    // 350.
    const float left = std::floor(p.boxCentre[0] * v.w - w / 2) + v.x;
    const float top = std::floor(p.boxCentre[1] * v.h - h / 2) + v.y;
    const Gdiplus::RectF box(left, top, w, h);
    const bool screen = scale == 1;
    // Other scales leave the pixel fields alone, so drawing to a larger output does not upset the
    // hit tests on screen. The size in boxRect is not touched here at any scale, because it is the
    // input.
    if (screen) {
        p.boxRect[0] = static_cast<int32_t>(left);
        p.boxRect[1] = static_cast<int32_t>(top);
    }
    const Gdiplus::ARGB textColour = a.textColor.GetValue();
    if (a.hasLine) {
        const Gdiplus::Point leader = ToPixel(v, p.leaderPos);
        if (screen)
            StorePixel(leader, p.leaderPixel);
        const Gdiplus::PointF to(static_cast<float>(leader.X), static_cast<float>(leader.Y));
        if (a.lineThrough) {
            const Gdiplus::Point second = ToPixel(v, p.secondPos);
            if (screen)
                StorePixel(second, p.secondPixel);
            const Gdiplus::GraphicsState state = graphics->Save();
            // The line runs from end to end through the centre of the box. Cutting the box out of
            // the clip keeps it from showing behind the text when the box is not opaque; Restore
            // brings the old clip back for the fill and the text.
            graphics->ExcludeClip(box);
            DrawArrowLine(graphics, textColour, scale, a.numArrows > 0 ? 2 : 0,
                Gdiplus::PointF(static_cast<float>(second.X), static_cast<float>(second.Y)), to);
            graphics->Restore(state);
        } else {
            const Gdiplus::Rect whole(
                static_cast<int>(left), static_cast<int>(top), static_cast<int>(w), static_cast<int>(h));
            const Gdiplus::Point from = AnchorPoint(whole, a.lineAnchor);
            // The line starts at the box and ends at the leader, and DrawArrowLine puts its first
            // head at the end point, so a count of 1 marks the leader.
            DrawArrowLine(graphics, textColour, scale, a.numArrows > 0 ? 1 : 0,
                Gdiplus::PointF(static_cast<float>(from.X), static_cast<float>(from.Y)), to);
        }
    }
    // The fill follows the leader so that it covers the part inside the box, as with anchor 5,
    // where the leader starts at the centre. Frame and text must follow the fill.
    if (a.isOpaque) {
        Gdiplus::SolidBrush fill{Gdiplus::Color(a.backColor.GetValue())};
        graphics->FillRectangle(&fill, box);
    }
    if (a.hasFrame) {
        QNGraphics::CQNPen frame(a.textColor);
        graphics->DrawRectangle(&frame, box);
    }
    if (!a.text.isEmpty()) {
        Gdiplus::RectF inner = Inset(box, TextMargin(graphics, a.textSize));
        // The same inset LayoutAnnotation allowed for when it sized the box; the extra width is
        // one more screen pixel of room for the text.
        inner.Width += scale;
        DrawTextInRect(graphics, a.text, a.textSize, a.fontName,
            static_cast<uint32_t>(a.textStyle) & (kTextStyleMask | kAlignmentBits), textColour, CQNRect(inner), true);
    }
    if (paintMode == kAnnotationPaintWindow && a.selected)
        DrawAnnotationSelection(graphics, a);
}

// The second position is the start and the leader the end, so one arrowhead sits at the leader and
// two sit at both ends.
void DrawLineAnnotation(Gdiplus::Graphics* graphics, float scale, const ViewFrame& v, int paintMode, TextBoxRec& a)
{
    TextBoxPlacementRec& p = a.placement;
    const Gdiplus::Point leader = ToPixel(v, p.leaderPos), second = ToPixel(v, p.secondPos);
    if (scale == 1) {
        StorePixel(leader, p.leaderPixel);
        StorePixel(second, p.secondPixel);
    }
    DrawArrowLine(graphics, a.textColor.GetValue(), scale, a.numArrows,
        Gdiplus::PointF(static_cast<float>(second.X), static_cast<float>(second.Y)),
        Gdiplus::PointF(static_cast<float>(leader.X), static_cast<float>(leader.Y)));
    if (paintMode == kAnnotationPaintWindow && a.selected)
        DrawAnnotationSelection(graphics, a);
}

void DrawScaleBarAnnotation(Gdiplus::Graphics* graphics, const StructureRec* structure, float scale, const ViewFrame& v,
    int paintMode, TextBoxRec& a)
{
    TextBoxPlacementRec& p = a.placement;
    const Gdiplus::Point leader = ToPixel(v, p.leaderPos), second = ToPixel(v, p.secondPos);
    if (scale == 1) {
        StorePixel(leader, p.leaderPixel);
        StorePixel(second, p.secondPixel);
    }
    // The length for the label comes from the unrounded ends. Taken from the whole-pixel ends used
    // for drawing, the figure would change with the rounding as the view moves.
    const Gdiplus::PointF l = ToPixelF(v, p.leaderPos), s = ToPixelF(v, p.secondPos);
    const QString label = ScaleBarLabel(structure, std::hypot(l.X - s.X, l.Y - s.Y));
    const uint32_t flags = static_cast<uint32_t>(a.textStyle) & kTextStyleMask;
    // The label is measured and drawn with this same size, at least 6, so that the box fits the
    // text.
    const float size = std::max(a.textSize, 6.0f);
    const float margin = TextMargin(graphics, a.textSize);
    Gdiplus::SizeF measured;
    MeasureFormattedText(graphics, label, size, a.fontName, flags | kTextNoWrap, &measured, true);
    const float mx = static_cast<float>(leader.X + second.X) / 2, my = static_cast<float>(leader.Y + second.Y) / 2;
    const Gdiplus::RectF box(mx - measured.Width / 2 - margin, my - measured.Height / 2 - margin,
        measured.Width + 2 * margin, measured.Height + 2 * margin);
    // Unlike a text box, a scale bar gets its size here and not from LayoutAnnotation: the label
    // changes with the plot scale, so the box is measured afresh on each draw and stored whole.
    if (scale == 1) {
        p.boxRect[0] = static_cast<int32_t>(std::floor(box.X));
        p.boxRect[1] = static_cast<int32_t>(std::floor(box.Y));
        p.boxRect[2] = static_cast<int32_t>(box.Width);
        p.boxRect[3] = static_cast<int32_t>(box.Height);
    }
    const Gdiplus::ARGB textColour = a.textColor.GetValue();
    const Gdiplus::GraphicsState state = graphics->Save();
    // The box sits at the middle of the bar, so its area is cut out of the clip and the bar
    // appears to break around the label.
    graphics->ExcludeClip(box);
    DrawArrowLine(graphics, textColour, scale, a.numArrows != 0 ? 2 : 0,
        Gdiplus::PointF(static_cast<float>(second.X), static_cast<float>(second.Y)),
        Gdiplus::PointF(static_cast<float>(leader.X), static_cast<float>(leader.Y)));
    graphics->Restore(state);
    if (a.isOpaque) {
        Gdiplus::SolidBrush fill{Gdiplus::Color(a.backColor.GetValue())};
        graphics->FillRectangle(&fill, box);
    }
    if (a.hasFrame) {
        Gdiplus::Pen frame(Gdiplus::Color(textColour), std::max(1.0f, scale));
        graphics->DrawRectangle(&frame, box);
    }
    Gdiplus::RectF inner = Inset(box, margin);
    inner.Width += scale;
    DrawTextInRect(graphics, label, size, a.fontName, flags | kTextAnchorCenter, textColour, CQNRect(inner), true);
    if (paintMode == kAnnotationPaintWindow && a.selected)
        DrawAnnotationSelection(graphics, a);
}

// Shared by the shadow copies and the real drawing, so that both have the same shape. An unknown
// type draws nothing.
void DrawByType(
    Gdiplus::Graphics* graphics, StructureRec* structure, float scale, const ViewFrame& v, int paintMode, TextBoxRec& a)
{
    switch (a.type) {
    case kTextBoxText:
        DrawTextBoxAnnotation(graphics, scale, v, paintMode, a);
        break;
    case kTextBoxLine:
        DrawLineAnnotation(graphics, scale, v, paintMode, a);
        break;
    case kTextBoxScaleBar:
        DrawScaleBarAnnotation(graphics, structure, scale, v, paintMode, a);
        break;
    default:
        break;
    }
}

// Two copies in translucent black, two and one output pixels down and right. The placement is put back exactly
// as it was, so that redrawing never moves the annotation; the annotation and the graphics come back however the
// drawing ends, an exception included, or a save afterwards would store the shadow's look.
void DrawAnnotationShadow(
    Gdiplus::Graphics* graphics, StructureRec* structure, float scale, const ViewFrame& v, int paintMode, TextBoxRec& a)
{
    const TextBoxPlacementRec placement = a.placement;
    const QNGraphics::CColor text = a.textColor, back = a.backColor;
    const uint8_t selected = a.selected;
    const Gdiplus::CompositingMode compositing = graphics->GetCompositingMode();
    // The guard is set up before the first change to the annotation or the graphics, so an
    // exception from any later step still finds the saved values to put back.
    const auto putBack = qScopeGuard([graphics, &a, &placement, text, back, selected, compositing] {
        a.placement = placement;
        a.textColor = text;
        a.backColor = back;
        a.selected = selected;
        graphics->SetCompositingMode(compositing);
    });
    // A cleared flag keeps the selection frame and its handles out of the shadow.
    a.selected = 0;
    graphics->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    // One screen pixel as a fraction of the view, so the offset grows with the output scale. The
    // caller has made sure that neither side is 0.
    const float dx = scale / v.w, dy = scale / v.h;
    // The values are 76 and 153: the copy further out is the fainter one, and the nearer, darker
    // copy is drawn over it.
    const uint32_t alphas[2] = {static_cast<uint32_t>(0.3 * 255), static_cast<uint32_t>(0.6 * 255)};
    for (int copy = 0; copy < 2; ++copy) {
        // Each copy starts again from the saved placement, because the shift adds to what is there
        // and a draw at scale 1 rewrites the pixel fields.
        a.placement = placement;
        ShiftPositions(a, static_cast<float>(2 - copy) * dx, static_cast<float>(2 - copy) * dy);
        a.textColor = a.backColor = QNGraphics::CColor(alphas[copy] << 24);
        DrawByType(graphics, structure, scale, v, paintMode, a);
    }
}

} // namespace

// The annotation is not const because drawing updates it: the shift into the view stays, and at
// scale 1 the pixel fields are refreshed. Nothing is drawn or changed for a hidden annotation, a
// scale that is not positive or an empty view.
void DrawAnnotation(Gdiplus::Graphics* graphics, StructureRec* structure, float scale, const CQNRect& view,
    int paintMode, TextBoxRec& annotation)
{
    if (!graphics || !structure || !annotation.visible || !(scale > 0))
        return;
    const ViewFrame v = FrameOf(view);
    if (!(v.w > 0) || !(v.h > 0))
        return;
    // This must precede the shadow, which saves the placement and puts it back; both then start
    // from the shifted position.
    KeepAnnotationInView(annotation, v, scale);
    if (annotation.hasShadow)
        DrawAnnotationShadow(graphics, structure, scale, v, paintMode, annotation);
    DrawByType(graphics, structure, scale, v, paintMode, annotation);
}

QString ScaleBarLabel(const StructureRec* structure, float pixels)
{
    // plotScale is in pixels per Angstrom: at 20, a bar of 100 pixels is 5 Angstrom, or 0.5
    // nanometres. Without a usable scale the divisor is 1 and the pixel count itself is shown.
    const float length = pixels / (structure && structure->plotScale > 0 ? structure->plotScale : 1);
    // The bar speaks the unit the ruler and the measurements speak, so a record's 0 labels in Angstrom as they do.
    if (!structure || !structure->display.LengthsInNanometres())
        return FormatString(LoadResString(kScaleBarAngstromText), static_cast<double>(length));
    return FormatString(LoadResString(kScaleBarNanometreText), static_cast<double>(length / 10));
}

// Draws a line with heads at neither end, at the end point (1) or at both ends (2 or more). A
// negative count draws the plain line. The smoothing mode is changed for the drawing and put back
// at the end.
void DrawArrowLine(Gdiplus::Graphics* graphics, Gdiplus::ARGB colour, float scale, int arrowheads,
    const Gdiplus::PointF& from, const Gdiplus::PointF& to)
{
    if (!graphics)
        return;
    const Gdiplus::SmoothingMode saved = graphics->GetSmoothingMode();
    graphics->SetSmoothingMode(ResolutionSmoothing());
    Gdiplus::Pen pen(Gdiplus::Color(colour), scale > 1 ? scale : 1.0f);
    pen.SetLineJoin(Gdiplus::LineJoinMiter);
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    // At scale 1 a head is 12 long and 4.2 to either side of the line, with its back cut in to 8
    // from the tip.
    const float length = 12 * scale, notch = 8 * scale, halfWidth = 0.35f * 12 * scale;
    for (int head = 0; head < std::min(arrowheads, 2); ++head) {
        const Gdiplus::PointF tip = head == 0 ? to : from;
        const Gdiplus::PointF tail = head == 0 ? from : to;
        float ux = tip.X - tail.X, uy = tip.Y - tail.Y;
        const float d = std::hypot(ux, uy);
        if (d > 0) {
            ux /= d;
            uy /= d;
        } else {
            ux = -1; // a line of no length points left
            uy = 0;
        }
        const Gdiplus::PointF base(tip.X - ux * length, tip.Y - uy * length);
        const Gdiplus::PointF notchPoint(tip.X - ux * notch, tip.Y - uy * notch);
        // The corners lie across the line at the base. For a tip at (100, 50) and a tail at (0,
        // 50) they are (88, 54.2) and (88, 45.8), and the notch is (92, 50), which gives a barbed
        // head instead of a triangle.
        const Gdiplus::PointF head4[4] = {tip, {base.X - uy * halfWidth, base.Y + ux * halfWidth}, notchPoint,
            {base.X + uy * halfWidth, base.Y - ux * halfWidth}};
        graphics->DrawLine(&pen, tail, notchPoint);
        graphics->FillPolygon(&brush, head4, 4);
        graphics->DrawPolygon(&pen, head4, 4);
    }
    graphics->DrawLine(&pen, from, to);
    RestoreSmoothingMode(graphics, saved);
}

// Measures the text and sets boxRect and boxCentre from it. With keepBox the old box gives the
// left edge and the width to wrap at, and the point gives just the vertical centre. Without it the
// text is not wrapped and the point places the box in both directions, according to the alignment.
void LayoutAnnotation(
    Gdiplus::Graphics* graphics, const CQNRect& view, const Gdiplus::Point& point, TextBoxRec& annotation, bool keepBox)
{
    if (!graphics)
        return;
    const ViewFrame v = FrameOf(view);
    TextBoxPlacementRec& p = annotation.placement;
    const float margin = TextMargin(graphics, annotation.textSize * CurrentTextLook().outputScale);
    const uint32_t flags = static_cast<uint32_t>(annotation.textStyle) & (kTextStyleMask | kAlignmentBits);
    Gdiplus::SizeF measured;
    float left = 0, top = 0;
    if (keepBox) {
        const Gdiplus::RectF inner
            = Inset(Gdiplus::RectF(static_cast<float>(p.boxRect[0]), static_cast<float>(p.boxRect[1]),
                        static_cast<float>(p.boxRect[2]), static_cast<float>(p.boxRect[3])),
                margin);
        // The height of the whole view is offered, not that of the old box, so the text can grow
        // downwards when it needs more lines.
        const CQNRect layout(Gdiplus::RectF(inner.X, inner.Y, inner.Width, v.h));
        MeasureFormattedText(
            graphics, annotation.text, annotation.textSize, annotation.fontName, flags, &measured, true, &layout);
        left = inner.X;
        top = static_cast<float>(point.Y) - measured.Height / 2;
    } else {
        MeasureFormattedText(
            graphics, annotation.text, annotation.textSize, annotation.fontName, flags | kTextNoWrap, &measured, true);
        // For centred text 50 wide, a margin of 4 and a point at x = 100, left becomes 100 - 4 -
        // 25 = 71; the box then starts at 67 and is 50 + 8 + 1 = 59 wide.
        left = static_cast<float>(point.X) - margin;
        if (flags & kTextAnchorCenter)
            left -= measured.Width / 2;
        else if (flags & kTextAnchorRight)
            left -= measured.Width;
        top = static_cast<float>(point.Y) - margin - measured.Height / 2;
    }
    const float x = left - margin, y = top - margin;
    // The added 1 makes up for the cut to whole numbers below: 50.3 + 8 + 1 is stored as 59, still
    // no less than the 58.3 needed.
    const float w = measured.Width + 2 * margin + 1, h = measured.Height + 2 * margin + 1;
    p.boxRect[0] = static_cast<int32_t>(x);
    p.boxRect[1] = static_cast<int32_t>(y);
    p.boxRect[2] = static_cast<int32_t>(w);
    p.boxRect[3] = static_cast<int32_t>(h);
    // The centre is taken from the whole-pixel box, the reverse of the step in
    // DrawTextBoxAnnotation that works out the corner from the centre. With an empty view the old
    // centre stays.
    if (v.w > 0 && v.h > 0) {
        p.boxCentre[0] = (static_cast<float>(p.boxRect[0]) + static_cast<float>(p.boxRect[2]) / 2 - v.x) / v.w;
        p.boxCentre[1] = (static_cast<float>(p.boxRect[1]) + static_cast<float>(p.boxRect[3]) / 2 - v.y) / v.h;
    }
}

// Lays the box out again and then sets the line ends around it. setLeader gives the leader a new
// default end and so moves the second end too; updateSecond alone keeps the leader and relies on
// leaderPixel being up to date.
void PositionAnnotationLeader(
    Gdiplus::Graphics* graphics, const CQNRect& view, TextBoxRec& annotation, bool setLeader, bool updateSecond)
{
    const ViewFrame v = FrameOf(view);
    if (!graphics || !(v.w > 0) || !(v.h > 0))
        return;
    TextBoxPlacementRec& p = annotation.placement;
    // This comes first because the anchor, the centre and the ends below are all read from the box
    // it writes.
    LayoutAnnotation(graphics, view, ToPixel(v, p.boxCentre), annotation, true);
    const Gdiplus::Rect box = BoxOf(annotation);
    const int cx = box.X + box.Width / 2, cy = box.Y + box.Height / 2;
    if (setLeader) {
        Gdiplus::Point end
            = annotation.lineThrough ? Gdiplus::Point(box.X - 20, cy) : DefaultLeaderEnd(box, annotation.lineAnchor);
        // The check for an empty view above also serves std::clamp, which needs a lower bound no
        // greater than the upper one.
        end.X = std::clamp(end.X, static_cast<int>(v.x), static_cast<int>(v.x + v.w));
        end.Y = std::clamp(end.Y, static_cast<int>(v.y), static_cast<int>(v.y + v.h));
        StorePixel(end, p.leaderPixel);
        p.leaderPos[0] = (static_cast<float>(end.X) - v.x) / v.w;
        p.leaderPos[1] = (static_cast<float>(end.Y) - v.y) / v.h;
    }
    if (setLeader || updateSecond) {
        // The second end mirrors the leader through the centre, which keeps the box at the
        // midpoint a line through it demands. A box from 100 to 160 has its centre at 130, so a
        // leader at 80 puts the second end at 180.
        const Gdiplus::Point second(2 * cx - p.leaderPixel[0], 2 * cy - p.leaderPixel[1]);
        StorePixel(second, p.secondPixel);
        p.secondPos[0] = (static_cast<float>(second.X) - v.x) / v.w;
        p.secondPos[1] = (static_cast<float>(second.Y) - v.y) / v.h;
    }
}

// Turns the labels of the visible selected atoms into text boxes of their own, already selected,
// and returns how many were made. The text, font, size and alignment have to be set before the
// layout, which measures with them.
int LabelSelectedAtoms(Gdiplus::Graphics* graphics, StructureRec* structure, const CQNRect& view)
{
    if (!graphics || !structure || !structure->atoms)
        return 0;
    const DisplaySettingsRec& d = structure->display;
    int added = 0;
    for (int i = 0; i < structure->numAtoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        if (!atom.visible || !atom.selected)
            continue;
        TextBoxRec& a = *AddTextBox(structure);
        a.type = kTextBoxText;
        a.selected = 1;
        a.visible = 1;
        AtomLabelText(structure, i, a.text);
        a.nChars = static_cast<int32_t>(a.text.size());
        a.textColor = d.contrastColor;
        a.textSize = d.fontSize;
        a.fontName = d.fontName;
        // Without alignment bits the layout puts the left end of the text near the point, so the
        // label runs to the right of the atom.
        a.textStyle &= ~static_cast<int32_t>(kAlignmentBits);
        a.hasFrame = a.hasShadow = a.isOpaque = a.hasLine = 0;
        Gdiplus::Point at(atom.pixelX, atom.pixelY);
        if (d.atomLabelPos != kLabelPositionCentre) {
            // Dividing by the root of 2 gives the point on the outline of the atom at 45 degrees,
            // up and to the right: a drawn radius of 20 pixels gives 14.14, rounded up to 15 each
            // way.
            const int r = static_cast<int>(std::ceil(structure->plotScale * AtomDrawRadius(structure, i) / 1.4142135f));
            at.X += r;
            at.Y -= r;
        }
        LayoutAnnotation(graphics, view, at, a, false);
        // The new text box carries the label from here on, so the flag of the atom is cleared and
        // the label does not appear twice.
        atom.labelShown = 0;
        ++added;
    }
    // One message goes out after the loop, however many labels were made, and none when there were
    // none.
    if (added)
        CQNMsgGeneral(QNMsgSelectionChanged, 0, 0, false).Send(CQNMessage::kSync);
    return added;
}

// Returns the front of the list in either case, or null for an empty list, and not necessarily the
// annotation passed in. Other annotations keep their selection.
TextBoxRec* SelectAnnotation(StructureRec* structure, TextBoxRec* annotation, bool select, bool notify, bool toFront)
{
    if (!structure)
        return nullptr;
    auto& list = structure->textBoxes;
    // The pointer is just compared with the addresses in the list, so null or an annotation from
    // elsewhere changes nothing and sends no message.
    const auto it = std::find_if(list.begin(), list.end(), [&](const TextBoxRec& a) { return &a == annotation; });
    if (it != list.end()) {
        it->selected = select ? 1 : 0;
        // A splice relinks the node without copying it, so pointers to the annotation stay valid.
        if (select && toFront && it != list.begin())
            list.splice(list.begin(), list, it);
        if (notify)
            CQNMsgGeneral(QNMsgSelectionChanged, 0, 0, false).Send(CQNMessage::kSync);
    }
    return list.empty() ? nullptr : &list.front();
}

// The handle at the end away from the leader: the second end for lines, scale bars and lines
// through a box, else the anchor point on the box.
Gdiplus::Rect GetAnnotationAnchorHandle(const TextBoxRec& annotation)
{
    const TextBoxPlacementRec& p = annotation.placement;
    if (annotation.type != kTextBoxText || annotation.lineThrough)
        return HandleAt(p.secondPixel[0], p.secondPixel[1]);
    const Gdiplus::Point point = AnchorPoint(BoxOf(annotation), annotation.lineAnchor);
    return HandleAt(point.X, point.Y);
}

// The order is the top row from left to right, the left and right middles, then the bottom row.
std::array<Gdiplus::Rect, 8> GetAnnotationResizeHandles(const TextBoxRec& annotation)
{
    const Gdiplus::Rect b = BoxOf(annotation);
    const int midX = (2 * b.X + b.Width) / 2, midY = (2 * b.Y + b.Height) / 2;
    const int right = b.X + b.Width, bottom = b.Y + b.Height;
    return {HandleAt(b.X, b.Y), HandleAt(midX, b.Y), HandleAt(right, b.Y), HandleAt(b.X, midY), HandleAt(right, midY),
        HandleAt(b.X, bottom), HandleAt(midX, bottom), HandleAt(right, bottom)};
}

// Works on the pixels stored by the last layout or screen draw. The cursor is written just when
// something is hit, so the caller's value survives a miss.
bool HitTestAnnotations(const StructureRec* structure, const Gdiplus::Point& point, int& cursor)
{
    if (!structure)
        return false;
    auto contains = [&](const Gdiplus::Rect& r) {
        return point.X >= r.X && point.X < r.X + r.Width && point.Y >= r.Y && point.Y < r.Y + r.Height;
    };
    bool hit = false;
    for (const TextBoxRec& a : structure->textBoxes) {
        if (!a.selected || !a.visible)
            continue;
        if (a.type == kTextBoxText) {
            const Gdiplus::Rect box = BoxOf(a);
            const Gdiplus::Rect band(
                box.X - kHandleHalf, box.Y - kHandleHalf, box.Width + 2 * kHandleHalf, box.Height + 2 * kHandleHalf);
            // The band reaches out as far as the handles do, so a point outside it can skip them.
            // Handles are tried before the frame because they overlap it.
            if (contains(band)) {
                for (const Gdiplus::Rect& square : GetAnnotationResizeHandles(a))
                    if (contains(square)) {
                        cursor = kCursorAnnotationHandle;
                        return true;
                    }
                // Just the 3-pixel ring outside the box counts as the frame. A point inside the
                // box falls through to the leader test, since a leader can start or end there.
                if (!contains(box)) {
                    cursor = kCursorAnnotationFrame;
                    return true;
                }
            }
        }
        if (a.hasLine
            && (contains(GetAnnotationAnchorHandle(a))
                || contains(HandleAt(a.placement.leaderPixel[0], a.placement.leaderPixel[1])))) {
            cursor = kCursorAnnotationHandle;
            // The search goes on after a leader hit, so the frame or a handle of a later text box
            // can still take the cursor.
            hit = true;
        }
    }
    return hit;
}

// Takes the move in pixels and the size of the view: 40 pixels in a width of 800 add 0.05. Nothing
// is limited here; DrawAnnotation brings a note that has left the view back in.
void MoveSelectedAnnotations(StructureRec* structure, float dx, float dy, int width, int height)
{
    if (!structure || width <= 0 || height <= 0)
        return;
    for (TextBoxRec& a : structure->textBoxes)
        if (a.selected)
            ShiftPositions(a, dx / static_cast<float>(width), dy / static_cast<float>(height));
}

// Destroys the removed annotations, so pointers to them must not be used afterwards; those to the
// remaining ones stay valid. The result tells whether anything was removed.
bool DeleteSelectedAnnotations(StructureRec* structure)
{
    if (!structure)
        return false;
    const size_t before = structure->textBoxes.size();
    structure->textBoxes.remove_if([](const TextBoxRec& a) { return a.selected != 0; });
    return structure->textBoxes.size() != before;
}

bool DuplicateSelectedAnnotations(StructureRec* structure, int width, int height)
{
    if (!structure)
        return false;
    std::list<TextBoxRec> copies;
    for (TextBoxRec& a : structure->textBoxes)
        if (a.selected) {
            // The copy is taken before the flag is cleared, so the copies end up selected and the
            // originals do not.
            copies.push_back(a);
            a.selected = 0;
        }
    if (copies.empty())
        return false;
    // The copies are collected in their own list so that the loop does not meet them; they then go
    // to the front in their old order.
    structure->textBoxes.splice(structure->textBoxes.begin(), copies);
    MoveSelectedAnnotations(structure, 0, 0, width, height);
    return true;
}

// Shrinks the annotations to half size when the display changes to side-by-side stereo and
// enlarges them again when it changes back.
void RescaleAnnotationsForStereo(StructureRec* structure)
{
    if (!structure)
        return;
    const bool sideBySide = ShowsSideBySideStereo(structure->display);
    // The stored flag tells which layout the sizes fit. Without this test a second call in the
    // same mode would halve or double them again.
    if (sideBySide == (structure->annotationsSideBySide != 0))
        return;
    for (TextBoxRec& a : structure->textBoxes) {
        TextBoxPlacementRec& p = a.placement;
        if (sideBySide) {
            a.textSize /= 2;
            p.boxRect[2] /= 2;
            p.boxRect[3] /= 2;
            // Heights are pressed into the middle half of the view: 0 becomes 0.25, 0.5 stays and
            // 1 becomes 0.75. The horizontal fractions are unchanged.
            for (float* pos : {p.boxCentre, p.leaderPos, p.secondPos})
                pos[1] = pos[1] / 2 + 0.25f;
        } else {
            // The way back is exact for the positions within that middle half; one moved out of it
            // meanwhile is stopped at the edge, as 0.8 would give 1.1 and becomes 1. Box sizes are
            // whole numbers, so 101 comes back as 100.
            a.textSize *= 2;
            p.boxRect[2] *= 2;
            p.boxRect[3] *= 2;
            for (float* pos : {p.boxCentre, p.leaderPos, p.secondPos})
                pos[1] = std::clamp(2 * pos[1] - 0.5f, 0.0f, 1.0f);
        }
    }
    structure->annotationsSideBySide = sideBySide ? 1 : 0;
}
