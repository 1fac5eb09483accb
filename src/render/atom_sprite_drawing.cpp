/*
 * Draws an atom, or the cloud round it, from the bitmap prepared for its sphere. DrawAtomSprite
 * finds the place and the opacity, tries a direct pixel copy, falls back to painting through a
 * clip region, and marks a selected atom last. DrawCloudSprite follows the same path with
 * compositing chosen by the surface type. Both place the bitmap with Destination and share
 * DrawCached, which renews the cached bitmaps kept in the sphere records. AtomDrawRadius tells
 * other drawers how large an atom appears.
 */
#include "render/atom_sprite_drawing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "core/drawing_resolution.h"
#include "model/model_style.h"
#include "prefs/pref_types.h"
#include "render/atom_marker.h"
#include "render/atom_styles.h"
#include "render/depth_cueing.h"
#include "render/drawing_quality.h"
#include "render/render_context.h"
#include "render/shapes.h"
#include "render/sprite_blit.h"
#include "render/sprite_cache.h"
#include "render/visible_disc.h"

namespace {

constexpr Gdiplus::ARGB kRedMark = 0xFFFF0000;
constexpr Gdiplus::ARGB kYellowMark = 0xFFFFFF00;

AtomSphereRec* SphereOfAtom(StructureRec* structure, int atom)
{
    // The atom's index and its sphere index are both checked, so callers need to test just for
    // null.
    if (!structure || atom < 0 || atom >= structure->numAtoms || !structure->atoms || !structure->spheres)
        return nullptr;
    const int sphere = structure->atoms[atom].sphere;
    return sphere >= 0 && sphere < structure->numSpheres ? &structure->spheres[sphere] : nullptr;
}

// Where a sprite of side `side` lands: unscaled about the atom's pixel, or scaled by perspective.
Gdiplus::Rect Destination(const StructureRec* structure, const AtomRec& atom, int width, int height)
{
    const DisplaySettingsRec& d = structure->display;
    if (!d.usePerspective)
        return Gdiplus::Rect(atom.pixelX - width / 2, atom.pixelY - height / 2, width, height);
    // The factor is 1 at the front and falls with depth: with a viewing distance of 50, an atom 50
    // behind the front gets 50 / 100, and a sprite 40 wide becomes 20. The scaled result is a
    // square made from the width alone.
    const float scale = d.viewDistance / (structure->frontZ - atom.view[2] + d.viewDistance);
    const float side = float(width) * scale;
    const int c = std::isfinite(side) ? int(std::clamp(side, 0.0f, 1.0e6f)) : 0;
    return Gdiplus::Rect(atom.pixelX - c / 2, atom.pixelY - c / 2, c, c);
}

// The lower ramp's opacity at depth t (below its plateau).
float LowerRampOpacity(const DepthCueRec& ramp, float t)
{
    // A plateau that does not lie above the base would make the division below fail, so the lowest
    // opacity is returned for it too. Otherwise the ramp is linear: base 0.2, plateau 0.6 and
    // lowest opacity 0.4 give 0.4 + 0.2 * 0.6 / 0.4 = 0.7 at depth 0.4.
    if (t < ramp.depthBaseLower || !(ramp.depthPlateauLower > ramp.depthBaseLower))
        return ramp.depthOpacityLower;
    return std::min(1.0f,
        ramp.depthOpacityLower
            + (t - ramp.depthBaseLower) * (1 - ramp.depthOpacityLower)
                / (ramp.depthPlateauLower - ramp.depthBaseLower));
}

Gdiplus::ImageAttributes ColourScale(float r, float g, float b, float a)
{
    // An identity matrix with the factors on its diagonal multiplies each channel by itself alone,
    // without mixing or offset.
    Gdiplus::ColorMatrix m = {};
    for (int i = 0; i < 5; ++i)
        m.m[i][i] = 1;
    m.m[0][0] = r;
    m.m[1][1] = g;
    m.m[2][2] = b;
    m.m[3][3] = a;
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&m);
    return attributes;
}

// Draws a sphere's cached bitmap, making it first when missing; one retry with a new cached bitmap, then the
// cache entry is cleared and false returned so that the caller draws the plain image. The bands of a frame may
// meet the same sphere at once: the entry is only read and replaced under a lock.
bool DrawCached(
    Gdiplus::Graphics* graphics, SpriteCacheHandle& cache, Gdiplus::Bitmap* bitmap, const Gdiplus::Rect& destination)
{
    // One lock serves the entries of all spheres. It is held while an entry is read or replaced,
    // not during the drawing.
    static std::mutex entries;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SpriteCacheHandle held;
        {
            const std::lock_guard lock(entries);
            // The second attempt replaces the entry even if it is filled: a cached bitmap is tied
            // to the device format it was made for, and drawing it fails once that format has
            // changed.
            if (!SpriteCachedBitmap(cache) || attempt > 0)
                cache = std::make_shared<CSpriteCachedBitmap>(new Gdiplus::CachedBitmap(bitmap, graphics));
            // This second reference keeps the bitmap alive while it is drawn outside the lock,
            // even if another band replaces the entry meanwhile.
            held = cache;
        }
        if (graphics->DrawCachedBitmap(SpriteCachedBitmap(held), destination.X, destination.Y) == Gdiplus::Ok)
            return true;
        // Reading the status also resets it, so that this failure is not taken for one of a later
        // call.
        graphics->GetLastStatus();
    }
    const std::lock_guard lock(entries);
    cache.reset();
    return false;
}

// The part of a sprite of side `side` drawn at `destination` (scaled to it) that can show within the graphics'
// visible clip, in sprite pixels: a margin beyond it for the scaling filter, its corner on a multiple of 8 so
// that patterns laid from the bitmap's corner keep their phase. At least one pixel.
QRect SpriteWindowOnPicture(Gdiplus::Graphics* graphics, const Gdiplus::Rect& destination, int side)
{
    Gdiplus::RectF visible;
    if (graphics->GetVisibleClipBounds(&visible) != Gdiplus::Ok || destination.Width <= 0) {
        graphics->GetLastStatus();
        return QRect(0, 0, 1, 1);
    }
    const double scale = double(side) / double(destination.Width);
    // `scale` counts sprite pixels per picture pixel. At 1 no filter reads neighbouring pixels and
    // no margin is needed; at 2.5 the margin is 3 + 2 = 5.
    const int margin = scale == 1.0 ? 0 : int(std::ceil(scale)) + 2;
    const double left = (std::floor(double(visible.X)) - destination.X) * scale - margin;
    const double top = (std::floor(double(visible.Y)) - destination.Y) * scale - margin;
    const double right = (std::ceil(double(visible.X) + visible.Width) - destination.X) * scale + margin;
    const double bottom = (std::ceil(double(visible.Y) + visible.Height) - destination.Y) * scale + margin;
    auto clamp = [side](double v) { return int(std::clamp(v, 0.0, double(side))); };
    // Clamping comes first, so the rounding to multiples of 8 works on numbers from 0 up: 21
    // becomes 16.
    const int x0 = clamp(left) / 8 * 8, y0 = clamp(top) / 8 * 8;
    const int x1 = clamp(right), y1 = clamp(bottom);
    // A sprite wholly outside the picture gives an empty window. One pixel is returned instead,
    // kept inside the sprite, because a bitmap cannot have zero width.
    if (x1 <= x0 || y1 <= y0)
        return QRect(std::min(x0, side - 1), std::min(y0, side - 1), 1, 1);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

Gdiplus::ARGB MarkColour(Gdiplus::ARGB atomColour)
{
    const Gdiplus::Color c(atomColour);
    // Yellow would not show on a yellow atom, which therefore gets the red mark. The limits are
    // 191.25 for red and green and 127.5 for blue, so (255, 255, 48) counts as yellowish and white
    // does not.
    const bool yellowish = c.GetR() > 0.75f * 255 && c.GetG() > 0.75f * 255 && c.GetB() < 0.5f * 255;
    return yellowish ? kRedMark : kYellowMark;
}

} // namespace

void DrawAtomSprite(
    Gdiplus::Graphics* graphics, StructureRec* structure, float depth, int atom, const CVisibleDisc* clip)
{
    AtomSphereRec* sphere = SphereOfAtom(structure, atom);
    if (!sphere || sphere->style == 0)
        return;
    const CSpriteBitmap* entry = SpriteEntry(sphere->offAtom);
    if (!entry || !(entry->Get() || entry->IsWindowed()))
        return;
    const AtomRec& a = structure->atoms[atom];
    const DisplaySettingsRec& d = structure->display;
    const Gdiplus::Rect whole(sphere->atomRect[0], sphere->atomRect[1], sphere->atomRect[2], sphere->atomRect[3]);
    const Gdiplus::Rect destination = Destination(structure, a, whole.Width, whole.Height);
    const bool perspective = d.usePerspective;

    // A sprite kept as a way to shade it is shaded here for the part of it that meets the picture; `origin` is
    // where the bitmap drawn lies in the whole sprite, `placed` where that bitmap lands.
    std::unique_ptr<Gdiplus::Bitmap> windowed;
    Gdiplus::Bitmap* sprite = entry->Get();
    QPoint origin(0, 0);
    Gdiplus::Rect source = whole;
    Gdiplus::RectF placed = destination.ToRectF();
    if (!sprite) {
        const QRect window = SpriteWindowOnPicture(graphics, destination, whole.Width);
        // If shading throws, this atom is left out and the rest of the picture goes on.
        try {
            windowed = entry->ShadeWindow(window, graphics);
        } catch (...) {
            return;
        }
        sprite = windowed.get();
        if (!sprite)
            return;
        origin = window.topLeft();
        source = Gdiplus::Rect(0, 0, window.width(), window.height());
        // The window has to land where the same part of the whole sprite would. At a scale of 0.5,
        // a window that begins at sprite pixel 16 is placed 8 pixels into the destination, and
        // fractions are kept so that no seam or shift appears.
        const float scale = whole.Width > 0 ? float(destination.Width) / float(whole.Width) : 1.0f;
        placed = Gdiplus::RectF(float(destination.X) + float(origin.x()) * scale,
            float(destination.Y) + float(origin.y()) * scale, float(window.width()) * scale,
            float(window.height()) * scale);
    }

    // Opacity: the lower ramp fades towards the background colour, the upper ramp towards transparency.
    const bool cueing = d.useDepthCueing;
    const DepthCueRec& ramp = d.depthCue;
    float alpha = 1;
    bool fillBackground = false;
    bool lowerRamp = false;
    if (cueing && depth < ramp.depthPlateauLower) {
        lowerRamp = true;
        const float opacity = LowerRampOpacity(ramp, depth);
        // Style 13 takes half the opacity and lets what lies behind show through. The other styles
        // are laid on a fill of the background colour, so that fading leads to that colour and not
        // to the atoms behind.
        if (sphere->style == 13) {
            alpha = opacity * 0.5f;
        } else {
            fillBackground = true;
            alpha = opacity;
        }
    } else {
        // Between the two plateaus the factor stays 1. Above the upper one, the null colour
        // argument asks ApplyDepthCueing for the opacity alone.
        float factor = 1;
        if (cueing && depth > ramp.depthPlateauUpper)
            ApplyDepthCueing(structure, nullptr, depth, &factor, sphere->color.GetValue());
        alpha = sphere->style == 13 ? factor * 0.5f : std::min(factor, 1.0f);
    }
    // Plain copying is right only when nothing below may show through, so fading and style 13 rule
    // it out.
    const bool copy = !lowerRamp && sphere->style != 13 && alpha >= 1;

    // The common case, an opaque unscaled sprite, is copied row by row without building a clip region.
    bool drawn = false;
    // If the copy reports false, `drawn` stays false and the painter path below draws the atom
    // instead.
    if (copy && !perspective && CurrentRenderContext().paths.fastSpriteBlit) {
        const QImage& pixels = std::as_const(*sprite).Pixels();
        if (clip)
            drawn = BlitSpriteVisible(graphics, pixels, *clip, destination.X + origin.x(), destination.Y + origin.y());
        else if (const CSpriteRegion* disc = SpriteDisc(sphere->atomRgn))
            drawn = BlitSpriteSpans(graphics, pixels, disc->Spans(), destination.X, destination.Y, origin);
        else
            return; // no disc (a sprite of at most 3 x 3 pixels) and no caller's region: not drawn
    }

    // The clip: a disc of the scaled sprite, the caller's visible part, or the sprite's own disc.
    std::unique_ptr<Gdiplus::Region> owned;
    const Gdiplus::Region* region = nullptr;
    if (perspective && destination.Width >= 3) {
        // The stored disc has the size of the unscaled sprite, so under perspective a circle is
        // made for the scaled one, a pixel smaller on each side.
        owned = CreatePixelCircleRegion(
            Gdiplus::Rect(destination.X + 1, destination.Y + 1, destination.Width - 2, destination.Height - 2));
        region = owned.get();
    } else if (clip) {
        // Made only for the drawings that clip through the painter: the reference path and the selection rim.
        if (!drawn || a.selected) {
            owned = clip->ToRegion();
            region = owned.get();
        }
    } else if (Gdiplus::Region* disc = SpriteRegion(sphere->atomRgn)) {
        // After a successful copy the region is still needed for the rim of a selected
        // space-filling atom; the round mark of the other models works from `destination`.
        if (!drawn || (a.selected && ModelStyleOf(structure->model) == ModelStyle::SpaceFilling)) {
            // The stored disc is shared by the atoms of this sphere and lies at the sprite's
            // corner, so a copy is moved and the original left in place.
            owned.reset(disc->Clone());
            owned->Translate(destination.X, destination.Y);
            region = owned.get();
        }
    } else {
        return;
    }

    if (!drawn) {
        const Gdiplus::GraphicsState saved = graphics->Save();
        graphics->IntersectClip(region);
        // The background goes in before the sprite and through the same clip, so it covers just
        // the atom's own visible part.
        if (fillBackground) {
            Gdiplus::SolidBrush back{Gdiplus::Color(d.backColor.GetValue())};
            graphics->FillRegion(&back, region);
        }
        graphics->SetCompositingMode(copy ? Gdiplus::CompositingModeSourceCopy : Gdiplus::CompositingModeSourceOver);
        // A cached bitmap can be neither scaled nor faded, and the sphere's entry stands for the
        // whole sprite, so it serves opaque, unscaled and unwindowed drawing. If it fails,
        // DrawImage does the work.
        if (!(copy && !perspective && !windowed && DrawCached(graphics, sphere->offAtom2, sprite, destination))) {
            const Gdiplus::ImageAttributes attributes = ColourScale(1, 1, 1, alpha);
            graphics->DrawImage(sprite, placed, Gdiplus::REAL(source.X), Gdiplus::REAL(source.Y),
                Gdiplus::REAL(source.Width), Gdiplus::REAL(source.Height), Gdiplus::UnitPixel, &attributes);
        }
        graphics->Restore(saved);
    }

    if (a.selected) {
        // A space-filling atom is cut by its neighbours, so its rim follows the region that shows.
        // The other models get a ring round the whole sprite.
        if (ModelStyleOf(structure->model) == ModelStyle::SpaceFilling && sphere->atomRgn && region)
            DrawSelectionRim(graphics, region, sphere->color.GetValue());
        else
            DrawSelectionMark(graphics, destination, sphere->color.GetValue());
    }
}

void DrawCloudSprite(
    int atom, const Gdiplus::Region* clip, Gdiplus::Graphics* graphics, StructureRec* structure, float depth)
{
    AtomSphereRec* sphere = SphereOfAtom(structure, atom);
    Gdiplus::Bitmap* sprite = sphere ? SpriteBitmap(sphere->offCloud) : nullptr;
    if (!sprite)
        return;
    const AtomRec& a = structure->atoms[atom];
    const DisplaySettingsRec& d = structure->display;
    const Gdiplus::Rect source(sphere->cloudRect[0], sphere->cloudRect[1], sphere->cloudRect[2], sphere->cloudRect[3]);
    const Gdiplus::Rect destination = Destination(structure, a, source.Width, source.Height);

    std::unique_ptr<Gdiplus::Region> region;
    // The caller's region comes first, then the stored disc for an unscaled cloud, then a circle
    // fitted to the scaled one. An unscaled cloud with no stored disc is drawn unclipped.
    if (clip) {
        region.reset(clip->Clone());
    } else if (!d.usePerspective) {
        if (Gdiplus::Region* disc = SpriteRegion(sphere->cloudRgn)) {
            region.reset(disc->Clone());
            region->Translate(destination.X, destination.Y);
        }
    } else {
        region = CreatePixelCircleRegion(
            Gdiplus::Rect(destination.X + 1, destination.Y + 1, destination.Width - 2, destination.Height - 2));
    }

    const Gdiplus::GraphicsState saved = graphics->Save();
    if (region)
        graphics->IntersectClip(region.get());
    const int type = d.cloudSphereType;
    Gdiplus::ImageAttributes attributes;
    bool cached = false;
    if (type == QNTypes::kSurfaceTranslucent) {
        // Without depth cueing the bitmap goes out unchanged, the one case that the cached bitmap
        // can serve. With it the opacity has to pass through the attributes, over a fill of the
        // background colour.
        if (!d.useDepthCueing) {
            graphics->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
            cached = true;
        } else {
            if (region) {
                Gdiplus::SolidBrush back{Gdiplus::Color(d.backColor.GetValue())};
                graphics->FillRegion(&back, region.get());
            }
            attributes = ColourScale(1, 1, 1, LowerRampOpacity(d.depthCue, depth));
            graphics->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
        }
    } else {
        Gdiplus::ARGB colour = d.cloudSameSphereColor ? d.cloudSphereColor.GetValue() : sphere->color.GetValue();
        if (d.useDepthCueing)
            ApplyDepthCueing(structure, &colour, depth, nullptr, colour);
        const Gdiplus::Color c(colour);
        // The bitmap's channels are multiplied by the colour, so a white pixel takes the cued
        // colour itself and a grey one a darker shade of it.
        attributes = ColourScale(float(c.GetR()) / 255, float(c.GetG()) / 255, float(c.GetB()) / 255, 1);
        if (type == QNTypes::kSurfaceStipple || type == QNTypes::kSurfaceDotCircles) {
            if (type == QNTypes::kSurfaceDotCircles && d.useDepthCueing && region) {
                Gdiplus::SolidBrush white{Gdiplus::Color(0xFFFFFFFF)};
                graphics->FillRegion(&white, region.get());
            }
            // The dots' black background is keyed out.
            attributes.SetColorKey(Gdiplus::Color(0xFF000000), Gdiplus::Color(0xFF000000));
            graphics->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        } else {
            graphics->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
        }
    }
    if (!(cached && !d.usePerspective && DrawCached(graphics, sphere->offCloud2, sprite, destination)))
        graphics->DrawImage(sprite, destination.ToRectF(), Gdiplus::REAL(source.X), Gdiplus::REAL(source.Y),
            Gdiplus::REAL(source.Width), Gdiplus::REAL(source.Height), Gdiplus::UnitPixel, &attributes);
    graphics->Restore(saved);
}

float AtomDrawRadius(const StructureRec* structure, int atom)
{
    if (!structure || atom < 0 || atom >= structure->numAtoms || !structure->atoms)
        return 0;
    const int s = structure->atoms[atom].sphere;
    if (s < 0 || s >= structure->numSpheres || !structure->spheres)
        return 0;
    const float radius = structure->spheres[s].radius;
    const DisplaySettingsRec& d = structure->display;
    switch (ModelStyleOf(structure->model)) {
    case ModelStyle::SpaceFilling:
        return radius;
    case ModelStyle::BallAndStick:
    case ModelStyle::Polyhedral:
    case ModelStyle::Stick:
    case ModelStyle::ThermalEllipsoids:
        // The fraction shrinks the ball but the minimum keeps it visible: radius 1.5 with fraction
        // 0.2 gives 0.3, which a minimum of 0.4 raises to 0.4. Invalid atoms and other model
        // styles give 0, which AutoLabelAngle takes as a reason to keep its fallback.
        return std::max(d.minBSSphereRadius, radius * d.bsSphereRadFrac);
    default:
        return 0;
    }
}

void DrawSelectionMark(Gdiplus::Graphics* graphics, const Gdiplus::Rect& rect, Gdiplus::ARGB atomColour)
{
    DrawMarkerDisc(rect, graphics, MarkColour(atomColour), false, 0, false, 0, QString(), true);
}

void DrawSelectionRim(Gdiplus::Graphics* graphics, const Gdiplus::Region* region, Gdiplus::ARGB atomColour)
{
    if (!region)
        return;
    const Gdiplus::ARGB mark = MarkColour(atomColour);
    const Gdiplus::GraphicsState saved = graphics->Save();
    const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
    const Gdiplus::CompositingMode compositing = graphics->GetCompositingMode();
    // Both ways out of the function go through this, so that the caller's modes and clip come back
    // after the narrow case too.
    const auto restore = [&] {
        graphics->SetCompositingMode(compositing);
        RestoreSmoothingMode(graphics, smoothing);
        graphics->Flush();
        graphics->Restore(saved);
    };
    graphics->SetSmoothingMode(PlotRes() < 300 ? Gdiplus::SmoothingModeHighQuality : Gdiplus::SmoothingModeNone);
    graphics->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    Gdiplus::RectF bounds;
    region->GetBounds(&bounds, graphics);
    // The bounds are rounded inwards so that whole pixels count: 10.4 to 20.6 becomes 11 to 20, a
    // width of 9.
    const float left = std::ceil(bounds.X), right = std::floor(bounds.X + bounds.Width);
    const float top = std::ceil(bounds.Y), bottom = std::floor(bounds.Y + bounds.Height);
    const int w = int(right - left), h = int(bottom - top);
    // There is no room for rings here, so the region is filled outright with the mark colour.
    if (w <= 2) {
        Gdiplus::SolidBrush brush{Gdiplus::Color(mark)};
        graphics->FillRegion(&brush, region);
        restore();
        return;
    }
    // One ring for every 3 pixels of width, from 1 to 8: a width of 15 gives 5. The limit of 8
    // also keeps the factor 1 - 0.1 * i in the loop above zero.
    const int K = std::clamp(w / 3, 1, 8);
    float u = 2 * StyleRimWidth();
    // At print resolutions K rings of u pixels can be wider than the region; the rings are then narrowed so
    // that the shrunk copy keeps a positive size instead of turning inside out.
    const int extent = std::max(1, std::min(w, h));
    // For example, 8 rings of 4 pixels need 32. On an extent of 20, u becomes 20 / 9, about 2.2,
    // and the rings take about 17.8.
    if (float(K) * u >= float(extent))
        u = float(extent) / float(K + 1);
    std::unique_ptr<Gdiplus::Region> inner(region->Clone());
    // The copy starts out shrunk by the width of all rings and grows by one ring per turn of the
    // loop.
    InsetRegion(graphics, inner.get(), float(K) * u, float(K) * u);
    for (int i = K; i >= 1; --i) {
        // Exclusions add up, so the copy must grow from small to large. The first fill covers the
        // whole band, later ones a narrower and more opaque part nearer the edge; with 8 rings the
        // alpha rises from about 51 to 229, and the outermost ring receives every layer.
        graphics->ExcludeClip(inner.get());
        Gdiplus::SolidBrush brush{
            Gdiplus::Color((mark & 0x00FFFFFFu) | (uint32_t(int((1 - 0.1f * float(i)) * 255)) << 24))};
        graphics->FillRegion(&brush, region);
        if (i != 1)
            InsetRegion(graphics, inner.get(), -u, -u);
    }
    restore();
}
