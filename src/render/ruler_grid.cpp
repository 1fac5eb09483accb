/*
 * Draws the ruler grid as full-length lines at growing offsets from an origin. DrawRulerGrid only
 * looks up colour and origin, with a grey, centred grid when there are no preferences;
 * DrawRulerGridWith does the drawing.
 */
#include "render/ruler_grid.h"

#include "platform_ui/gdiplus/gdiplus.h"
#include "prefs/preferences.h"
#include "render/output_scale.h"

#include <cmath>

namespace {

constexpr Gdiplus::ARGB kMajorAlpha = 153; // 0.6 of 255
constexpr Gdiplus::ARGB kMinorAlpha = 76; // 0.3

// Replaces the colour's own alpha: 0xFFBBBBBB with 153 gives 0x99BBBBBB.
Gdiplus::Color WithAlpha(Gdiplus::ARGB colour, Gdiplus::ARGB alpha)
{
    return Gdiplus::Color((colour & 0x00FFFFFFu) | (alpha << 24));
}

} // namespace

void DrawRulerGrid(Gdiplus::Graphics* graphics, int subdivisions, float step, const CQNRect& view)
{
    const CPreferences* preferences = g_pPreferences;
    const Gdiplus::ARGB colour = preferences ? preferences->GridColor.Get().GetValue() : 0xFFBBBBBBu;
    const bool centred = preferences ? preferences->DrawCenteredRuler.Get() : true;
    DrawRulerGridWith(graphics, subdivisions, step, view, colour, centred);
}

void DrawRulerGridWith(
    Gdiplus::Graphics* graphics, int subdivisions, float step, const CQNRect& view, Gdiplus::ARGB colour, bool centred)
{
    // Written as !(step > 0) so that a NaN step is refused too; the loop below would never end
    // with one.
    if (!graphics || !(step > 0) || subdivisions < 1)
        return;
    const float ratio = PlotToScreenScale();
    Gdiplus::Pen pen(Gdiplus::Color(colour), ratio, Gdiplus::UnitWorld);
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    const float major = ratio * step;
    // With a ratio of 1, a step of 50 and 5 subdivisions, lines fall every 10 units and each fifth
    // one is major.
    const float minor = major / static_cast<float>(subdivisions);
    const Gdiplus::RectF& r = view.FloatForm();
    const float left = r.X, top = r.Y, right = r.X + r.Width, bottom = r.Y + r.Height;
    float ox = left, oy = top;
    if (centred) {
        ox = left + r.Width / 2;
        oy = top + r.Height / 2;
        pen.SetColor(WithAlpha(colour, kMajorAlpha));
        graphics->DrawLine(&pen, ox, top, ox, bottom);
        graphics->DrawLine(&pen, left, oy, right, oy);
    }
    // Offsets are whole multiples of the minor step, so that rounding does not drift along the view.
    for (long k = 1;; ++k) {
        const float e = minor * static_cast<float>(k);
        // Stops once both axes are past their far edge, so the longer one decides. In centred mode
        // this covers the mirrored lines too, as the origin lies midway.
        if (ox + e > right && oy + e > bottom)
            break;
        pen.SetColor(WithAlpha(colour, k % subdivisions == 0 ? kMajorAlpha : kMinorAlpha));
        graphics->DrawLine(&pen, ox + e, top, ox + e, bottom);
        graphics->DrawLine(&pen, left, oy + e, right, oy + e);
        if (centred) {
            graphics->DrawLine(&pen, ox - e, top, ox - e, bottom);
            graphics->DrawLine(&pen, left, oy - e, right, oy - e);
        }
    }
}
