/*
 * Draws one atom's ellipsoid in layers: the body, the hidden half-axes, the principal ellipses and
 * octant faces, the near half-axes with their letters, and the selection mark last.
 * DrawEllipsoidAtom works out the look and passes it to DrawEllipsoid, which finds the axis ends,
 * fits the silhouette and calls the part functions in painting order, so that later parts lie over
 * earlier ones. Geometry stays in view space, where a larger z is nearer the viewer, until
 * ProjectViewPoint turns it into pixels with the paint size of the current render state. The lit
 * body builds its mesh in scratch storage of the render context, which the next lit body
 * overwrites.
 */
#include "render/ellipsoid_drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/colour.h"
#include "core/exception.h"
#include "core/shared_constants.h"
#include "model/ellipsoid_geometry.h"
#include "render/atom_styles.h"
#include "render/band_painting.h"
#include "render/drawing_quality.h"
#include "render/ellipse_outline.h"
#include "render/ellipsoid_scratch.h"
#include "render/facet_filler.h"
#include "render/facet_painter.h"
#include "render/formatted_text.h"
#include "render/render_context.h"
#include "render/render_state.h"

namespace {

// Applies the orientation as a 3 x 3 matrix stored row by row, without a translation, so it suits
// points and differences alike.
Vector3 ToView(const StructureRec* structure, const float fract[3])
{
    const float* m = structure->orientation;
    return Vector3(m[0] * fract[0] + m[1] * fract[1] + m[2] * fract[2],
        m[3] * fract[0] + m[4] * fract[1] + m[5] * fract[2], m[6] * fract[0] + m[7] * fract[1] + m[8] * fract[2]);
}

Vector3 UnitVector(const Vector3& v)
{
    // A zero length, or one that is not a number, fails the test and gives a default vector
    // instead of a division by zero.
    const float length = v.Length();
    return length > 0 ? v / length : Vector3();
}

Gdiplus::ARGB ArgbWithOpacity(Gdiplus::ARGB colour, float opacity)
{
    // Replaces whatever alpha the colour had. The product is cut to an integer: an opacity of 0.4
    // gives 102, and values outside 0 to 1 are clamped so that they cannot spill into other bits.
    return (colour & 0x00FFFFFFu) | (uint32_t(std::clamp(int(255 * opacity), 0, 255)) << 24);
}

std::vector<Gdiplus::PointF> Project(
    const StructureRec* structure, const std::vector<Vector3>& points, size_t first, size_t count)
{
    std::vector<Gdiplus::PointF> out;
    out.reserve(count);
    // The index wraps, so a run may pass the end of a closed ring: with 16 points, first 11 and
    // count 9 it takes 11 to 15 and then 0 to 3. The list must not be empty when count is above 0,
    // because of the modulo.
    for (size_t k = 0; k < count; ++k)
        out.push_back(ProjectViewPoint(structure, points[(first + k) % points.size()]));
    return out;
}

// The end of each principal half-axis nearer the viewer, in view space; on the sphere of the display's radius for
// a site drawn as a sphere.
void NearAxisEnds(const StructureRec* structure, int atom, Vector3 e[3])
{
    const AtomRec& a = structure->atoms[atom];
    const Vector3 centre(a.view[0], a.view[1], a.view[2]);
    const bool asSphere
        = a.site >= 0 && a.site < structure->numSites && structure->sites && structure->sites[a.site].ellipsoidAsSphere;
    for (int i = 0; i < 3; ++i) {
        // The stored axes are end points in fractional coordinates, three floats each, not
        // directions from the centre.
        e[i] = ToView(structure, &a.ellipsoidAxes[3 * i]);
        if (e[i].z < centre.z) {
            // Mirrors the end through the atom's centre: a centre of 0.5 and an end of 0.6 give
            // 0.4. An end level with the centre is kept as it is.
            const float opposite[3] = {2 * a.fract[0] - a.ellipsoidAxes[3 * i],
                2 * a.fract[1] - a.ellipsoidAxes[3 * i + 1], 2 * a.fract[2] - a.ellipsoidAxes[3 * i + 2]};
            e[i] = ToView(structure, opposite);
        }
        // Done after the nearer end is chosen, so only the length changes and the direction stays
        // the near one.
        if (asSphere)
            e[i] = centre + UnitVector(e[i] - centre) * structure->display.ellipsoidSphereRadius;
    }
}

void DottedPen(Gdiplus::Pen& pen)
{
    pen.SetDashStyle(Gdiplus::DashStyleDot);
    pen.SetDashCap(Gdiplus::DashCapRound);
}

} // namespace

Gdiplus::PointF ProjectViewPoint(const StructureRec* structure, const Vector3& view)
{
    float s = structure->plotScale;
    const DisplaySettingsRec& d = structure->display;
    // A point at frontZ keeps the plain scale and those behind it shrink: with a view distance of
    // 100, a point 25 behind the front is scaled by 100 / 125 = 0.8.
    if (d.usePerspective)
        s *= d.viewDistance / (structure->frontZ - view.z + d.viewDistance);
    // The plot centre lands in the middle of the paint area. The y term is subtracted because view
    // y grows upwards and pixel y downwards.
    return Gdiplus::PointF((view.x - structure->plotCentre[0]) * s + float(CurrentRenderState().paintWidth) / 2,
        float(CurrentRenderState().paintHeight) / 2 - (view.y - structure->plotCentre[1]) * s);
}

namespace {

// The lit body's mesh in the render context's scratch: rings about the third axis from pole to pole, six more points
// per ring up to the equator. False when an axis has no length.
bool BuildEllipsoidMesh(const StructureRec* structure, const Vector3 e[3], const Vector3& c, EllipsoidScratch& rings)
{
    const Vector3 u[3] = {e[0] - c, e[1] - c, e[2] - c};
    const float L[3] = {u[0].Length(), u[1].Length(), u[2].Length()};
    // Written as a negated comparison so that a length that is not a number is rejected too. The
    // lengths are divisors below.
    if (!(L[0] > 0) || !(L[1] > 0) || !(L[2] > 0))
        return false;
    const Vector3 axis[3] = {u[0] / L[0], u[1] / L[1], u[2] / L[2]};
    const float size = structure->plotScale * std::max({L[0], L[1], L[2]});
    // k is roughly the facet edge in pixels, and it is coarser while the model turns. For a size
    // of 50, a still frame has k = 3 and n = 104, a turning one k = 13.5 and n = 24.
    const float k = CurrentRenderState().fastRotationInUse ? std::clamp(0.25f * size + 1, 2.0f, 20.0f)
                                                           : std::clamp(0.04f * size + 1, 2.0f, 8.0f);
    // The mesh is capped: at a huge plot scale an uncapped ring count grows with the ellipsoid's size on the page, not
    // with what the view shows, and one body could take the frame's time and memory.
    int n = std::isfinite(size) ? int(std::min(kTwoPiF * size / k, 4096.0f)) : 4;
    // Raises n to a multiple of 4, so that ring n / 4 lies on the equator and the two halves
    // mirror each other: 23 becomes 24, and 25 becomes 26 and then 28.
    n += n % 2;
    if ((n / 2) % 2)
        n += 2;
    n = std::max(n, 4);
    const int half = n / 2;
    std::vector<Vector3>& points = rings.points;
    std::vector<int>& start = rings.start;
    std::vector<int>& count = rings.count;
    points.clear();
    start.assign(size_t(half + 1), 0);
    count.assign(size_t(half + 1), 0);
    for (int ring = 0; ring <= half; ++ring) {
        start[size_t(ring)] = int(points.size());
        if (ring == 0 || ring == half) {
            points.push_back(ring == 0 ? c + axis[2] * L[2] : c - axis[2] * L[2]);
            count[size_t(ring)] = 1;
            continue;
        }
        // alpha is the angle from the third axis. R and h solve the ellipse through the first and
        // third axes, h being R / tan(alpha): lengths 2 and 1 at 45 degrees give R = h = 0.894.
        // Past the equator the tangent is negative, which puts h on the other side. The poles are
        // handled above because their tangent of zero would be a divisor.
        const float alpha = kTwoPiF * float(ring) / float(n);
        const float t = std::tan(alpha);
        const float R = 1 / std::sqrt(1 / (t * t * L[2] * L[2]) + 1 / (L[0] * L[0]));
        const float h = R / t;
        // For n = 24 the counts run 1, 6, 12 up to 36 at ring 6, then back down through 30 to 6
        // and 1. ForEachMeshFacet relies on each count other than a pole's being a multiple of 6.
        const int m = 6 * (ring <= n / 4 ? ring : half - ring);
        count[size_t(ring)] = m;
        for (int j = 0; j < m; ++j) {
            // R belongs to the first axis, so the second is scaled by L[1] / L[0] to keep every
            // ring in the body's proportions.
            const float psi = kTwoPiF * float(j) / float(m);
            points.push_back(
                c + axis[0] * (R * std::cos(psi)) - axis[1] * (R * (L[1] / L[0]) * std::sin(psi)) + axis[2] * h);
        }
    }
    return true;
}

// Calls visit(i1, i2, i3) with the mesh's point indices of every facet: consecutive rings joined sector by sector.
template <typename Visit> void ForEachMeshFacet(const EllipsoidScratch& rings, Visit visit)
{
    const std::vector<int>& start = rings.start;
    const std::vector<int>& count = rings.count;
    const int half = int(count.size()) - 1;
    for (int ring = 0; ring < half; ++ring) {
        // Neighbouring rings differ in size, so the facets are laid out from the larger to the
        // smaller, whichever comes first. On equal counts the first ring is taken as the larger.
        const bool firstLarger = count[size_t(ring)] >= count[size_t(ring + 1)];
        const int large = start[size_t(firstLarger ? ring : ring + 1)];
        const int small = start[size_t(firstLarger ? ring + 1 : ring)];
        const int mL = count[size_t(firstLarger ? ring : ring + 1)], mS = count[size_t(firstLarger ? ring + 1 : ring)];
        for (int j = 0; j < 6; ++j) {
            // Each sixth of the band has mL / 6 facets with their base on the larger ring and mS /
            // 6 with it on the smaller: rings of 12 and 6 points give 2 + 1 per sector, 18 in all.
            // A pole has mS = 1, so s0 and the second loop's limit are 0 and six facets meet in
            // that point. The modulo joins the last sector to the first.
            const int l0 = j * mL / 6, s0 = j * mS / 6;
            for (int i = 0; i < mL / 6; ++i)
                visit(small + (s0 + i) % mS, large + (l0 + i) % mL, large + (l0 + i + 1) % mL);
            for (int i = 0; i < mS / 6; ++i)
                visit(small + (s0 + i) % mS, large + (l0 + i + 1) % mL, small + (s0 + i + 1) % mS);
        }
    }
}

// The facet shade of FacetColor with the per-body constants worked out once.
class FacetShader {
public:
    FacetShader(const float light[3], float Ia, float Ip, float kA, float kD, float kS, float N, Gdiplus::ARGB colour)
    {
        std::copy(light, light + 3, L_);
        N_ = N;
        // Below this value rho to the power N would be under 1e-37, close to the smallest normal
        // float, so Shade skips the power. For N = 37 the cutoff is 0.1.
        cutoff_ = std::pow(10.0f, -37.0f / N_);
        specular_ = Ip * kS;
        const QNGraphics::CColor c(colour);
        const float ch[3] = {float(c.GetR()) / 255, float(c.GetG()) / 255, float(c.GetB()) / 255};
        for (int i = 0; i < 3; ++i) {
            diffuse_[i] = Ip * kD * ch[i];
            ambient_[i] = Ia * kA * ch[i];
        }
        // The alpha is copied into each shade unchanged, so a body's opacity is given through its
        // colour.
        alpha_ = colour & 0xFF000000u;
    }
    // The atom reflectance set and light of a structure.
    FacetShader(const StructureRec* structure, Gdiplus::ARGB colour)
        : FacetShader(structure->display.lightDn, structure->display.intAmbient, structure->display.intPtSource,
            structure->display.ambient[kReflectAtom], structure->display.diffuse[kReflectAtom],
            structure->display.specular[kReflectAtom], float(structure->display.phong[kReflectAtom]), colour)
    {
    }
    Gdiplus::ARGB Shade(const Vector3& n) const
    {
        // n must have unit length. The clamp leaves a facet turned away from the light with no
        // diffuse part.
        const float d = std::clamp(L_[0] * n.x + L_[1] * n.y + L_[2] * n.z, 0.0f, 1.0f);
        // This is the z component of the light direction mirrored about n, the viewer being along
        // z. With light and normal both (0, 0, 1), d and rho are 1 and the highlight is at its
        // strongest.
        const float rho = 2 * d * n.z - L_[2];
        float s = 0;
        if (rho >= 0.0001f && rho >= cutoff_)
            s = std::pow(rho, N_) * specular_;
        uint32_t out = alpha_;
        // The shifts are 16, 8 and 0 for red, green and blue. The highlight adds the same amount
        // to all three channels, and the clamp keeps a bright sum from running into the next one.
        for (int i = 0; i < 3; ++i)
            out |= uint32_t(std::clamp(int(255 * (s + diffuse_[i] * d + ambient_[i])), 0, 255)) << (16 - 8 * i);
        return out;
    }

private:
    float L_[3];
    float N_;
    float cutoff_;
    float specular_;
    float diffuse_[3];
    float ambient_[3];
    Gdiplus::ARGB alpha_;
};

} // namespace

Gdiplus::ARGB FacetColor(const float light[3], const Vector3& n, float Ia, float Ip, float kA, float kD, float kS,
    float N, Gdiplus::ARGB colour)
{
    // Works out the constants, a power among them, on every call. A loop over many facets should
    // keep one FacetShader instead, as DrawShadedEllipsoid does.
    return FacetShader(light, Ia, Ip, kA, kD, kS, N, colour).Shade(n);
}

namespace {

// What every facet of one lit body is drawn with: its shade, outline and the filler or painter that writes them.
struct LitBodyFacets {
    Gdiplus::Graphics* graphics;
    // Held by reference, and the filler and painter by plain pointer, so all of them must outlive
    // this struct.
    const FacetShader& shader;
    Gdiplus::ARGB outlineAlpha;
    float penWidth;
    // At most one of the filler and the painter is set. With neither, each facet is drawn with a
    // brush and pen of its own.
    CFacetFiller* filler;
    CFacetPainter* painter;
};

// One facet of a lit body about its centre c, corners w (view space) projected to p: shaded by its normal turned
// away from c, skipped when it faces away from the viewer, filled and outlined in its shade.
void DrawEllipsoidFacet(const LitBodyFacets& body, const Vector3& c, const Vector3& w1, const Vector3& w2,
    const Vector3& w3, const Gdiplus::PointF (&p)[3])
{
    // The mesh does not promise a winding order, so the sign of the cross product is settled by
    // the direction from the centre to a corner.
    Vector3 n = UnitVector((w3 - w2).Cross(w1 - w2));
    if ((w1 - c).Dot(n) < 0)
        n = -n;
    if (n.z < 0)
        return;
    const Gdiplus::ARGB shade = body.shader.Shade(n);
    // Each facet is outlined in its own shade: on an opaque body the outline closes the seams that smoothing leaves
    // between facets, on a translucent one the faint outline shows the facets.
    const Gdiplus::ARGB edge = (shade & 0x00FFFFFFu) | body.outlineAlpha;
    if (body.filler) {
        body.filler->Draw(p, shade, edge);
    } else if (body.painter) {
        body.painter->Draw(p, shade, edge);
    } else {
        Gdiplus::SolidBrush brush{Gdiplus::Color(shade)};
        body.graphics->FillPolygon(&brush, p, 3);
        Gdiplus::Pen pen{Gdiplus::Color(edge), body.penWidth};
        body.graphics->DrawPolygon(&pen, p, 3);
    }
}

} // namespace

void DrawShadedEllipsoid(Gdiplus::Graphics* graphics, const StructureRec* structure, const Vector3 e[3],
    const Vector3& c, Gdiplus::ARGB colour, float opacity)
{
    // A body without a mesh returns before the graphics state is saved, so there is nothing to
    // undo.
    EllipsoidScratch& mesh = CurrentRenderContext().Ellipsoid();
    if (!BuildEllipsoidMesh(structure, e, c, mesh))
        return;
    const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
    const Gdiplus::GraphicsState saved = graphics->Save();
    graphics->SetSmoothingMode(ResolutionSmoothing());
    graphics->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    const FacetShader shader(structure, ArgbWithOpacity(colour, opacity));
    const float u = StyleRimWidth();
    // A draft frame while the model turns writes the smoothed, outlined facets straight into its band's pixels:
    // through the painter, 1,000 lit ellipsoids took 583 ms against 53 ms flat-filled (measured), under two frames
    // a second. A still frame draws them through the painter, its pen and brush made once per body.
    const bool fast = CurrentRenderContext().paths.fastFacetFill;
    // The filler is made only in a turning frame. The painter is made when there is no filler or
    // it did not become ready, so a turning frame can still fall back to it.
    std::optional<CFacetFiller> filler;
    if (fast && CurrentRenderState().fastRotationInUse)
        filler.emplace(graphics, u);
    std::optional<CFacetPainter> painter;
    if (fast && !(filler && filler->Ready()))
        painter.emplace(graphics, u);
    // The outline alpha carries no colour, since each facet merges its own shade into it. A body
    // of opacity 0.4 gets edges of 0.04, an alpha of 10.
    const LitBodyFacets body{graphics, shader, ArgbWithOpacity(0, opacity >= 1 ? 1.0f : 0.1f * opacity), u,
        filler && filler->Ready() ? &*filler : nullptr, painter && painter->Ready() ? &*painter : nullptr};
    // Each point is shared by up to six facets: projected once.
    std::vector<Gdiplus::PointF>& projected = mesh.projected;
    // Filled in the order of the mesh points, so one index serves both lists.
    projected.clear();
    for (const Vector3& point : mesh.points)
        projected.push_back(ProjectViewPoint(structure, point));
    ForEachMeshFacet(mesh, [&](int i1, int i2, int i3) {
        const Gdiplus::PointF p[3] = {projected[size_t(i1)], projected[size_t(i2)], projected[size_t(i3)]};
        DrawEllipsoidFacet(body, c, mesh.points[size_t(i1)], mesh.points[size_t(i2)], mesh.points[size_t(i3)], p);
    });
    // The painter is destroyed before Restore, while the graphics state it was made under still
    // holds.
    painter.reset();
    graphics->Restore(saved);
    RestoreSmoothingMode(graphics, smoothing);
}

void DrawSilhouetteEllipse(Gdiplus::Graphics* graphics, const StructureRec* structure, const Vector3& p1,
    const Vector3& p2, const Vector3& c, bool rim, Gdiplus::ARGB fill, Gdiplus::ARGB outline, float widthFactor)
{
    const Gdiplus::PointF a1 = ProjectViewPoint(structure, p1), a2 = ProjectViewPoint(structure, p2);
    ScreenEllipse ellipse;
    ellipse.centre = ProjectViewPoint(structure, c);
    ellipse.a = std::hypot(a1.X - ellipse.centre.X, a1.Y - ellipse.centre.Y);
    ellipse.b = std::hypot(a2.X - ellipse.centre.X, a2.Y - ellipse.centre.Y);
    // Stops on a zero, infinite or not-a-number semi-axis, as the division by ellipse.a follows.
    if (!(ellipse.a > 0) || !(ellipse.b > 0) || !std::isfinite(ellipse.a) || !std::isfinite(ellipse.b))
        return;
    // acos covers only 0 to pi, so a first axis pointing up the page, with a smaller Y, is taken
    // from the full turn: straight up gives pi / 2 and then 3 pi / 2. The clamp catches a ratio
    // that rounding pushed just past 1.
    ellipse.theta = std::acos(std::clamp((a1.X - ellipse.centre.X) / ellipse.a, -1.0f, 1.0f));
    if (a1.Y < ellipse.centre.Y)
        ellipse.theta = kTwoPiF - ellipse.theta;
    const float width = 1.5f * widthFactor * StyleRimWidth();
    const Gdiplus::RectF visible = FrameVisibleBounds(graphics);
    const float margin = width + 2;
    const bool drawsRim = rim && (outline >> 24) != 0;
    // The rim lies inside the outline: a plain pen along the ellipse half its width further in, which keeps the
    // stroke off the general path clipper that an inset pen needs. An ellipse no wider than that is all rim.
    const float half = width > 1 ? width / 2 : 0;
    const bool allRim = drawsRim && std::min(ellipse.a, ellipse.b) <= half;
    // Without smoothing every pixel is covered whole or not at all, so an opaque rim that fills the outline leaves
    // nothing of the fill below it to see.
    const bool fillHidden
        = allRim && (outline >> 24) == 0xFF && !Gdiplus::IsAntialiasMode(graphics->GetSmoothingMode());
    std::vector<Gdiplus::PointF> polygon;
    if ((fill >> 24) != 0 && !fillHidden) {
        polygon = EllipseOutline(ellipse, visible, margin);
        if (polygon.size() >= 3) {
            Gdiplus::SolidBrush brush{Gdiplus::Color(fill)};
            graphics->FillPolygon(&brush, polygon.data(), Gdiplus::INT(polygon.size()));
        }
    }
    if (!drawsRim)
        return;
    if (allRim) {
        // The outline made for the fill is used again, and worked out here only when there is
        // none.
        if (polygon.empty())
            polygon = EllipseOutline(ellipse, visible, margin);
        if (polygon.size() >= 3) {
            Gdiplus::SolidBrush brush{Gdiplus::Color(outline)};
            graphics->FillPolygon(&brush, polygon.data(), Gdiplus::INT(polygon.size()));
        }
        return;
    }
    // Both semi-axes stay positive, because allRim has taken the ellipses that half would use up.
    ScreenEllipse inner = ellipse;
    inner.a -= half;
    inner.b -= half;
    polygon = EllipseOutline(inner, visible, margin);
    if (polygon.size() >= 3) {
        Gdiplus::Pen pen{Gdiplus::Color(outline), width};
        graphics->DrawPolygon(&pen, polygon.data(), Gdiplus::INT(polygon.size()));
    }
}

int NearestSilhouettePoint(const std::vector<Vector3>& ring, const Vector3& p1, const Vector3& p2, const Vector3& c)
{
    const float a = std::hypot(p1.x - c.x, p1.y - c.y), b = std::hypot(p2.x - c.x, p2.y - c.y);
    // Angles are measured from p1's direction on the page, and p2 is taken to lie at right angles
    // to it.
    const float theta = std::atan2(p1.y - c.y, p1.x - c.x);
    int best = 0;
    float bestDistance = 3.4e38f;
    // The other half need not be searched: the point opposite k lies equally far from the centre
    // and from the silhouette.
    for (size_t k = 0; k < ring.size() / 2; ++k) {
        const float dx = ring[k].x - c.x, dy = ring[k].y - c.y;
        const float beta = std::atan2(dy, dx) - theta;
        const float cb = std::cos(beta), sb = std::sin(beta);
        // The polar form of an ellipse, 1 / r² = cos² / a² + sin² / b²: with a = 2 and b = 1 the
        // radius is 2 at beta 0 and 1 at 90 degrees. A zero semi-axis drops its term instead of
        // dividing by zero.
        const float inverse = (a > 0 ? cb * cb / (a * a) : 0) + (b > 0 ? sb * sb / (b * b) : 0);
        const float silhouette = inverse > 0 ? 1 / std::sqrt(inverse) : 0;
        const float distance = std::fabs(std::hypot(dx, dy) - silhouette);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(k);
        }
    }
    return best;
}

void DrawPrincipalEllipse(Gdiplus::Graphics* graphics, const StructureRec* structure, const std::vector<Vector3>& ring,
    const Vector3& p1, const Vector3& p2, const Vector3& c, Gdiplus::ARGB penColour, bool hiddenHalves)
{
    const size_t n = ring.size();
    // A ring of four points (a semi-axis of a pixel or two) has ring[n / 8] at ring[0]: its normal is zero, and it
    // draws as seen edge-on, its longer diameter.
    if (n < 4)
        return;
    Gdiplus::Pen pen{Gdiplus::Color(penColour), StyleRimWidth()};
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    // Three ring points, at 0, an eighth and a quarter of the way round, fix the plane of the
    // ellipse.
    const Vector3 normal = UnitVector((ring[n / 4] - ring[0]).Cross(ring[n / 8] - ring[0]));
    if (std::fabs(normal.z) < 0.001f) {
        // Seen edge-on: a segment through the centre.
        size_t far = 0;
        float farthest = -1;
        // Finds the point farthest from the centre on the page. Its opposite, half a ring on, ends
        // the segment.
        for (size_t k = 0; k < n / 2; ++k) {
            const float r = std::hypot(ring[k].x - c.x, ring[k].y - c.y);
            if (r > farthest) {
                farthest = r;
                far = k;
            }
        }
        graphics->DrawLine(
            &pen, ProjectViewPoint(structure, ring[far]), ProjectViewPoint(structure, ring[far + n / 2]));
        return;
    }
    // Seen face-on, no half lies nearer than the other, so the whole ring is drawn solid.
    if (std::fabs(normal.x) < 0.001f && std::fabs(normal.y) < 0.001f) {
        const std::vector<Gdiplus::PointF> all = Project(structure, ring, 0, n);
        graphics->DrawPolygon(&pen, all.data(), Gdiplus::INT(all.size()));
        return;
    }
    // The ring meets the silhouette here and half a ring on, which is where it passes between the
    // near and far side of the body.
    const size_t split = size_t(NearestSilhouettePoint(ring, p1, p2, c));
    // The two points are opposite ends of a diameter, so their mean is the depth of the centre.
    const float middle = (ring[0].z + ring[n / 2].z) / 2;
    for (size_t start : {split, split + n / 2}) {
        // The point a quarter past the start is the middle of the half and decides for all of it.
        // With n = 16 and split 3, the halves run from 3 to 11 and from 11 round to 3, and points
        // 7 and 15 are tested.
        const bool near = ring[(start + n / 4) % n].z > middle;
        if (!near && !hiddenHalves)
            continue;
        // One point more than half a ring, so that both halves include the points where they meet.
        const std::vector<Gdiplus::PointF> halfRing = Project(structure, ring, start, n / 2 + 1);
        if (near) {
            graphics->DrawLines(&pen, halfRing.data(), Gdiplus::INT(halfRing.size()));
        } else {
            // A separate pen, because the solid one may still be needed for the other half.
            Gdiplus::Pen dotted{Gdiplus::Color(penColour), StyleRimWidth()};
            dotted.SetAlignment(Gdiplus::PenAlignmentInset);
            DottedPen(dotted);
            graphics->DrawLines(&dotted, halfRing.data(), Gdiplus::INT(halfRing.size()));
        }
    }
}

void FillOctantFace(
    Gdiplus::Graphics* graphics, const StructureRec* structure, const std::vector<Vector3>& ring, Gdiplus::ARGB colour)
{
    const size_t n = ring.size();
    if (n < 4)
        return;
    // The first quarter of the ring is the arc between the two axis ends, and the midpoint of two
    // opposite points closes the face at the centre: 16 ring points give 5 on the arc plus the
    // centre.
    std::vector<Gdiplus::PointF> face = Project(structure, ring, 0, n / 4 + 1);
    face.push_back(ProjectViewPoint(structure, (ring[0] + ring[n / 2]) * 0.5f));
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    graphics->FillPolygon(&brush, face.data(), Gdiplus::INT(face.size()));
    Gdiplus::Pen pen{Gdiplus::Color(colour), StyleRimWidth()};
    graphics->DrawPolygon(&pen, face.data(), Gdiplus::INT(face.size()));
}

void DrawOctantFaceLines(Gdiplus::Graphics* graphics, const StructureRec* structure, const Vector3& a, const Vector3& b,
    const Vector3& c, Gdiplus::ARGB colour)
{
    Gdiplus::Pen pen{Gdiplus::Color(colour), StyleRimWidth()};
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    // Each line starts at m along the half-axis to a and runs parallel to b for sqrt(1 - m²) of
    // its length, which ends it on the ellipse: k = 3 starts halfway and runs 0.866 of b. k = 0
    // would be the axis b itself and k = 6 a line of no length.
    for (int k = 1; k <= 5; ++k) {
        const float m = float(k) / 6;
        const Vector3 from = c + (a - c) * m;
        const Vector3 to = from + (b - c) * std::sqrt(1 - m * m);
        graphics->DrawLine(&pen, ProjectViewPoint(structure, from), ProjectViewPoint(structure, to));
    }
}

void DrawEllipsoid(
    int atom, const EllipsoidAppearance& look, Gdiplus::Graphics* graphics, const StructureRec* structure)
{
    const AtomRec& a = structure->atoms[atom];
    const DisplaySettingsRec& d = structure->display;
    // Any alpha in the look's colours is replaced, so the depth opacity must already be in the two
    // opacity fields.
    const Gdiplus::ARGB fill = ArgbWithOpacity(look.fill, look.fillOpacity);
    const Gdiplus::ARGB outline = ArgbWithOpacity(look.outline, look.outlineOpacity);
    const Vector3 centre(a.view[0], a.view[1], a.view[2]);
    Vector3 e[3];
    NearAxisEnds(structure, atom, e);
    Vector3 p1, p2;
    EllipsoidSilhouette(e, centre, p1, p2); // may throw before anything is drawn

    const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
    const Gdiplus::GraphicsState saved = graphics->Save();
    // A turning frame keeps the caller's smoothing for everything here except the lit body, which
    // sets its own.
    if (!CurrentRenderState().fastRotationInUse)
        graphics->SetSmoothingMode(ResolutionSmoothing());

    if (!look.shaded || look.lineOctant)
        DrawSilhouetteEllipse(graphics, structure, p1, p2, centre, look.outlineRim, fill, outline, 1);
    else
        DrawShadedEllipsoid(graphics, structure, e, centre, look.fill, look.fillOpacity);

    const float u = StyleRimWidth();
    const Gdiplus::PointF centrePixel = ProjectViewPoint(structure, centre);
    // Hidden axes need both switches. Their ends are the near ends mirrored through the centre.
    if (look.showAxes && look.showHiddenAxes) {
        Gdiplus::Pen dotted{Gdiplus::Color(outline), u};
        dotted.SetAlignment(Gdiplus::PenAlignmentInset);
        DottedPen(dotted);
        for (const Vector3& end : e)
            graphics->DrawLine(&dotted, centrePixel, ProjectViewPoint(structure, centre * 2 - end));
    }
    if (look.principalEllipses || look.octantCut) {
        const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        for (const auto& pair : pairs) {
            // Ring, face and lines of one pair are drawn together, so a pair without ring points
            // loses all three.
            const std::vector<Vector3> ring = EllipsePointsFromAxes(structure, e[pair[0]], e[pair[1]], centre);
            if (ring.empty())
                continue;
            if (look.principalEllipses)
                DrawPrincipalEllipse(graphics, structure, ring, p1, p2, centre, outline, look.hiddenEllipseHalves);
            if (look.octantCut && !look.lineOctant) {
                const Vector3 n = UnitVector((e[pair[0]] - e[pair[1]]).Cross(centre - e[pair[1]]));
                const float shade
                    = std::clamp(n.x * d.lightDn[0] + n.y * d.lightDn[1] + n.z * d.lightDn[2], 0.0f, 1.0f);
                QNGraphics::CColor face(0xFF000000u);
                const QNGraphics::CColor pastel(look.pastel);
                // Scales the pastel between half and full strength: a channel of 200 becomes 100
                // at shade 0, 150 at 0.5 and 200 at 1.
                SetColorRGBf(face, float(pastel.GetR()) / 255 / 2 * (1 + shade),
                    float(pastel.GetG()) / 255 / 2 * (1 + shade), float(pastel.GetB()) / 255 / 2 * (1 + shade));
                FillOctantFace(graphics, structure, ring, face.GetValue());
            } else if (look.octantCut) {
                DrawOctantFaceLines(graphics, structure, e[pair[0]], e[pair[1]], centre, outline);
            }
        }
    }
    if (look.showAxes || look.octantCut) {
        // On filled octant faces the axes are black: at the outline's opacity when axes are asked
        // for, otherwise at 0.15 of it, an alpha of 38, as faint edges between the faces.
        Gdiplus::ARGB axisColour = outline;
        if (look.octantCut && !look.lineOctant)
            axisColour = ArgbWithOpacity(0xFF000000u, look.outlineOpacity * (look.showAxes ? 1.0f : 0.15f));
        Gdiplus::Pen pen{Gdiplus::Color(axisColour), u};
        pen.SetAlignment(Gdiplus::PenAlignmentInset);
        for (int i = 0; i < 3; ++i) {
            const Gdiplus::PointF end = ProjectViewPoint(structure, e[i]);
            graphics->DrawLine(&pen, centrePixel, end);
            // The letter follows the index of the axis, not its length or position, and takes the
            // outline colour even where the axis line is black.
            if (look.axisLetters)
                DrawFormattedTextV(graphics, QChar('A' + i), QStringLiteral("Arial"), kAxisLetterPoints, 0, outline,
                    CQNPoint(end.X, end.Y), nullptr, true);
        }
    }
    // Red marks a light fill and yellow a dark one. The mark covers the body at alpha 0x19, about
    // a tenth, with a rim three times the usual width, and comes last so that nothing hides it.
    if (a.selected) {
        const Gdiplus::ARGB mark = QNGraphics::CColor(look.fill).GetLuminanceByte() > 0x70 ? 0xFFFF0000u : 0xFFFFFF00u;
        DrawSilhouetteEllipse(graphics, structure, p1, p2, centre, true, (mark & 0x00FFFFFFu) | 0x19000000u, mark, 3);
    }
    graphics->Restore(saved);
    RestoreSmoothingMode(graphics, smoothing);
}

float EllipsoidViewReach(const StructureRec* structure, int atom)
{
    if (!AtomHasEllipsoid(structure, atom))
        return 0;
    const AtomRec& a = structure->atoms[atom];
    const Vector3 centre(a.view[0], a.view[1], a.view[2]);
    Vector3 e[3];
    NearAxisEnds(structure, atom, e);
    float reach = 0;
    // No point of an ellipsoid is farther from its centre than the end of its longest half-axis,
    // so the three ends are enough, and the far ends are equally distant.
    for (const Vector3& end : e) {
        const float length = (end - centre).Length();
        // Returned at once, because std::max would silently pass over a length that is not a
        // number.
        if (!std::isfinite(length))
            return std::numeric_limits<float>::infinity();
        reach = std::max(reach, length);
    }
    return reach;
}

void DrawEllipsoidAtom(Gdiplus::Graphics* graphics, StructureRec* structure, float depth, int atom)
{
    if (!structure || !structure->atoms || atom < 0 || atom >= structure->numAtoms)
        return;
    EllipsoidAppearance look;
    if (!GetAtomAppearance(&look, structure, atom, depth))
        return;
    // A translucent style at 0.4 with a depth opacity of 0.5 is drawn at 0.2. This has to come
    // before DrawEllipsoid, which reads only the two products.
    look.fillOpacity *= look.depthOpacity;
    look.outlineOpacity *= look.depthOpacity;
    // Only CQNException is absorbed; any other exception goes on to the caller.
    try {
        DrawEllipsoid(atom, look, graphics, structure);
    } catch (const CQNException&) {
        // An ellipsoid whose outline cannot be fitted (a degenerate tensor) is left out; the other atoms are
        // still drawn.
    }
}
