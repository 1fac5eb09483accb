/*
 * Computes how depth changes an item's colour and paints small round markers through GDI+. The
 * first function fades far colours toward the background and turns near ones translucent,
 * returning results only through the pointers that are not null. The second scales its halo by
 * plot over screen resolution, and restores the caller's graphics state on both ways out. The two
 * share no state.
 */
#include "render/pending_standins.h"

#include <algorithm>

#include "core/drawing_resolution.h"

using namespace Gdiplus;

namespace pending {

void ApplyDepthCueing(const StructureRec* structure, ARGB* colourOut, float d, float* opacityOut, ARGB colourIn)
{
    const DisplaySettingsRec& s = structure->display;
    const DepthCueRec& ramp = s.depthCue;
    ARGB colour = colourIn | 0xFF000000u;
    float factor = 1;
    if (s.useDepthCueing) {
        d = std::clamp(d, 0.0f, 1.0f);
        if (d < ramp.depthPlateauLower) {
            // Far colours stay opaque: the fade is mixed into the channels, so the opacity factor
            // remains 1 here.
            const float l = float(int(255 * ramp.depthOpacityLower)) / 255;
            const QNGraphics::CColor back = s.backColor;
            const float m = float(back.GetA()) / 255 * (1 - l);
            auto channel = [&](int shift, float w) {
                const float c = float((colourIn >> shift) & 0xFF) / 255;
                const float faded = std::min(1.0f, c * l + float((back.GetValue() >> shift) & 0xFF) / 255 * m);
                return uint32_t(std::clamp(int(255 * (c * w + faded * (1 - w))), 0, 255)) << shift;
            };
            float w = 0;
            // The weight w runs from 0 at the base to 1 at the plateau: with base 0.2, plateau 0.4
            // and d 0.3 it is 127/255. The second test prevents division by a zero-width ramp.
            if (d >= ramp.depthBaseLower && ramp.depthPlateauLower > ramp.depthBaseLower)
                w = float(int(255
                        * std::clamp(
                            (d - ramp.depthBaseLower) / (ramp.depthPlateauLower - ramp.depthBaseLower), 0.0f, 1.0f)))
                    / 255;
            colour = 0xFF000000u | channel(16, w) | channel(8, w) | channel(0, w);
        } else if (d > ramp.depthPlateauUpper) {
            // A ramp with no width jumps straight to the full effect instead of dividing by zero.
            if (d > ramp.depthBaseUpper || !(ramp.depthBaseUpper > ramp.depthPlateauUpper)) {
                factor = ramp.depthOpacityUpper;
            } else {
                const float l = std::clamp(
                    (d - ramp.depthPlateauUpper) / (ramp.depthBaseUpper - ramp.depthPlateauUpper), 0.0f, 1.0f);
                factor = ramp.depthOpacityUpper * l + (1 - l);
            }
            // The incoming alpha is replaced, not multiplied, by the factor.
            colour = (colourIn & 0x00FFFFFFu) | (uint32_t(std::clamp(int(255 * factor), 0, 255)) << 24);
        }
    }
    if (colourOut)
        *colourOut = colour;
    if (opacityOut)
        *opacityOut = factor;
}

void DrawMarkerDisc(const Rect& rect, Graphics* graphics, ARGB outline, bool fill, ARGB fillColour, bool, ARGB,
    const QString&, bool halo)
{
    const float ratio = gScreenRes > 0 ? float(gPlotRes) / float(gScreenRes) : 1.0f;
    const GraphicsState saved = graphics->Save();
    graphics->SetSmoothingMode(gPlotRes < 300 ? SmoothingModeHighQuality : SmoothingModeNone);
    graphics->SetCompositingMode(CompositingModeSourceOver);
    const ARGB mark = outline | 0xFF000000u;
    // Too small for an ellipse, so a plain square stands for the marker, without fill or halo.
    if (rect.Width < 3) {
        SolidBrush brush{Color(mark)};
        graphics->FillRectangle(&brush, rect);
        graphics->Restore(saved);
        return;
    }
    RectF box(float(rect.X), float(rect.Y), float(rect.Width) - 1, float(rect.Height) - 1);
    if (fill) {
        SolidBrush brush{Color((fillColour & 0x00FFFFFFu) | 0xBB000000u)};
        graphics->FillEllipse(&brush, RectF(box.X - 1, box.Y - 1, box.Width + 2, box.Height + 2));
    }
    if (halo) {
        const float w = 2 * ratio;
        box.Inflate(w, w);
        Pen ring{Color(mark), w};
        graphics->DrawEllipse(&ring, box);
        graphics->SetSmoothingMode(SmoothingModeHighQuality);
        // Strokes share one centre line and narrow from k to 1, so opacity builds up toward the
        // middle. At ratio 1, a rectangle 11 wide gives an inflated box of 14 and k = 4.
        const int k = std::clamp(int(box.Width) / 3, 1, 8);
        for (int i = 0; i < k; ++i) {
            Pen soft{Color((mark & 0x00FFFFFFu) | 0x59000000u), ratio * float(k - i)};
            graphics->DrawEllipse(&soft, box);
        }
    }
    graphics->Restore(saved);
}

} // namespace pending
