/*
 * Draws one atom as a disc or sphere in a numbered drawing style. DrawAtomStyled turns the radius
 * and depth into an odd pixel square, sets clip and drawing modes on the Graphics, and switches on
 * the style to one of the drawers above it. Flat styles are built on FillRimmedDisc, and shaded
 * ones go through DrawBandedSphere, whole or in halves and quarters that are cut out by clipping.
 * The Graphics is the shared state: code that narrows its clip saves it first and restores it
 * afterwards, and the drawers intersect with the clip they find, never replace it.
 */
#include "render/atom_styles.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/colour.h"
#include "core/drawing_resolution.h"
#include "core/linear_algebra.h"
#include "core/shared_constants.h"
#include "prefs/preferences.h"
#include "render/atom_sprite_drawing.h"
#include "render/drawing_quality.h"
#include "render/output_scale.h"
#include "render/render_state.h"

namespace {

constexpr Gdiplus::ARGB kStyleWhite = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kStyleBlack = 0xFF000000;
constexpr Gdiplus::ARGB kLightGrey = 0xFFCCCCCC;

// Whole pixels of a rim: at least one.
int RimPixels(float rimWidth)
{
    // The fraction is cut off, so 2.9 gives 2 pixels, while 0.4 still gives 1 and the rim does not
    // vanish at small scales.
    return std::max(1, int(rimWidth));
}

// The rectangle shrunk by dx and dy on each side, each by at most half its size.
Gdiplus::RectF Deflated(const Gdiplus::RectF& rect, float dx, float dy)
{
    // The limit keeps the size from going negative: a width of 5 with dx 3 is inset by 2.5 and
    // ends at 0, centred in the old rectangle.
    dx = std::min(dx, rect.Width / 2);
    dy = std::min(dy, rect.Height / 2);
    return Gdiplus::RectF(rect.X + dx, rect.Y + dy, rect.Width - 2 * dx, rect.Height - 2 * dy);
}

Gdiplus::Rect Deflated(const Gdiplus::Rect& rect, int dx, int dy)
{
    // Integer halves round down, so an odd side keeps its middle pixel: width 5 with dx 3 is inset
    // by 2 and ends at 1. An even side can reach 0, which callers must be ready for.
    dx = std::min(dx, rect.Width / 2);
    dy = std::min(dy, rect.Height / 2);
    return Gdiplus::Rect(rect.X + dx, rect.Y + dy, rect.Width - 2 * dx, rect.Height - 2 * dy);
}

void FillDisc(Gdiplus::Graphics* graphics, const Gdiplus::Rect& rect, Gdiplus::ARGB colour)
{
    std::unique_ptr<Gdiplus::Region> disc = CreatePixelCircleRegion(rect);
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    graphics->FillRegion(&brush, disc.get());
}

// Screen quality draws smooth below 300 dots per inch and hard-edged from there; draft quality fast.
Gdiplus::SmoothingMode StyleSmoothing()
{
    return ScreenQualitySmoothing();
}

float Luminance(Gdiplus::ARGB colour)
{
    return QNGraphics::CColor(colour).GetLuminance();
}

// Two unit vectors that span the plane across a direction (view axes).
void PlaneAcross(const float axis[3], float u[3], float v[3])
{
    // u is the axis's screen part turned by 90 degrees, so it lies in the screen plane. When the
    // axis points almost straight along z that part is too short to divide by, and the x direction
    // serves instead.
    const float planar = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1]);
    if (planar > 0.001f) {
        u[0] = -axis[1] / planar;
        u[1] = axis[0] / planar;
    } else {
        u[0] = 1;
        u[1] = 0;
    }
    u[2] = 0;
    // The cross product of axis and u gives the second direction; dividing by its length removes
    // the axis's own length, so the axis need not be a unit vector. A zero axis leaves v at zero.
    float w[3] = {axis[1] * u[2] - axis[2] * u[1], axis[2] * u[0] - axis[0] * u[2], axis[0] * u[1] - axis[1] * u[0]};
    const float length = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    for (int i = 0; i < 3; ++i)
        v[i] = length > 0 ? w[i] / length : 0.0f;
}

// The circle of a sphere (centre at the origin, radius r) cut by the plane across `axis` at distance `offset`
// from the centre, projected on the screen (y down) about `centre`; points behind the sphere move onto its
// outline.
std::vector<Gdiplus::PointF> ProjectedSphereCircle(
    const float axis[3], float r, float offset, int count, const Gdiplus::PointF& centre, bool keepHidden)
{
    float u[3], v[3];
    PlaneAcross(axis, u, v);
    const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const float a[3]
        = {length > 0 ? axis[0] / length : 0, length > 0 ? axis[1] / length : 0, length > 0 ? axis[2] / length : 1};
    // Radius of the cut circle by Pythagoras: r 10 and offset 6 give 8. The clamp at 0 covers an
    // offset at or beyond r, where all points fall together instead of becoming NaN.
    const float w = std::sqrt(std::max(0.0f, r * r - offset * offset));
    std::vector<Gdiplus::PointF> points;
    points.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const float t = 2 * kPiF * float(i) / float(count);
        const float c = std::cos(t), s = std::sin(t);
        float p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = a[k] * offset + w * (c * u[k] + s * v[k]);
        // A point with negative z is on the far side. It is pushed outwards until its screen
        // distance is r, so the polygon follows the sphere's outline there instead of cutting back
        // across the visible face.
        if (!keepHidden && p[2] < 0) {
            const float planar = std::sqrt(p[0] * p[0] + p[1] * p[1]);
            if (planar > 0) {
                p[0] *= r / planar;
                p[1] *= r / planar;
            }
        }
        points.emplace_back(centre.X + p[0], centre.Y - p[1]);
    }
    return points;
}

// One piece of a halved or quartered sphere in the clip already set: shaded (banded or per pixel) or a flat
// disc with a contrast rim over the whole rectangle.
void DrawSpherePiece(StructureRec* structure, Gdiplus::Graphics* graphics, Gdiplus::ARGB colour,
    const Gdiplus::Rect& rect, bool shaded, bool vector, const Gdiplus::Point& centre, int radius)
{
    // Flat pieces use only rect; centre, radius and vector matter to shaded pieces alone. Both
    // kinds paint the whole disc and rely on the caller's clip to let just one piece through.
    if (!shaded) {
        FillRimmedDisc(colour, structure->display.contrastColor.GetValue(), nullptr, graphics, rect, StyleRimWidth());
        return;
    }
    const ReflectanceRec set = ReflectanceOf(structure, kReflectAtom);
    const LightingRec light = LightingOf(structure);
    if (vector)
        DrawBandedSphere(graphics, colour, radius, centre, set, light);
    else
        ShadeSpherePixels(colour, radius, centre.X, centre.Y, set, light, graphics, nullptr);
}

} // namespace

// Mixes the colour half and half with white: each channel is halved and raised by 0.5, so 0
// becomes 0.5, 0.2 becomes 0.6 and 1 stays 1.
Gdiplus::ARGB PastelOf(Gdiplus::ARGB colour)
{
    QNGraphics::CColor c(colour);
    SetColorRGBf(
        c, float(c.GetR()) / 255 / 2 + 0.5f, float(c.GetG()) / 255 / 2 + 0.5f, float(c.GetB()) / 255 / 2 + 0.5f);
    return c.GetValue();
}

float StyleRimWidth()
{
    return PlotToScreenScale();
}

// The rim is not stroked: a full disc in the rim colour is painted first and a smaller one in the
// fill colour over it, so both edges follow the same pixel circle shape.
void FillRimmedDisc(Gdiplus::ARGB fill, Gdiplus::ARGB rim, Gdiplus::Region** outerDisc, Gdiplus::Graphics* graphics,
    const Gdiplus::Rect& rect, float rimWidth)
{
    const int u = RimPixels(rimWidth);
    const Gdiplus::Rect inner = Deflated(rect, u, u);
    // A rim is drawn only if at least 3 pixels of fill remain inside. With a 1 pixel rim, a width
    // of 5 leaves 3 and gets its rim; a width of 3 leaves 1, so the whole disc takes the fill
    // colour.
    if (inner.Width > 0 && inner.Height > 0 && inner.Width >= 3) {
        FillDisc(graphics, rect, rim);
        FillDisc(graphics, inner, fill);
    } else {
        FillDisc(graphics, rect, fill);
    }
    // The region covers the rim as well as the fill. Ownership passes to the caller, who must
    // delete it; DrawHatchedDisc does so through a unique_ptr.
    if (outerDisc)
        *outerDisc = CreatePixelCircleRegion(rect).release();
}

void DrawBlackRimDisc(Gdiplus::ARGB fill, Gdiplus::Graphics* graphics, const Gdiplus::Rect& rect)
{
    FillRimmedDisc(fill, kStyleBlack, nullptr, graphics, rect, StyleRimWidth());
}

void DrawContrastRimDisc(
    Gdiplus::Graphics* graphics, Gdiplus::ARGB atom, Gdiplus::ARGB contrast, const Gdiplus::Rect& rect)
{
    FillRimmedDisc(atom, contrast, nullptr, graphics, rect, StyleRimWidth());
}

void DrawGlobeDisc(Gdiplus::Graphics* graphics, Gdiplus::ARGB rim, Gdiplus::ARGB fill, const Gdiplus::Rect& rect)
{
    const float u = StyleRimWidth();
    FillRimmedDisc(fill, rim, nullptr, graphics, rect, u);
    Gdiplus::Pen pen{Gdiplus::Color(rim), u};
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    const Gdiplus::RectF box = rect.ToRectF();
    // The narrow side of both arc boxes is inset by about 35% of the width. For width 41 and rim 1
    // that is 14 + 1 = 15 on each side, leaving an ellipse 11 wide.
    const float across = float(int(0.35f * float(rect.Width))) + u;
    // GDI+ angles run clockwise from the right. Sweeping -180 from 90 goes from the bottom through
    // the right to the top, which makes the meridian; the next call goes from the right through
    // the bottom to the left, which makes the equator.
    graphics->DrawArc(&pen, Deflated(box, across, u + 1), 90, -180);
    graphics->DrawArc(&pen, Deflated(box, u + 1, across), 0, 180);
}

void DrawHatchedDisc(
    Gdiplus::Graphics* graphics, Gdiplus::ARGB atom, Gdiplus::ARGB pastel, const Gdiplus::Rect& rect, int directions)
{
    const float u = StyleRimWidth();
    Gdiplus::Region* outer = nullptr;
    FillRimmedDisc(pastel, atom, &outer, graphics, rect, u);
    std::unique_ptr<Gdiplus::Region> disc(outer);
    const Gdiplus::GraphicsState saved = graphics->Save();
    // The lines stay inside the disc and inside whatever the caller clipped to (the atom's visible part), so
    // they never cross a neighbouring atom.
    graphics->IntersectClip(disc.get());
    Gdiplus::Pen pen{Gdiplus::Color(atom), u};
    // Five pixels at screen resolution, scaled to the plot resolution: 300 against 96 gives 1500 /
    // 96 = 15. At least 1, because a spacing of 0 would keep the line loop from ending.
    const int spacing = std::max(1, ScreenRes() > 0 ? 5 * PlotRes() / ScreenRes() : 5);
    const float halfInner = float(Deflated(rect, RimPixels(u), RimPixels(u)).Width) / 2;
    const float cx = float(rect.X) + float(rect.Width) / 2, cy = float(rect.Y) + float(rect.Height) / 2;
    // Each line runs this far both ways from its foot point, well past the disc; the clip trims it
    // to the outline, so no chord ends need computing.
    const float reach = float(std::max(rect.Width, rect.Height));
    const float s = float(M_SQRT1_2);
    for (int direction = 1; direction <= std::clamp(directions, 1, 2); ++direction) {
        // Direction 1 runs from bottom-left to top-right, 2 from top-left to bottom-right (screen y down).
        const float dx = s, dy = direction == 1 ? -s : s;
        // The unit normal to the line direction, so spacing is measured straight across the lines
        // and not along x or y.
        const float nx = -dy, ny = dx;
        // Lines go out in pairs from the centre, and the centre line is drawn once even if the
        // inner disc has no width. With halfInner 19.5 and spacing 5, k runs from 0 to 3, giving 7
        // lines per direction.
        for (int k = 0; float(k * spacing) < halfInner || k == 0; ++k) {
            for (int side : {1, -1}) {
                if (k == 0 && side < 0)
                    continue;
                const float ox = cx + nx * float(side * k * spacing), oy = cy + ny * float(side * k * spacing);
                graphics->DrawLine(&pen, ox - dx * reach, oy - dy * reach, ox + dx * reach, oy + dy * reach);
            }
        }
    }
    graphics->Restore(saved);
}

void DrawDashedRimDisc(Gdiplus::Graphics* graphics, Gdiplus::ARGB pastel, const Gdiplus::Rect& rect, Gdiplus::ARGB atom)
{
    // The pastel disc goes down first, so it shows through the gaps between the dashes.
    FillDisc(graphics, rect, pastel);
    const float width = 2 * StyleRimWidth();
    Gdiplus::Pen pen{Gdiplus::Color(atom), width};
    pen.SetDashStyle(Gdiplus::DashStyleDash);
    Gdiplus::RectF ellipse = Deflated(rect.ToRectF(), 0.75f * width, 0.75f * width);
    ellipse.X -= width / 2;
    ellipse.Y -= width / 2;
    graphics->DrawEllipse(&pen, ellipse);
}

void DrawHighlightDisc(Gdiplus::Graphics* graphics, Gdiplus::ARGB atom, Gdiplus::ARGB contrast,
    const Gdiplus::Rect& rect, const float light[3])
{
    const float u = StyleRimWidth();
    FillRimmedDisc(atom, contrast, nullptr, graphics, rect, u);
    const int d = RimPixels(u);
    // The spot is placed in the disc inside the rim, using the same inset as FillRimmedDisc, so
    // that it is sized to the fill.
    FillShineSpot(graphics, Deflated(rect, d, d), light);
}

void FillShineSpot(Gdiplus::Graphics* graphics, const Gdiplus::Rect& rect, const float light[3])
{
    // Points to the upper left and towards the viewer; y is up here and is flipped on projection.
    // It is used unless the preference to follow the light is set, and also when no preferences
    // object exists.
    static const float kFixedShine[3] = {-0.4545f, 0.4545f, 0.766f};
    const bool followsLight = g_pPreferences && g_pPreferences->ShineFollowsLight.Get();
    const float* shine = followsLight ? light : kFixedShine;
    const float c = float(rect.Width) / 2;
    // Discs up to 10 pixels wide get no spot; 11 is the first width that does.
    if (!(c > 5))
        return;
    const float sin80 = std::sin(80.0f * kPiF / 180.0f);
    // This is c cos 80, the spot's radius before foreshortening, and it serves only to choose the
    // number of corners: c 20 gives about 3.47, hence 2 * 3 + 4 = 10 points.
    const float radius = std::sqrt(std::max(0.0f, c * c - (c * sin80) * (c * sin80)));
    const int count = 2 * int(radius) + 4;
    const float length = std::sqrt(shine[0] * shine[0] + shine[1] * shine[1] + shine[2] * shine[2]);
    if (!(length > 0))
        return;
    // The spot's circle lies at c sin 80 along the shine direction from the sphere's centre.
    std::vector<Gdiplus::PointF> points = ProjectedSphereCircle(
        shine, c, c * sin80 * length, count, Gdiplus::PointF(float(rect.X) + c, float(rect.Y) + c), true);
    Gdiplus::SolidBrush white{Gdiplus::Color(kStyleWhite)};
    graphics->FillPolygon(&white, points.data(), Gdiplus::INT(points.size()));
}

// Paints from back to front: an ambient disc, then ever smaller polygons closing in on the light
// direction, each covering the middle of the one before. The painting order is what makes the
// shading, so the bands cannot be reordered.
void DrawBandedSphere(Gdiplus::Graphics* graphics, Gdiplus::ARGB colour, int r, const Gdiplus::Point& centre,
    const ReflectanceRec& set, const LightingRec& light)
{
    const Gdiplus::PointF c(float(centre.X), float(centre.Y));
    // The ambient disc.
    const int discPoints = std::max(4, 4 * ((r + 1) / 2));
    std::vector<Gdiplus::PointF> disc;
    disc.reserve(size_t(discPoints));
    for (int i = 0; i < discPoints; ++i) {
        const double t = 2 * kPi * i / discPoints;
        disc.emplace_back(float(centre.X + RoundHalfAway(float(r * std::cos(t)))),
            float(centre.Y - RoundHalfAway(float(r * std::sin(t)))));
    }
    // The extremes are set from whole numbers, so the disc reaches exactly r in each direction
    // whatever the rounded sines and cosines gave.
    disc[0] = Gdiplus::PointF(float(centre.X + r), float(centre.Y));
    if (discPoints % 4 == 0) {
        disc[size_t(discPoints / 4)] = Gdiplus::PointF(float(centre.X), float(centre.Y - r));
        disc[size_t(3 * discPoints / 4)] = Gdiplus::PointF(float(centre.X), float(centre.Y + r));
    }
    ReflectanceRec ambientOnly = set;
    ambientOnly.kD = ambientOnly.kS = 0;
    Gdiplus::ARGB previous = ShadeSpherePoint(colour, float(r), 0, 0, ambientOnly, light);
    Gdiplus::SolidBrush brush{Gdiplus::Color(previous)};
    graphics->FillPolygon(&brush, disc.data(), Gdiplus::INT(disc.size()));
    // Without noticeable diffuse or specular reflection, or at a radius of 10 or less, the ambient
    // disc is the finished sphere.
    if (!((set.kD > 0.01f || set.kS > 0.01f) && r > 10))
        return;
    // Small spheres get a band per pixel of radius, larger ones one per two pixels: r 19 makes 19
    // bands and r 20 makes 10.
    const int bands = r > 19 ? r / 2 : r;
    for (int i = 0; i < bands; ++i) {
        // Equal angle steps from 0 to just short of 90 degrees. For r 20 the step is 9 degrees, so
        // band 1 lies at offset 3.13 with radius 19.75 and has 40 points.
        const float theta = float(i) * kPiF / float(2 * bands);
        const float offset = i == 0 ? 0.0f : float(r) * std::sin(theta);
        const float w = i == 0 ? float(r) : std::sqrt(std::max(0.0f, float(r * r) - offset * offset));
        const int count = std::max(4, 4 * ((int(w) + 1) / 2));
        std::vector<Gdiplus::PointF> band = ProjectedSphereCircle(light.L, float(r), offset, count, c, false);
        // One corner, about 5/32 of the way round, gives the colour of the whole band: index 6 of
        // 40. The index stays in range because 5/32 is below 1, and 4 points give index 0.
        const Gdiplus::PointF& sample = band[size_t(5 * count / 32)];
        Gdiplus::ARGB shade = ShadeSpherePoint(colour, float(r), sample.X - c.X, sample.Y - c.Y, set, light);
        // Brightness may only rise towards the light. A band that comes out darker than the one
        // beneath it takes that band's colour, starting from the ambient shade.
        if (Luminance(previous) > Luminance(shade))
            shade = previous;
        previous = shade;
        Gdiplus::SolidBrush bandBrush{Gdiplus::Color(shade)};
        graphics->FillPolygon(&bandBrush, band.data(), Gdiplus::INT(band.size()));
    }
}

void DrawHalvedSphere(StructureRec* structure, Gdiplus::Graphics* graphics, Gdiplus::ARGB first, Gdiplus::ARGB second,
    const Gdiplus::Rect& rect, int style, bool vector, const Gdiplus::Region* extraClip)
{
    const int cx = (2 * rect.X + rect.Width) / 2, cy = (2 * rect.Y + rect.Height) / 2;
    // One pixel more than half the square: width 41 gives 21. The 3 pixel margin of the clip
    // shapes leaves room for this larger sphere.
    const int radius = rect.Width / 2 + 1;
    const float top = float(rect.Y - 3), bottom = float(rect.GetBottom() + 3);
    const float outer[2] = {float(rect.X - 3), float(rect.GetRight() + 3)};
    const Gdiplus::ARGB colours[2] = {first, second};
    for (int half = 0; half < 2; ++half) {
        const Gdiplus::PointF corners[4] = {Gdiplus::PointF(float(cx), top), Gdiplus::PointF(outer[half], top),
            Gdiplus::PointF(outer[half], bottom), Gdiplus::PointF(float(cx), bottom)};
        Gdiplus::GraphicsPath path;
        path.AddPolygon(corners, 4);
        // Each half must start from the caller's clip. Without the restore at the end of the pass,
        // the right half would be intersected with the left one and nothing of it would show.
        const Gdiplus::GraphicsState saved = graphics->Save();
        graphics->SetClip(&path, Gdiplus::CombineModeIntersect);
        if (extraClip)
            graphics->IntersectClip(extraClip);
        DrawSpherePiece(structure, graphics, colours[half], rect, style == 15, vector, Gdiplus::Point(cx, cy), radius);
        graphics->Restore(saved);
    }
}

void DrawQuarteredSphere(const QuarteredSphereArgs& args, Gdiplus::Graphics* graphics, StructureRec* structure)
{
    const Gdiplus::Rect& rect = args.rect;
    const int cx = (2 * rect.X + rect.Width) / 2, cy = (2 * rect.Y + rect.Height) / 2;
    const int radius = rect.Width / 2 + 1;
    // Equals the size of the first quarter, so the quarters meet without gap or overlap. For X 10
    // and width 41, cx is 30 and the first quarter spans 7 to 30; a shift of 23 starts the next at
    // 30.
    const int shift = rect.Width / 2 + 3;
    const Gdiplus::Rect first(rect.X - 3, rect.Y - 3, cx - (rect.X - 3), cy - (rect.Y - 3));
    // Top-left, top-right, bottom-left, bottom-right.
    const Gdiplus::Rect quarters[4] = {first, Gdiplus::Rect(first.X + shift, first.Y, first.Width, first.Height),
        Gdiplus::Rect(first.X, first.Y + shift, first.Width, first.Height),
        Gdiplus::Rect(first.X + shift, first.Y + shift, first.Width, first.Height)};
    // Diagonal neighbours share a colour, which gives the checkered look.
    const Gdiplus::ARGB colours[4] = {args.first, args.second, args.second, args.first};
    for (int q = 0; q < 4; ++q) {
        const Gdiplus::GraphicsState saved = graphics->Save();
        // Each quarter is cut from the clip already set, not put in its place: that clip is the part of a
        // space-filling atom left visible by the neighbours drawn before it, and the band of the frame being painted;
        // without it a quarter would paint over those neighbours and into other threads' bands.
        graphics->IntersectClip(quarters[q]);
        if (args.extraClip)
            graphics->IntersectClip(args.extraClip);
        DrawSpherePiece(
            structure, graphics, colours[q], rect, args.style == 19, args.vector, Gdiplus::Point(cx, cy), radius);
        graphics->Restore(saved);
    }
}

void DrawAtomStyled(Gdiplus::Bitmap* target, Gdiplus::Graphics* graphics, const AtomStyleArgs& args)
{
    if (args.style == 0 || !args.structure)
        return;
    StructureRec* structure = args.structure;
    const DisplaySettingsRec& d = structure->display;
    float C = structure->plotScale * args.radius;
    if (d.usePerspective)
        C *= d.viewDistance / (structure->frontZ - args.z + d.viewDistance);
    // A zero divisor makes the size infinite or NaN, which has no meaning as a pixel count, so
    // nothing is drawn.
    if (!std::isfinite(C))
        return;
    int style = args.style;
    int E = SpriteHalfSize(1.0f, C);
    // Atoms this small are drawn as style 6 in a 3 x 3 square whatever style was asked for,
    // including those that otherwise show just a selection mark. FillRimmedDisc then leaves out
    // the rim, so the atom's own colour shows.
    if (C <= 1) {
        style = 6;
        E = 1;
    }
    // An odd side keeps the centre pixel in the exact middle: centre 100 with E 20 covers pixels
    // 80 to 120.
    const Gdiplus::Rect rect(args.centre.X - E, args.centre.Y - E, 2 * E + 1, 2 * E + 1);
    const Gdiplus::GraphicsState saved = graphics->Save();
    const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
    const Gdiplus::CompositingMode compositing = graphics->GetCompositingMode();
    // Set once here for all styles, which is why the halved and quartered drawers are called with
    // a null extra clip.
    if (args.clip)
        graphics->IntersectClip(args.clip);
    graphics->SetSmoothingMode(StyleSmoothing());
    graphics->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    const Gdiplus::ARGB colour = args.colour;
    const Gdiplus::ARGB contrast = d.contrastColor.GetValue();
    const Gdiplus::ARGB pastel = PastelOf(d.backColor.GetValue());
    const float u = StyleRimWidth();
    switch (style) {
    case 1:
        DrawBlackRimDisc(kStyleWhite, graphics, rect);
        break;
    case 2:
        DrawBlackRimDisc(kStyleBlack, graphics, rect);
        break;
    case 3:
        FillRimmedDisc(pastel, colour, nullptr, graphics, rect, u);
        break;
    case 4:
        DrawGlobeDisc(graphics, colour, pastel, rect);
        break;
    case 5:
        DrawGlobeDisc(graphics, contrast, colour, rect);
        break;
    case 6:
        DrawContrastRimDisc(graphics, colour, contrast, rect);
        break;
    case 7:
        DrawHighlightDisc(graphics, colour, contrast, rect, d.lightDn);
        break;
    case 10:
        DrawHalvedSphere(structure, graphics, colour, kLightGrey, rect, 10, true, nullptr);
        break;
    case 12: {
        // The visible part is first painted in the background colour, so what was drawn there
        // earlier does not show between the dots. This needs a clip; without one the dots go
        // straight onto the picture.
        if (args.clip) {
            Gdiplus::SolidBrush back{Gdiplus::Color(d.backColor.GetValue())};
            graphics->FillRegion(&back, args.clip);
        }
        // The limits hold very dark and very light colours to a medium density: a luminance of
        // 0.05 is passed on as 0.2.
        const float density = std::clamp(QNGraphics::CColor(colour).GetLuminance(), 0.2f, 0.8f);
        DrawStippledDisc(args.centre.X, args.centre.Y, E, density, colour, graphics, target);
        break;
    }
    case 13:
    case 14:
        DrawBandedSphere(
            graphics, colour, E, args.centre, ReflectanceOf(structure, kReflectAtom), LightingOf(structure));
        break;
    case 15:
        DrawHalvedSphere(structure, graphics, colour, kStyleWhite, rect, 15, true, nullptr);
        break;
    case 16:
        DrawDashedRimDisc(graphics, pastel, rect, colour);
        break;
    case 17:
    case 18:
        DrawHatchedDisc(graphics, colour, pastel, rect, style == 17 ? 1 : 2);
        break;
    case 19:
        DrawQuarteredSphere({colour, kStyleWhite, rect, 19, true, nullptr}, graphics, structure);
        break;
    case 20:
        // Style 20 is flat, so DrawSpherePiece returns before it looks at the vector flag.
        DrawQuarteredSphere({colour, kLightGrey, rect, 20, false, nullptr}, graphics, structure);
        break;
    default:
        break; // 8, 9, 11: only the selection mark
    }
    if (args.selected) {
        Gdiplus::Rect bounds = rect;
        // With a clip, the mark is fitted to the bounds of the atom's visible part instead of its
        // full square. The clip is still set at this point, so the mark cannot spill onto
        // neighbours.
        if (args.clip)
            args.clip->GetBounds(&bounds, graphics);
        DrawSelectionMark(graphics, bounds, colour);
    }
    graphics->SetCompositingMode(compositing);
    RestoreSmoothingMode(graphics, smoothing);
    graphics->Restore(saved);
}
