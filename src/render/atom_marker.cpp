/*
 * Draws translucent marker discs over atoms. DrawAtomMarker works out the rectangle from the given
 * size or the atom's sprite, looks up the element symbol and hands both to DrawMarkerDisc, which
 * paints fill, ring and text in that order. DrawMarkerDisc also takes a ready rectangle from other
 * callers, and it saves and restores the graphics state round its changes of smoothing and
 * compositing.
 */
#include "render/atom_marker.h"

#include "core/qn_point.h"
#include "core/qn_rect.h"
#include "core_ui/dpi_conversions.h"
#include "model/structure_rec.h"
#include "render/drawing_quality.h"
#include "render/formatted_text.h"
#include "render/output_scale.h"

#include <algorithm>
#include <cmath>

namespace {

// Alphas out of 255: fill and text cover about 73 percent, a single halo stroke about 35 percent.
constexpr Gdiplus::ARGB kMarkerAlpha = 187;
constexpr Gdiplus::ARGB kHaloAlpha = 89;
// Text is shown only in discs higher than this, in points.
constexpr float kMinTextHeight = 9;

Gdiplus::ARGB MarkerWithAlpha(Gdiplus::ARGB colour, Gdiplus::ARGB alpha)
{
    // The colour's own alpha is dropped, not multiplied in.
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}

} // namespace

void DrawAtomMarker(Gdiplus::Graphics* graphics, const StructureRec* structure, int atom, int halfSize,
    Gdiplus::ARGB outline, Gdiplus::ARGB fill, bool showElement, Gdiplus::ARGB textColour)
{
    if (!graphics || !structure || !structure->atoms || atom < 0 || atom >= structure->numAtoms)
        return;
    const AtomRec& a = structure->atoms[atom];
    int width = 2 * halfSize, height = 2 * halfSize;
    if (halfSize < 1) {
        width = height = 0;
        if (structure->spheres && a.sphere >= 0 && a.sphere < structure->numSpheres) {
            width = structure->spheres[a.sphere].atomRect[2];
            height = structure->spheres[a.sphere].atomRect[3];
        }
        if (structure->display.usePerspective) {
            const float distance = structure->display.viewDistance;
            // An atom at the front keeps its full size. With a viewing distance of 100, one lying
            // 100 behind the front gets 100 / 200, half of it. The result is checked and limited
            // before the cast, because converting a float outside the range of int is undefined.
            const float side = static_cast<float>(width) * distance / (structure->frontZ - a.view[2] + distance);
            width = height = std::isfinite(side) ? static_cast<int>(std::clamp(side, 0.0f, 1.0e6f)) : 0;
        }
    }
    const Gdiplus::Rect rect(a.pixelX - width / 2, a.pixelY - height / 2, width, height);
    QString label;
    if (showElement && structure->sites && a.site >= 0 && a.site < structure->numSites)
        label = structure->sites[a.site].elements[0].GetSymbol().trimmed();
    DrawMarkerDisc(rect, graphics, outline, true, fill, showElement, textColour, label, false);
}

void DrawMarkerDisc(const Gdiplus::Rect& rect, Gdiplus::Graphics* graphics, Gdiplus::ARGB outline, bool fill,
    Gdiplus::ARGB fillColour, bool text, Gdiplus::ARGB textColour, const QString& label, bool halo)
{
    if (!graphics)
        return;
    const float ratio = PlotToScreenScale();
    const Gdiplus::GraphicsState state = graphics->Save();
    graphics->SetSmoothingMode(ResolutionSmoothing());
    graphics->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    const Gdiplus::ARGB opaque = MarkerWithAlpha(outline, 255);
    if (rect.Width < 3) {
        Gdiplus::SolidBrush brush{Gdiplus::Color(opaque)};
        graphics->FillRectangle(&brush, rect);
        graphics->Restore(state);
        return;
    }
    Gdiplus::RectF box(static_cast<float>(rect.X), static_cast<float>(rect.Y), static_cast<float>(rect.Width) - 1,
        static_cast<float>(rect.Height) - 1);
    if (fill) {
        Gdiplus::SolidBrush brush{Gdiplus::Color(MarkerWithAlpha(fillColour, kMarkerAlpha))};
        graphics->FillEllipse(&brush, Gdiplus::Rect(rect.X - 1, rect.Y - 1, rect.Width + 2, rect.Height + 2));
    }
    if (halo) {
        // The box grows by the ring's width and the pen is inset, so the ring fills just the band
        // outside the original box and leaves the atom's edge uncovered.
        const float w = 2 * ratio;
        box = Gdiplus::RectF(box.X - w, box.Y - w, box.Width + 2 * w, box.Height + 2 * w);
        Gdiplus::Pen pen(Gdiplus::Color(opaque), w, Gdiplus::UnitWorld);
        pen.SetAlignment(Gdiplus::PenAlignmentInset);
        graphics->DrawEllipse(&pen, box);
        graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        const int k = std::clamp(rect.Width / 3, 1, 8);
        pen.SetColor(Gdiplus::Color(MarkerWithAlpha(outline, kHaloAlpha)));
        // The strokes share their outer edge and get thinner, so their alphas add up outwards. A
        // disc 12 pixels wide takes 4 strokes, of widths 4, 3, 2 and 1 times `ratio`: four layers
        // at the outer edge, one at the innermost.
        for (int i = 0; i < k; ++i) {
            pen.SetWidth(ratio * static_cast<float>(k - i));
            graphics->DrawEllipse(&pen, box);
        }
    }
    if (text && !label.isEmpty()) {
        CQNPoint points;
        PixelsToPointsForGraphics(points, graphics, CQNPoint(0, box.Height));
        // The height includes the ring when there is one. The text takes half of it, so a disc 20
        // points high gets 10-point text.
        const float heightPoints = points.GetFloatY();
        if (heightPoints > kMinTextHeight)
            DrawTextInRect(graphics, label, heightPoints * 0.5f, QStringLiteral("Arial"),
                kTextAnchorCenter | kTextAnchorMiddle, MarkerWithAlpha(textColour, kMarkerAlpha), CQNRect(box), false);
    }
    graphics->Restore(state);
}
