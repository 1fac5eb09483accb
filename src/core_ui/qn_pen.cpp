/*
 * Builds pens whose width is scaled by PlotRes() / ScreenRes() once, at construction; a later
 * change of either resolution leaves an existing pen as it was.
 */
#include "core_ui/qn_pen.h"

#include "core/drawing_resolution.h"
#include "platform_ui/gdiplus/brush.h"

namespace QNGraphics {

namespace {

Gdiplus::Color ToGdiplus(const CColor& colour)
{
    return Gdiplus::Color(colour.GetValue());
}

} // namespace

float CQNPen::ScaledWidth(float pixels)
{
    // With 96 for the screen and 600 for the plot, 2 pixels become 600 * 2 / 96 = 12.5; the casts
    // keep that fraction.
    return static_cast<float>(PlotRes()) * pixels / static_cast<float>(ScreenRes());
}

CQNPen::CQNPen(const CColor& colour)
    : Pen(ToGdiplus(colour), static_cast<float>(PlotRes()) / static_cast<float>(ScreenRes()), Gdiplus::UnitWorld)
{
    SetAlignment(Gdiplus::PenAlignmentInset);
}

CQNPen::CQNPen(float width, const CColor& colour, bool scale)
    : Pen(ToGdiplus(colour), scale ? ScaledWidth(width) : width, Gdiplus::UnitWorld)
{
    SetAlignment(Gdiplus::PenAlignmentInset);
}

CQNPen::CQNPen(const CColor& colour, int width)
    : Pen(ToGdiplus(colour), ScaledWidth(static_cast<float>(width)), Gdiplus::UnitWorld)
{
    SetAlignment(Gdiplus::PenAlignmentInset);
}

CQNPen::~CQNPen() = default;

Gdiplus::Status CQNPen::SetOpacity(float opacity)
{
    Gdiplus::Color current(Gdiplus::Color::Black);
    const Gdiplus::Brush* brush = GetBrush();
    if ((brush && brush->GetType() != Gdiplus::BrushTypeSolidColor) || GetColor(&current) != Gdiplus::Ok)
        current = Gdiplus::Color(Gdiplus::Color::Black);
    // An opacity of 0.5 gives int(127.5) = 127. Values above 1 wrap: 1.01 gives 257, which the
    // mask turns into 1, almost transparent.
    const auto alpha = static_cast<uint32_t>(static_cast<int>(255.0f * opacity)) & 0xFFu;
    return SetColor(Gdiplus::Color((current.GetValue() & 0x00FFFFFFu) | (alpha << 24)));
}

} // namespace QNGraphics
