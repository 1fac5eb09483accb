/*
 * Draws single bonds through GDI+, as cylinders or as lines. A bond is given by its atoms; its
 * style and colours are looked up first, and the style then picks a cylinder or a line. A cylinder
 * is sampled into the scratch tables of the current render context, shaded, trimmed for
 * perspective and painted from those tables, so the steps must run in that order and each cylinder
 * overwrites the last. A cylinder left with fewer than two usable samples is drawn as a line
 * instead. Fills go through the span filler when it is ready and through GDI+ otherwise.
 */
#include "render/bond_drawing.h"

#include "core/drawing_resolution.h"
#include "core/shared_constants.h"
#include "core_ui/qn_pen.h"
#include "model/float3.h"
#include "model/model_style.h"
#include "model/projection.h"
#include "platform_ui/gdiplus/brush.h"
#include "platform_ui/gdiplus/graphics_path.h"
#include "platform_ui/gdiplus/pen.h"
#include "render/bond_cylinder_scratch.h"
#include "render/bond_shading.h"
#include "render/bond_style.h"
#include "render/depth_cueing.h"
#include "render/drawing_quality.h"
#include "render/gdiplus_startup.h"
#include "render/model_access.h"
#include "render/render_context.h"
#include "render/render_state.h"
#include "render/shaded_cylinder_raster.h"
#include "render/shapes.h"
#include "render/triangle_raster.h"

#include <algorithm>
#include <cmath>

using QNGraphics::CColor;

namespace {

// The orthographic projection a cylinder is drawn with (perspective is applied to its points beforehand).
struct CylinderFrame {
    // cx and cy are the view point that lands in the middle of the target; scale is pixels per
    // view unit.
    float cx = 0, cy = 0, scale = 0, halfWidth = 0, halfHeight = 0;

    Gdiplus::PointF Project(const Vector3& p) const
    {
        // Pixel y grows downwards while view y grows upwards, hence the subtraction. With scale 10
        // and halfHeight 100, a point 2 above cy lands at y = 80.
        return {(p.x - cx) * scale + halfWidth, halfHeight - (p.y - cy) * scale};
    }
    // Keeps the view point beside its pixel: shading and trimming work on the view coordinates,
    // outlines and clips on the pixels.
    void Store(BondSampleRec& sample, const Vector3& p) const
    {
        sample.x = p.x;
        sample.y = p.y;
        sample.z = p.z;
        const Gdiplus::PointF pixel = Project(p);
        sample.sx = pixel.X;
        sample.sy = pixel.Y;
    }
};

Gdiplus::PointF operator+(const Gdiplus::PointF& a, const Gdiplus::PointF& b)
{
    return {a.X + b.X, a.Y + b.Y};
}
Gdiplus::PointF operator-(const Gdiplus::PointF& a, const Gdiplus::PointF& b)
{
    return {a.X - b.X, a.Y - b.Y};
}
Gdiplus::PointF operator*(const Gdiplus::PointF& a, float k)
{
    return {a.X * k, a.Y * k};
}
float Distance(const Gdiplus::PointF& a, const Gdiplus::PointF& b)
{
    return std::hypot(a.X - b.X, a.Y - b.Y);
}
Gdiplus::PointF Lerp(const Gdiplus::PointF& a, const Gdiplus::PointF& b, float t)
{
    return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
}

// The width CQNPen gives a one-pixel line. Line widths and the tuck under a sphere are multiplied
// by it so that they scale together.
float PixelScale()
{
    return QNGraphics::CQNPen::ScaledWidth(1.0f);
}

// Returns the colour faded for the depth. The opacity is asked for only by the cap's fill; the
// other callers pass null and use the colour alone.
CColor DepthCued(const StructureRec* structure, CColor colour, float depth, float* opacity = nullptr)
{
    CColor out;
    ApplyDepthCueing(structure, &out, depth, opacity, colour);
    return out;
}

Gdiplus::Color ToColor(CColor colour)
{
    return Gdiplus::Color(colour.GetValue());
}

// Decides two things besides the shading: the start edges of these styles lie on a straight chord
// instead of the section's curve, and their caps get no outline.
bool IsShadedStyle(int style)
{
    return style == kBondStyleRendered || style == kBondStyleRenderedDualBand || style == kBondStyleRenderedMultiBand;
}

// The line style a cylinder style falls back to when it is too thin to draw as one.
int ThinLineStyle(int style)
{
    if (style == kBondStyleRenderedDualBand || style == kBondStyleDualBandCylinder)
        return kBondStyleTwoPieceLine;
    if (style == kBondStyleRenderedMultiBand || style == kBondStyleMultiBandCylinder)
        return kBondStyleEightPieceLine;
    // Cylinders without bands, the striated one included, become one solid line.
    return kBondStyleLine;
}

// Smoothing and compositing of a bond: the screen-quality rule, drawn over what is there in screen quality and
// copied in draft quality.
CDrawingModes BondDrawingModes(Gdiplus::Graphics* graphics)
{
    const bool screen = IsScreenQualityDrawing();
    return CDrawingModes(graphics, ScreenQualitySmoothing(),
        screen ? Gdiplus::CompositingModeSourceOver : Gdiplus::CompositingModeSourceCopy);
}

// Fills the scratch tables for a cylinder from p1 to p2 and returns its sample count (below 2: draw a line),
// or -1 when there is nothing to draw.
int BuildCylinderOutline(const StructureRec* structure, int style, const Vector3& p1, const Vector3& p2, float clip1,
    float clip2, float r, int targetWidth, int targetHeight)
{
    // The tables are shared by the whole build and draw of one bond; the functions below fetch
    // this same object again instead of being handed it.
    BondCylinderScratch& cyl = CurrentRenderContext().BondCylinder();
    const DisplaySettingsRec& display = structure->display;
    const bool perspective = display.usePerspective != 0;
    const float distance = display.viewDistance;
    const float zf = structure->frontZ;
    CylinderFrame frame;
    frame.cx = structure->plotCentre[0];
    frame.cy = structure->plotCentre[1];
    frame.scale = structure->plotScale;
    frame.halfWidth = static_cast<float>(targetWidth) / 2.0f;
    frame.halfHeight = static_cast<float>(targetHeight) / 2.0f;
    const float s = frame.scale;

    // Both ends are warped before anything is measured, so length, tilt and the sections all
    // belong to the warped picture, and a plain orthographic projection finishes the work.
    const Vector3 a = PerspectiveWarp(structure, p1);
    const Vector3 b = PerspectiveWarp(structure, p2);
    const Vector3 axis = b - a;
    const float length = axis.Length();
    // Written as a negated test so that a NaN length is refused together with zero; the divisions
    // by length below depend on it.
    if (!(length > 0))
        return -1;
    // Positive when the start is nearer to the viewer than the end. It runs from -1 to 1, with 0
    // for a bond lying in the picture plane.
    const float tilt = (a.z - b.z) / length;
    cyl.tilt = tilt;

    float h = r, m = r, c1 = clip1, c2 = clip2;
    if (perspective) {
        // Lengths shrink by distance / (depth behind the front plane + distance). With a distance
        // of 40 and an atom 10 behind the front, a clip of 0.5 becomes 0.5 * 40 / 50 = 0.4. The
        // radii h and m are taken at the depth where the bond leaves each sphere, not at the
        // atom's centre, which is why each clip is worked out before its radius.
        c1 = clip1 * distance / (zf - a.z + distance);
        h = r * distance / (zf - (a.z - tilt * c1) + distance);
        c2 = clip2 * distance / (zf - b.z + distance);
        m = r * distance / (zf - (b.z + tilt * c2) + distance);
        if (ModelStyleOf(structure->model) == ModelStyle::BallAndStick && c2 > 0 && c2 < m)
            m = c2 - 1.1920929e-7f;
    }

    // The count follows the start's diameter in whole pixels and is capped at the size of the
    // fixed tables. Both ends use the same count, since sample i at one end is paired with sample
    // i at the other.
    const int n = std::min(BondSegmentCount(static_cast<int>(2.0f * h * s)), kBondSampleCapacity);
    // n samples span the diameter with n - 1 steps: with h = 1 and n = 5 the step is 0.5 and the
    // samples sit at 1, 0.5, 0, -0.5 and -1.
    const float startStep = n > 1 ? 2.0f * h / static_cast<float>(n - 1) : 2.0f * h;
    const float endStep = perspective && n > 1 ? 2.0f * m / static_cast<float>(n - 1) : startStep;

    // Where the cylinder meets a sphere it starts on the sphere's surface, tucked 1.5 pixels under it.
    const Vector3 unit = axis / length;
    // Pixels divided by the scale give view units, the unit of the axis.
    const float tuck = 1.5f * PixelScale() / s;
    Vector3 start = a, end = b;
    // A cylinder of radius h meets a sphere of radius c1 at sqrt(c1² - h²) from its centre: for c1
    // = 0.5 and h = 0.3 that is 0.4, less the tuck. When the cylinder is at least as wide as the
    // sphere there is no such circle, and the end stays at the atom's centre.
    if (h < c1)
        start = a + unit * (SqrtF(c1 * c1 - h * h) - tuck);
    if (m < c2)
        end = b - unit * (SqrtF(c2 * c2 - m * m) - tuck);
    cyl.startCentre = start;

    // Too thin for a section: only the two centre points are stored, and the count of 0 or 1 sends
    // the caller to the line drawing.
    if (n <= 1) {
        cyl.startEdge[0] = frame.Project(start);
        cyl.endEdge[0] = frame.Project(end);
        return std::max(n, 0);
    }

    // A bond pointing straight at the viewer has no direction in the picture plane, so the x axis
    // stands in for it and nothing is divided by zero.
    float w = 1, up = 0;
    const float planar = std::hypot(axis.x, axis.y);
    if (planar > 0) {
        w = axis.x / planar;
        up = axis.y / planar;
    }
    // u runs across the bond and d along it, both unit vectors in the picture plane. Sample 0 lies
    // on the +u side and the last sample on the -u side.
    const Vector3 u(-up, w, 0);
    const Vector3 d(w, up, 0);
    const int last = n - 1;

    // The outermost samples are stored first because the chords and the running sums in the loop
    // below start from them. At these two the curve has no height, so the mirrored section shares
    // them.
    frame.Store(cyl.startSection[0], start + u * h);
    frame.Store(cyl.startSection[last], start - u * h);
    frame.Store(cyl.endSection[0], end + u * m);
    frame.Store(cyl.endSection[last], end - u * m);
    cyl.startEdge[0] = cyl.startSection[0].Pixel();
    cyl.startEdge[last] = cyl.startSection[last].Pixel();
    // Moves the far edge one radius in pixels beyond the end. The end ellipse bulges by at most
    // radius * |tilt|, so the strips reach past it and the clip can cut them to its curve.
    const Gdiplus::PointF push(s * m * w, -s * m * up);
    cyl.endEdge[0] = cyl.endSection[0].Pixel() + push;
    cyl.endEdge[last] = cyl.endSection[last].Pixel() + push;
    cyl.startMirror[0] = cyl.startSection[0];
    cyl.startMirror[last] = cyl.startSection[last];

    // Three pixels outwards on each side, so that the clip shapes the far end but does not shave
    // the sides of the strips. The corners run from the last end sample round to the first, which
    // lets the end section follow them and close the polygon.
    const Gdiplus::PointF widen(3.0f * up, 3.0f * w);
    cyl.clipQuad[0] = cyl.endSection[last].Pixel() + widen;
    cyl.clipQuad[1] = cyl.startSection[last].Pixel() + widen;
    cyl.clipQuad[2] = cyl.startSection[0].Pixel() - widen;
    cyl.clipQuad[3] = cyl.endSection[0].Pixel() - widen;

    // A point of the ellipse of radius `radius` seen at the cylinder's tilt: across (U), along the axis (V) and
    // towards the viewer (W).
    auto ellipse = [&](float radius, float step, int i, float& U, float& V, float& W) {
        // For a tilt of 0.6 the middle sample (U = 0) gets V = 0.6 and W = 0.8 of the radius. This
        // is the half of the circular section that faces the viewer. The clamp under the root
        // keeps rounding at the edges from giving a negative argument.
        U = radius - static_cast<float>(i) * step;
        V = radius * tilt * SqrtF(std::max(0.0f, 1.0f - U * U / (radius * radius)));
        W = radius * radius - U * U - V * V;
        if (W > 0)
            W = SqrtF(W);
    };
    const bool chord = IsShadedStyle(style);
    // Shaded styles draw straight strips, so their start edge is divided evenly along the chord.
    // Flat styles use the start edge as their visible outline and need the curve itself.
    const Gdiplus::PointF startChord
        = (cyl.startSection[last].Pixel() - cyl.startSection[0].Pixel()) * (1.0f / float(last));
    const Gdiplus::PointF endChord = (cyl.endSection[last].Pixel() - cyl.endSection[0].Pixel()) * (1.0f / float(last));
    for (int i = 1; i < last; ++i) {
        float U, V, W;
        ellipse(m, endStep, i, U, V, W);
        frame.Store(cyl.endSection[i], Vector3(end.x + U * u.x + V * d.x, end.y + U * u.y + V * d.y, end.z + W));
        // Without perspective both ends have the same radius and step, so the values just found
        // for the end serve the start as well.
        if (perspective)
            ellipse(h, startStep, i, U, V, W);
        frame.Store(
            cyl.startSection[i], Vector3(start.x + U * u.x + V * d.x, start.y + U * u.y + V * d.y, start.z + W));
        // The other half of the start ellipse: V is negated, so the section and its mirror
        // together enclose the cap.
        frame.Store(cyl.startMirror[i], Vector3(start.x + U * u.x - V * d.x, start.y + U * u.y - V * d.y, start.z + W));
        cyl.startEdge[i] = chord ? cyl.startEdge[i - 1] + startChord : cyl.startSection[i].Pixel();
        cyl.endEdge[i] = cyl.endEdge[i - 1] + endChord;
    }
    return n;
}

// Fills the colour tables from the start section; the outline must have been built first. The
// bands repeat the same profile along the bond, so one section is enough for the whole length.
void ShadeCylinderSamples(const StructureRec* structure, CColor colour1, CColor colour2, int n, float radius)
{
    BondCylinderScratch& cyl = CurrentRenderContext().BondCylinder();
    // With equal colours the second entry is copied, which saves a shading call for every sample
    // and still leaves both halves valid to read.
    const bool two = colour1 != colour2;
    for (int i = 0; i < n; ++i) {
        const Vector3 normal = radius > 0 ? (cyl.startSection[i].View() - cyl.startCentre) / radius : Vector3();
        BondSampleColourRec& sample = cyl.sampleColours[i];
        sample.colour[0] = ShadeBondPoint(structure, normal, n, colour1);
        sample.luminance[0] = sample.colour[0].GetLuminanceByte();
        if (two) {
            sample.colour[1] = ShadeBondPoint(structure, normal, n, colour2);
            sample.luminance[1] = sample.colour[1].GetLuminanceByte();
        } else {
            sample.colour[1] = sample.colour[0];
            sample.luminance[1] = sample.luminance[0];
        }
    }
    Vector3 cap;
    // The first three samples span the plane of the section, and their cross product is its
    // normal. Its sign depends on the order of the samples, so it is turned towards the viewer; a
    // degenerate triangle leaves a zero vector.
    if (n >= 3) {
        cap = (cyl.startSection[0].View() - cyl.startSection[1].View())
                  .Cross(cyl.startSection[2].View() - cyl.startSection[1].View());
        const float length = cap.Length();
        cap = length > 0 ? cap / length : Vector3();
        if (cap.z < 0)
            cap = -cap;
    }
    cyl.capColour = ShadeBondPoint(structure, cap, n, colour1);
}

// With perspective the silhouette of a wide cylinder is narrower than its sections: samples that the near end
// hides are dropped, equally from both edges.
void TrimPerspectiveSamples(const StructureRec* structure, int& first, int& last)
{
    BondCylinderScratch& cyl = CurrentRenderContext().BondCylinder();
    // Skipped for narrow cylinders and during fast rotation, where the range stays as it came.
    if (!structure->display.usePerspective || CurrentRenderState().fastRotationInUse || last - first + 1 < 20)
        return;
    auto planar = [](const Vector3& p, const Vector3& q) { return std::hypot(p.x - q.x, p.y - q.y); };
    const Vector3 start = cyl.startCentre;
    // Walks inwards from one edge, looking in the picture plane at the triangle of start centre,
    // mirrored start sample and end sample. The first sample whose angle at the mirrored point is
    // at least a right angle becomes the new edge. If none qualifies, the range stays whole.
    for (int k = first; k < last; ++k) {
        const Vector3 mirror = cyl.startMirror[k].View();
        const Vector3 end = cyl.endSection[k].View();
        const float d1 = planar(start, mirror), d2 = planar(mirror, end), d3 = planar(end, start);
        const float sum = d1 + d2 + d3;
        // Catches the flat triangle, where the mirrored point lies on the line between the other
        // two and d1 + d2 equals d3 to within rounding.
        bool stop = sum > 0 && std::fabs((d1 + d2 - d3) / sum) < 1e-5f;
        // The numerator of the law of cosines, divided by 2 * d1 * d2 below. For sides 3, 4 and 6
        // it is 9 + 16 - 36 = -11, so the cosine is -11 / 24 and the angle about 117 degrees: a
        // stop.
        const float cosine = d1 * d1 + d2 * d2 - d3 * d3;
        if (!stop && d1 > 0 && d2 > 0 && cosine <= 2 * d1 * d2) {
            const float angle = std::acos(std::max(-1.0f, cosine / (2 * d1 * d2)));
            stop = angle >= kHalfPiF;
        }
        if (stop) {
            // first must still hold its old value here. A range of 0 to 29 stopped at k = 3
            // becomes 3 to 26. A stop beyond the middle leaves last below first, which the
            // caller's count turns into a line.
            last -= k - first;
            first = k;
            return;
        }
    }
}

// `filler`, when given, carries the clip the cap is drawn under.
void DrawCylinderCap(Gdiplus::Graphics* graphics, const StructureRec* structure, int style, int n, CColor outline,
    CColor fill, float depth, CSpanFiller* filler = nullptr)
{
    BondCylinderScratch& cyl = CurrentRenderContext().BondCylinder();
    if (n < 2)
        return;
    // Out along the section and back along its mirror: 2n points. They overwrite the shared
    // outline, so a clip or body that reads it has to be finished with it before the cap is drawn.
    int count = 0;
    for (int i = 0; i < n; ++i)
        cyl.outline[count++] = cyl.startSection[i].Pixel();
    for (int i = n - 1; i >= 0; --i)
        cyl.outline[count++] = cyl.startMirror[i].Pixel();
    float opacity = 1;
    const CColor cued = DepthCued(structure, fill, depth, &opacity);
    const int alpha = std::clamp(static_cast<int>(255.0f * opacity), 0, 255);
    const Gdiplus::Color fillColour(static_cast<uint8_t>(alpha), cued.GetR(), cued.GetG(), cued.GetB());
    // Built on no graphics when the caller has a filler, as only one of the two is used.
    CSpanFiller own(filler ? nullptr : graphics);
    CSpanFiller* spans = filler ? filler : &own;
    if (spans->Ready()) {
        spans->FillPolygon(cyl.outline, count, fillColour.GetValue());
    } else {
        Gdiplus::SolidBrush brush(fillColour);
        graphics->FillPolygon(&brush, cyl.outline, count);
    }
    if (!IsShadedStyle(style)) {
        Gdiplus::Pen pen(ToColor(DepthCued(structure, outline, depth)), 1.0f);
        graphics->DrawPolygon(&pen, cyl.outline, count);
    }
}

// The strips of one colour half across a band, outermost first: from both edges inwards over samples of one colour
// whose inner neighbour is not darker, each narrower strip lying over the wider one before it. `visit` gets the
// two samples that bound each strip and its shade.
template <typename Visit>
void WalkBandStrips(const BondCylinderScratch& cyl, int first, int last, int half, Visit visit)
{
    // With luminances 10, 20, 30, 20, 10 the visits are samples 0 to 4 in the shade of 10, 1 to 3
    // in that of 20, and 2 alone in that of 30. Visitors must paint in this order, since the
    // narrow strips are meant to cover the middle of the wide ones.
    int j = first, i = last;
    for (;;) {
        const BondSampleColourRec& sj = cyl.sampleColours[j];
        const BondSampleColourRec& si = cyl.sampleColours[i];
        // The strip takes the darker of its two edges. Only edges of exactly that colour then move
        // inwards, so a lighter edge waits until the darker side has caught up.
        const CColor bandColour = sj.luminance[half] < si.luminance[half] ? sj.colour[half] : si.colour[half];
        visit(j, i, bandColour);
        if (i <= j)
            return;
        auto same = [&](int index) { return cyl.sampleColours[index].colour[half] == bandColour; };
        bool moved = false;
        while (i > j && same(i) && cyl.sampleColours[i - 1].luminance[half] >= cyl.sampleColours[i].luminance[half]) {
            --i;
            moved = true;
        }
        if (i > j)
            while (
                j < i && same(j) && cyl.sampleColours[j + 1].luminance[half] >= cyl.sampleColours[j].luminance[half]) {
                ++j;
                moved = true;
            }
        // Neither edge could move, as happens when the inner neighbours are darker; without this
        // exit the same strip would be visited for ever.
        if (!moved)
            return;
    }
}

// The width of the strip between samples j and i at the far end; it is drawn with a pen of that width in whole
// pixels, halves up (a pen of no width still draws one pixel wide).
float StripWidth(const BondCylinderScratch& cyl, int n, int first, int last, int j, int i)
{
    // A single sample has no extent of its own and takes an even share of the full width.
    return i == j ? Distance(cyl.endEdge[last], cyl.endEdge[first]) / float(n)
                  : Distance(cyl.endEdge[i], cyl.endEdge[j]);
}

// The number of lengths the shaded bond is divided into, with the two colours alternating from one
// to the next.
int LengthBands(int style)
{
    return style == kBondStyleRenderedDualBand ? 2 : style == kBondStyleRenderedMultiBand ? 8 : 1;
}

// The cylinder in one pass through the filler: the profile of each colour half from its strips, then every pixel
// of the footprint once.
void FillShadedCylinderOnce(
    CSpanFiller& filler, const StructureRec* structure, float depth, int n, int first, int last, int style)
{
    BondCylinderScratch& cyl = CurrentRenderContext().BondCylinder();
    const Gdiplus::PointF endLeft = cyl.endSection[0].Pixel(), endRight = cyl.endSection[n - 1].Pixel();
    const Gdiplus::PointF toStart = cyl.startSection[0].Pixel() - endLeft;
    const float length = std::hypot(toStart.X, toStart.Y);
    const float width = Distance(endRight, endLeft);
    // A bond seen end on has no body to fill. Returning here also keeps the unit vectors below
    // from dividing by zero; the caller still decides about the cap.
    if (!(length > 0) || !(width > 0))
        return;
    ShadedCylinderRec c;
    // The cylinder's own axes: the origin is at the centre of the far end, `along` points to the
    // start and `across` from the first sample to the last, both as unit vectors in pixels.
    c.endCentre = Lerp(endLeft, endRight, 0.5f);
    c.along = toStart * (1.0f / length);
    c.across = (endRight - endLeft) * (1.0f / width);
    c.length = length;
    c.endRadius = width / 2;
    c.lengthBands = LengthBands(style);
    if (n >= 4) {
        for (int i = 0; i < n; ++i) {
            // The dot products turn a pixel into (across, along) coordinates, so the curve tells
            // how far the end reaches at each place across the width.
            const Gdiplus::PointF p = cyl.endSection[i].Pixel() - c.endCentre;
            cyl.outline[i] = {p.X * c.across.X + p.Y * c.across.Y, p.X * c.along.X + p.Y * c.along.Y};
        }
        c.endCurve = cyl.outline;
        c.endCurveCount = n;
    }
    // Bands count from the far end. With 2 or 8 of them the first is in the second colour, so that
    // the one at the start comes out in the first; a single band uses the first colour.
    c.firstHalf = (c.lengthBands + 1) % 2;
    // One profile serves every band when the bands share their colour.
    const int halves
        = c.lengthBands > 1 && cyl.sampleColours[first].colour[0] != cyl.sampleColours[first].colour[1] ? 2 : 1;
    for (int half = 0; half < 2; ++half) {
        const int from = half < halves ? half : 0;
        CylinderStripRec* strips = cyl.strips[half];
        int count = 0;
        if (half < halves)
            WalkBandStrips(cyl, first, last, from, [&](int j, int i, CColor colour) {
                const float stripWidth = StripWidth(cyl, n, first, last, j, i);
                if (stripWidth > 0 && count < kBondSampleCapacity) {
                    // The far edge was pushed along the axis only, so its position across the bond
                    // is unaffected and can be used here directly.
                    const Gdiplus::PointF middle = Lerp(cyl.endEdge[j], cyl.endEdge[i], 0.5f) - c.endCentre;
                    // Widths of 6.5 and 0.3 pixels are drawn as 7 and 1, which matches what the
                    // pen would paint.
                    const float drawn = std::max(1.0f, std::floor(stripWidth + 0.5f));
                    strips[count++] = {middle.X * c.across.X + middle.Y * c.across.Y, drawn / 2,
                        DepthCued(structure, colour, depth).GetValue()};
                }
            });
        // A second half that was not walked points at the first one's strips and count, so half 0
        // has to be handled first.
        c.strips[half] = cyl.strips[half < halves ? half : 0];
        c.stripCounts[half] = half < halves ? count : c.stripCounts[0];
    }
    FillShadedCylinder(filler, c, cyl.profile);
}

// Paints the body of a shaded bond and, for an open end, the cap at its start. The one-pass fill
// is taken when it is enabled and the strips have parallel sides; otherwise the strips are painted
// band by band.
void DrawShadedCylinder(Gdiplus::Graphics* graphics, const StructureRec* structure, float depth, int n, int first,
    int last, int style, bool openEnd)
{
    BondCylinderScratch& cyl = CurrentRenderContext().BondCylinder();
    // Under perspective the two ends differ in width, so a strip is a four-sided polygon instead
    // of a line of constant width.
    const bool fill = structure->display.usePerspective && n >= 3;
    CSpanFiller& filler = CurrentSpanFiller(graphics);
    if (!fill && filler.Ready() && CurrentRenderContext().paths.onePassCylinders) {
        FillShadedCylinderOnce(filler, structure, depth, n, first, last, style);
        // Past the last band the end ellipse's cut lies beyond a cap that faces the viewer, and takes all of one
        // that faces away: the cap is drawn whole or not at all.
        if (openEnd && cyl.tilt >= 0)
            DrawCylinderCap(graphics, structure, style, n, cyl.capColour, cyl.capColour, depth, &filler);
        return;
    }

    Gdiplus::Pen pen(Gdiplus::Color(Gdiplus::Color::Black), PixelScale());
    Gdiplus::SolidBrush brush{Gdiplus::Color(Gdiplus::Color::Black)};

    // The far end of every band is cut to the end ellipse: one clip per bond, moved from band to band. The span
    // filler takes the clip as its polygon, which moves by fractions of a pixel without being rasterised again.
    const bool clipped = n >= 4;
    Gdiplus::GraphicsState saved = 0;
    int clipCount = 0;
    if (clipped) {
        // The widened corners followed by the end curve. The outline must stay as it is during the
        // band loop, because the filler is given it again for every band with a new offset.
        for (const Gdiplus::PointF& p : cyl.clipQuad)
            cyl.outline[clipCount++] = p;
        for (int i = 0; i < n; ++i)
            cyl.outline[clipCount++] = cyl.endSection[i].Pixel();
        if (filler.Ready()) {
            filler.ClipToPolygon(cyl.outline, clipCount, Gdiplus::PointF(0, 0));
        } else {
            saved = graphics->Save();
            Gdiplus::GraphicsPath figure;
            figure.AddPolygon(cyl.outline, clipCount);
            graphics->SetClip(&figure, Gdiplus::CombineModeIntersect);
        }
    }
    Gdiplus::PointF clipOffset(0, 0);

    const int bands = LengthBands(style);
    // One band's length in pixels, from the far end towards the start.
    const Gdiplus::PointF t = (cyl.startSection[0].Pixel() - cyl.endSection[0].Pixel()) * (1.0f / float(bands));
    int half = (bands + 1) % 2;
    bool haveColour = false;
    CColor current;
    for (int k = 0; k < bands; ++k, half ^= 1) {
        // Each band is the full strip with both ends pulled in. Of 8 bands, k = 0 keeps the far
        // end and draws the start back by 7 steps, while k = 7 moves the far end by 7 steps and
        // keeps the start.
        const Gdiplus::PointF towardEnd = t * float(k);
        const Gdiplus::PointF towardStart = t * float(bands - 1 - k);
        WalkBandStrips(cyl, first, last, half, [&](int j, int i, CColor bandColour) {
            const CColor cued = DepthCued(structure, bandColour, depth);
            // The pen and brush are touched only when the faded colour changes, also across bands.
            // The flag is needed because `current` holds no meaningful colour before the first
            // strip.
            if (!haveColour || cued != current) {
                current = cued;
                haveColour = true;
                pen.SetColor(ToColor(cued));
                if (fill)
                    brush.SetColor(ToColor(cued));
            }
            if (fill) {
                const Gdiplus::PointF quad[4] = {cyl.endEdge[i] + towardEnd, cyl.endEdge[j] + towardEnd,
                    cyl.startEdge[j] - towardStart, cyl.startEdge[i] - towardStart};
                if (filler.Ready())
                    filler.FillPolygon(quad, 4, current.GetValue());
                else
                    graphics->FillPolygon(&brush, quad, 4);
                return;
            }
            const float stripWidth = StripWidth(cyl, n, first, last, j, i);
            if (stripWidth > 0) {
                // A strip under half a pixel rounds to 0, which a pen still draws one pixel wide.
                const float rounded = std::floor(stripWidth + 0.5f);
                const Gdiplus::PointF from = Lerp(cyl.startEdge[j], cyl.startEdge[i], 0.5f) - towardStart;
                const Gdiplus::PointF to = Lerp(cyl.endEdge[j], cyl.endEdge[i], 0.5f) + towardEnd;
                // The filler may decline a line; the pen then draws the same strip.
                if (!filler.Ready() || !filler.DrawLine(from, to, rounded, current.GetValue())) {
                    pen.SetWidth(rounded);
                    graphics->DrawLine(&pen, from, to);
                }
            }
        });
        if (clipped && filler.Ready()) {
            // The filler's offset is measured from the original polygon, so it has to add up,
            // whereas GDI+ moves its current clip and needs only the single step. After the last
            // band both have moved by the bond's full length, and the end curve lies on the start
            // section.
            clipOffset = clipOffset + t;
            if (k + 1 < bands || openEnd) // past the last band only the cap needs the clip
                filler.ClipToPolygon(cyl.outline, clipCount, clipOffset);
        } else if (clipped) {
            graphics->TranslateClip(t.X, t.Y);
        }
    }
    // The cap is cut by the clip as moved past the last band.
    if (openEnd)
        DrawCylinderCap(graphics, structure, style, n, cyl.capColour, cyl.capColour, depth, &filler);
    // Only the GDI+ branch saved a state, so only it may restore one.
    if (clipped && !filler.Ready())
        graphics->Restore(saved);
}

// Paints the unshaded cylinders as outlined polygons between the start edge and the end section,
// using samples first to last. The build leaves the start edge curved for these styles, so both
// ends show the section's curve.
void DrawFlatCylinder(Gdiplus::Graphics* graphics, const StructureRec* structure, int n, int first, int last, int style,
    CColor colour1, CColor colour2, float depth, bool openEnd)
{
    BondCylinderScratch& cyl = CurrentRenderContext().BondCylinder();
    const CColor c1 = DepthCued(structure, colour1, depth);
    const CColor c2 = DepthCued(structure, colour2, depth);
    const CColor cc = DepthCued(structure, structure->display.contrastColor, depth);
    Gdiplus::Pen pen(ToColor(cc), PixelScale());
    pen.SetLineJoin(Gdiplus::LineJoinBevel);

    auto endPixel = [&cyl](int i) { return cyl.endSection[i].Pixel(); };
    int count = 0;
    // Starts at the first edge point, runs over the end section and returns along the start edge:
    // at most 2n + 1 points, which fits the outline table.
    cyl.outline[count++] = cyl.startEdge[first];
    for (int i = first; i <= last; ++i)
        cyl.outline[count++] = endPixel(i);
    for (int i = last; i >= first; --i)
        cyl.outline[count++] = cyl.startEdge[i];

    if (style == kBondStyleStriated) {
        // Filling with the background colour first hides what lies behind the bond, so that the
        // stripes stand on a plain ground.
        Gdiplus::SolidBrush back(ToColor(structure->display.backColor));
        graphics->FillPolygon(&back, cyl.outline, count);
        pen.SetColor(ToColor(c1));
        graphics->DrawPolygon(&pen, cyl.outline, count);
        // About one stripe for every 4 pixels of width, from 1 to 5. An edge 14 pixels wide gives
        // 3; with samples 0 to 29 the step is 29 / 3 = 9, and lines are drawn at samples 0, 9, 18
        // and 27.
        const int stripes
            = std::clamp(static_cast<int>(Distance(cyl.startEdge[first], cyl.startEdge[last]) / 4.0f), 1, 5);
        const int step = std::max(2, (last - first) / stripes);
        for (int i = first; i <= last; i += step)
            graphics->DrawLine(&pen, cyl.startEdge[i], endPixel(i));
    } else if (style == kBondStylePlainCylinder) {
        Gdiplus::SolidBrush brush(ToColor(c1));
        graphics->FillPolygon(&brush, cyl.outline, count);
        graphics->DrawPolygon(&pen, cyl.outline, count);
    } else {
        const int bands = style == kBondStyleDualBandCylinder ? 2 : style == kBondStyleMultiBandCylinder ? 8 : 1;
        Gdiplus::SolidBrush brush(ToColor(c1));
        for (int band = 0; band < bands; ++band) {
            // The fractions run from the start (0) to the end (1). Of 8 bands, band 0 covers 0 to
            // 0.125 in the first colour and band 1 covers 0.125 to 0.25 in the second. Neighbours
            // share the same edge points, so no gap opens between them.
            const float e = float(band) / float(bands), f = float(band + 1) / float(bands);
            count = 0;
            cyl.outline[count++] = Lerp(cyl.startEdge[first], endPixel(first), e);
            for (int i = first; i <= last; ++i)
                cyl.outline[count++] = Lerp(cyl.startEdge[i], endPixel(i), f);
            for (int i = last; i >= first; --i)
                cyl.outline[count++] = Lerp(cyl.startEdge[i], endPixel(i), e);
            brush.SetColor(ToColor(band % 2 ? c2 : c1));
            graphics->FillPolygon(&brush, cyl.outline, count);
            graphics->DrawPolygon(&pen, cyl.outline, count);
        }
    }
    // The cap takes the colours already faded to the bond's depth, as the body does; at depth 1 the cap's own
    // cueing leaves them as they are unless the front of the model fades.
    if (openEnd) {
        if (style == kBondStyleStriated)
            DrawCylinderCap(graphics, structure, style, n, c1, structure->display.backColor, 1.0f);
        else
            DrawCylinderCap(graphics, structure, style, n, cc, c1, 1.0f);
    }
}

// Draws a bond between two pixels, over a halo in the background colour that sets it apart from
// whatever it crosses. The halo is left out during fast rotation.
void DrawStyledLine(Gdiplus::Graphics* graphics, const StructureRec* structure, float depth, CColor colour1,
    CColor colour2, int style, int x1, int y1, int x2, int y2)
{
    CDrawingModes modes = BondDrawingModes(graphics);
    const CColor c1 = DepthCued(structure, colour1, depth);
    const CColor c2 = DepthCued(structure, colour2, depth);
    // Both ends fell on the same pixel, so there is no direction to draw in and a single dot
    // stands for the bond.
    if (x1 == x2 && y1 == y2) {
        PlotPixel(graphics, CQNPoint(float(x1), float(y1)), c1.GetValue());
        return;
    }
    const int pieces = style == kBondStyleTwoPieceLine ? 2 : style == kBondStyleEightPieceLine ? 8 : 1;
    const int width = style == kBondStyleDashed || style == kBondStyleDotted ? 2 : 1;
    const Gdiplus::PointF from{float(x1), float(y1)}, to{float(x2), float(y2)};
    // Solid lines (the wire frame's thousands of bonds) through the span filler where it draws them as the
    // painter would.
    CSpanFiller& filler = CurrentSpanFiller(graphics);
    auto solid = [&](CColor colour, float lineWidth) {
        if (!filler.Ready() || !filler.DrawLine(from, to, lineWidth, colour.GetValue())) {
            Gdiplus::Pen pen(ToColor(colour), lineWidth);
            graphics->DrawLine(&pen, from, to);
        }
    };
    const bool haloed = !CurrentRenderState().fastRotationInUse;
    const CColor halo = haloed ? DepthCued(structure, structure->display.backColor, depth) : CColor();
    const float haloWidth = float(width + 1) * PixelScale(), lineWidth = float(width) * PixelScale();
    const bool solidLine = pieces == 1 && style != kBondStyleDashed && style != kBondStyleDotted;
    // Halo and line in one call where the filler can do it. If it declines, the halo is drawn
    // first and the line over it; the reverse order would cover the line.
    if (haloed && solidLine && filler.Ready()
        && filler.DrawHaloedLine(from, to, haloWidth, halo.GetValue(), lineWidth, c1.GetValue()))
        return;
    // The halo is solid even under dashes, so the gaps between them show the background and not
    // the bond behind.
    if (haloed)
        solid(halo, haloWidth);
    if (pieces > 1) {
        DrawTwoColorDashLine(graphics, from, float(width), to, c1.GetValue(), c2.GetValue(), pieces);
        return;
    }
    if (solidLine) {
        solid(c1, lineWidth);
        return;
    }
    Gdiplus::Pen pen(ToColor(c1), lineWidth);
    if (style == kBondStyleDashed) {
        pen.SetDashStyle(Gdiplus::DashStyleDash);
    } else if (style == kBondStyleDotted) {
        pen.SetDashStyle(Gdiplus::DashStyleDot);
        pen.SetDashCap(Gdiplus::DashCapRound);
    }
    graphics->DrawLine(&pen, from, to);
}

} // namespace

// Shortens the bond by the clip at each end, projects both points to whole pixels and draws the
// line. Thin cylinders come here with their original points, not the warped ones, because the
// projection is done here from scratch.
void DrawLineBond(Gdiplus::Graphics* graphics, const StructureRec* structure, const Vector3& p1, const Vector3& p2,
    float clip1, float clip2, float depth, int width, int height, CColor colour1, CColor colour2, int style)
{
    if (!graphics || !structure)
        return;
    const Vector3 axis = p2 - p1;
    const float length = axis.Length();
    Vector3 a = p1, b = p2;
    // Coincident atoms have no direction to clip along, so their points stay as they are. Clips of
    // 0.01 or less are ignored.
    if (length > 0) {
        const Vector3 unit = axis / length;
        if (clip1 > 0.01f)
            a = p1 + unit * clip1;
        if (clip2 > 0.01f)
            b = p2 - unit * clip2;
    }
    const float va[3] = {a.x, a.y, a.z}, vb[3] = {b.x, b.y, b.z};
    int x1, y1, x2, y2;
    ProjectPoint(structure, va, x1, y1, width, height);
    ProjectPoint(structure, vb, x2, y2, width, height);
    DrawStyledLine(graphics, structure, depth, colour1, colour2, style, x1, y1, x2, y2);
}

// Builds, shades, trims and paints one cylinder from p1 to p2. `openEnd` concerns the p1 end only;
// the far end gets no cap.
void DrawCylinderBond(Gdiplus::Graphics* graphics, const StructureRec* structure, const Vector3& p1, const Vector3& p2,
    float clip1, float clip2, float radius, float depth, int width, int height, CColor colour1, CColor colour2,
    int style, bool openEnd)
{
    if (!graphics || !structure)
        return;
    const int n = BuildCylinderOutline(structure, style, p1, p2, clip1, clip2, radius, width, height);
    if (n < 0)
        return;
    ShadeCylinderSamples(structure, colour1, colour2, n, radius);
    int first = 0, last = n - 1;
    TrimPerspectiveSamples(structure, first, last);
    // Covers both a build that gave 0 or 1 samples and a trim that left too few.
    if (last - first + 1 < 2) {
        DrawLineBond(
            graphics, structure, p1, p2, clip1, clip2, depth, width, height, colour1, colour2, ThinLineStyle(style));
        return;
    }
    // A range test on the style values: the flat cylinder styles must stay next to each other in
    // their numbering, with no shaded style among them.
    if (style >= kBondStylePlainCylinder && style <= kBondStyleStriated)
        DrawFlatCylinder(graphics, structure, n, first, last, style, colour1, colour2, depth, openEnd);
    else
        DrawShadedCylinder(graphics, structure, depth, n, first, last, style, openEnd);
}

// Draws the bond between atoms a and b in its own style. Indices outside the atom table are
// ignored.
void DrawBond(Gdiplus::Graphics* graphics, const StructureRec* structure, int a, int b, float clipA, float clipB,
    float bondRadius, float depth)
{
    if (!graphics || !structure || !structure->atoms || a < 0 || b < 0 || a >= structure->numAtoms
        || b >= structure->numAtoms)
        return;
    CColor colour1, colour2;
    int style = GetBondStyleColors(structure, a, b, colour1, colour2);
    // An estimate from the radius without perspective, used for the choice of style and the open
    // end; the build counts again with the warped radius. A radius of 0.15 at 40 pixels per unit
    // gives 12 pixels.
    const int n = BondSegmentCount(static_cast<int>(2.0f * bondRadius * structure->plotScale));
    CDrawingModes modes = BondDrawingModes(graphics);

    const AtomRec& atomA = structure->atoms[a];
    const AtomRec& atomB = structure->atoms[b];
    // The start is capped only if the section has enough samples to show a curve, and if neither
    // of the model style tests below rules it out.
    bool openEnd = n >= 4;
    if (ModelStyleOf(structure->model) == ModelStyle::BallAndStick && structure->spheres && atomA.sphere >= 0
        && atomA.sphere < structure->numSpheres) {
        const int atomStyle = structure->spheres[atomA.sphere].style;
        if (atomStyle != 0 && atomStyle != 13)
            openEnd = false;
    }
    if (ModelStyleOf(structure->model) == ModelStyle::Stick && clipA != 0)
        openEnd = false;

    if (n < 2 && style >= kBondStyleBlank && style <= kBondStyleStriated)
        style = ThinLineStyle(style);

    const Vector3 pa = ToVector3(atomA.view), pb = ToVector3(atomB.view);
    const int width = CurrentRenderState().paintWidth, height = CurrentRenderState().paintHeight;
    switch (style) {
    case kBondStyleRendered:
    case kBondStyleRenderedDualBand:
    case kBondStylePlainCylinder:
    case kBondStyleDualBandCylinder:
    case kBondStyleStriated:
        DrawCylinderBond(graphics, structure, pa, pb, clipA, clipB, bondRadius, depth, width, height, colour1, colour2,
            style, openEnd);
        break;
    case kBondStyleRenderedMultiBand:
    case kBondStyleMultiBandCylinder:
        if (a < b)
            std::swap(colour1, colour2);
        DrawCylinderBond(graphics, structure, pa, pb, clipA, clipB, bondRadius, depth, width, height, colour1, colour2,
            style, openEnd);
        break;
    case kBondStyleLine:
    case kBondStyleDashed:
    case kBondStyleDotted:
    case kBondStyleTwoPieceLine:
        DrawLineBond(graphics, structure, pa, pb, clipA, clipB, depth, width, height, colour1, colour2, style);
        break;
    case kBondStyleEightPieceLine:
        if (a < b)
            std::swap(colour1, colour2);
        DrawLineBond(graphics, structure, pa, pb, clipA, clipB, depth, width, height, colour1, colour2, style);
        break;
    default:
        break;
    }
}

// Draws any bond as a line, whatever its style: cylinders are mapped to the line with the matching
// number of pieces, line styles pass through unchanged, and a blank bond is skipped.
void DrawWireframeBond(
    Gdiplus::Graphics* graphics, const StructureRec* structure, int a, int b, float clipA, float clipB, float depth)
{
    if (!graphics || !structure || !structure->atoms || a < 0 || b < 0 || a >= structure->numAtoms
        || b >= structure->numAtoms)
        return;
    CColor colour1(0xFF000000u), colour2(0xFF000000u);
    const int style = GetBondStyleColors(structure, a, b, colour1, colour2);
    int line = style;
    switch (style) {
    case kBondStyleBlank:
        return;
    case kBondStyleRendered:
    case kBondStylePlainCylinder:
        line = kBondStyleLine;
        break;
    case kBondStyleRenderedDualBand:
    case kBondStyleDualBandCylinder:
        line = kBondStyleTwoPieceLine;
        break;
    case kBondStyleRenderedMultiBand:
    case kBondStyleEightPieceLine:
    case kBondStyleMultiBandCylinder:
        line = kBondStyleEightPieceLine;
        if (b < a)
            std::swap(colour1, colour2);
        break;
    case kBondStyleStriated:
        line = kBondStyleLine;
        // A striated bond has no line style of its own, so a solid line in the contrast colour
        // takes its place.
        colour1 = colour2 = structure->display.contrastColor;
        break;
    default:
        break;
    }
    DrawLineBond(graphics, structure, ToVector3(structure->atoms[a].view), ToVector3(structure->atoms[b].view), clipA,
        clipB, depth, CurrentRenderState().paintWidth, CurrentRenderState().paintHeight, colour1, colour2, line);
}
