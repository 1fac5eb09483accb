/*
 * Strokes a straight line between two whole-pixel points through one shared routine, which the
 * solid and dotted entry points call with a flag.
 */
#include "render/line_helpers.h"

#include "render/drawing_quality.h"

namespace {

void DrawLine(const Gdiplus::Point& end, Gdiplus::ARGB colour, float width, Gdiplus::Graphics* graphics,
    const Gdiplus::Point& start, bool dotted)
{
    if (!graphics)
        return;
    Gdiplus::Pen pen(Gdiplus::Color(colour), width, Gdiplus::UnitWorld);
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    if (dotted) {
        pen.SetDashStyle(Gdiplus::DashStyleDot);
        pen.SetDashCap(Gdiplus::DashCapRound);
    }
    // Source-over blending lets a colour with partial alpha show what lies beneath it. The modes
    // change only after the null check, for this one stroke.
    CDrawingModes modes(graphics, ScreenQualitySmoothing(), Gdiplus::CompositingModeSourceOver);
    graphics->DrawLine(&pen, start, end);
}

} // namespace

void DrawSolidLine(const Gdiplus::Point& end, Gdiplus::ARGB colour, float width, Gdiplus::Graphics* graphics,
    const Gdiplus::Point& start)
{
    DrawLine(end, colour, width, graphics, start, false);
}

void DrawDashedLine(const Gdiplus::Point& end, Gdiplus::ARGB colour, float width, Gdiplus::Graphics* graphics,
    const Gdiplus::Point& start)
{
    DrawLine(end, colour, width, graphics, start, true);
}
