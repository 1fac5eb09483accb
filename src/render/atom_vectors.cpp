/*
 * Draws the arrows that stand for an atom's vectors, and the bare cone heads of the axes. An arrow
 * is first measured in view space (tip, head base, sizes, depth), then its cone ring is built and
 * projected, and last the head and shaft are painted in an order chosen from their depths. Larger
 * view z is nearer the viewer throughout, and the order of painting is what hides one part behind
 * another. Pixels depend on the paint size in the current render state, so that must be set before
 * drawing or settling. The two settling functions recompute what they store through the same
 * helpers as the drawing, so the stored tips agree with the picture.
 */
#include "render/atom_vectors.h"

#include "core/shared_constants.h"
#include "model/float3.h"
#include "model/projection.h"
#include "platform_ui/gdiplus/brush.h"
#include "platform_ui/gdiplus/graphics_path.h"
#include "platform_ui/gdiplus/pen.h"
#include "render/bond_drawing.h"
#include "render/bond_shading.h"
#include "render/bond_style.h"
#include "render/depth_cueing.h"
#include "render/model_access.h"
#include "render/render_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

using QNGraphics::CColor;

namespace {

// Takes the paint size from the render state on each call, so the same point gives other pixels
// once that size changes.
Gdiplus::Point ProjectVector(const StructureRec* structure, const Vector3& p)
{
    const float view[3] = {p.x, p.y, p.z};
    int x = 0, y = 0;
    ProjectPoint(structure, view, x, y, CurrentRenderState().paintWidth, CurrentRenderState().paintHeight);
    return {x, y};
}

// Clears the structure's perspective while the warped points of a perspective arrow are projected.
class PerspectiveOff {
public:
    // Remembers the flag and clears it; the destructor puts the old value back on every way out of
    // the scope.
    explicit PerspectiveOff(StructureRec* structure)
        : structure_(structure)
        , saved_(structure->display.usePerspective)
    {
        structure_->display.usePerspective = 0;
    }
    ~PerspectiveOff() { structure_->display.usePerspective = saved_; }
    PerspectiveOff(const PerspectiveOff&) = delete;
    PerspectiveOff& operator=(const PerspectiveOff&) = delete;

private:
    StructureRec* structure_;
    uint8_t saved_;
};

// A cone head: ring points about the base centre in view space and their pixels, and the tip.
struct ConeRec {
    // Points in use, at most kMaxConeRing; it has to be even because the ring is built in opposite
    // pairs.
    int n = 0;
    Vector3 ring[kMaxConeRing];
    Gdiplus::Point pixel[kMaxConeRing];
    Vector3 base;
    Vector3 tip;
    Gdiplus::Point tipPixel;
};

// The ring of radius r about `base`, across the line from `from` to `tip`, drawn as the circle seen at the
// line's tilt.
void BuildConeRing(const StructureRec* structure, const Vector3& from, const Vector3& base, const Vector3& tip, float r,
    int n, ConeRec& cone)
{
    // `from` and `tip` give only the direction and the tilt; the ring's place comes from `base`
    // and its size from `r`.
    const Vector3 line = tip - from;
    const float length = line.Length();
    // The sine of the line's angle to the screen plane: 0 for a line lying in it, -1 for one
    // pointing straight at the viewer.
    const float tilt = length > 0 ? (from.z - tip.z) / length : 0.0f;
    // A line along z has no direction on the screen; these defaults then stand in, so the ring
    // still gets two axes at right angles.
    float w = 1, up = 0;
    const float planar = std::hypot(line.x, line.y);
    if (planar > 0) {
        w = line.x / planar;
        up = line.y / planar;
    }
    // `u` lies across the line on the screen and `d` along it, both of unit length and without
    // depth.
    const Vector3 u(-up, w, 0), d(w, up, 0);
    cone.n = n;
    cone.base = base;
    cone.tip = tip;
    // Points 0 and n/2 are the ends of the diameter across the line. They lie at the base's own
    // depth, so the loop below leaves them out.
    cone.ring[0] = base + u * r;
    cone.ring[n / 2] = base - u * r;
    const float step = 2.0f * kPiF / static_cast<float>(n);
    for (int i = 1; i < n / 2; ++i) {
        // U runs along `u`, V along `d` and W in depth, with U² + V² + W² = r². With tilt 0, V is
        // 0 and the ring is seen edge on; with tilt 1 or -1, W is about 0 and the full circle
        // shows.
        const float U = r * std::cos(static_cast<float>(i) * step);
        const float V = r * tilt * SqrtF(std::max(0.0f, 1.0f - U * U / (r * r)));
        float W = r * r - U * U - V * V;
        // For a line along z, rounding can leave this a little below zero; the root is then
        // skipped, since it would give NaN.
        if (W > 0)
            W = SqrtF(W);
        // Each step sets a point and its opposite number with V and W reversed. For n = 8, i = 1,
        // 2, 3 also fill 7, 6, 5.
        cone.ring[i] = Vector3(base.x + U * u.x + V * d.x, base.y + U * u.y + V * d.y, base.z + W);
        cone.ring[n - i] = Vector3(base.x + U * u.x - V * d.x, base.y + U * u.y - V * d.y, base.z - W);
    }
    for (int i = 0; i < n; ++i)
        cone.pixel[i] = ProjectVector(structure, cone.ring[i]);
    cone.tipPixel = ProjectVector(structure, tip);
}

// Gives the zero vector for a zero length instead of dividing by it, as when two edges of a face
// coincide.
Vector3 UnitOrZero(const Vector3& v)
{
    const float length = v.Length();
    return length > 0 ? v / length : Vector3();
}

// How a cone's faces are filled: shaded (and depth-cued when asked), or with the selection hatch.
struct ConeFill {
    CColor colour;
    bool depthCue = false;
    float depth = 1;
    // Borrowed, not owned: the brush must outlive the drawing. When set, it replaces both shading
    // and depth cueing.
    const Gdiplus::Brush* hatch = nullptr;
};

// `n` is the cone's ring size, which the shading takes, while `count` is the number of corners of
// this polygon: 3 for a face, n for the base.
void FillConePolygon(Gdiplus::Graphics* graphics, const StructureRec* structure, const ConeFill& fill,
    const Vector3& normal, int n, const Gdiplus::Point* points, int count)
{
    if (fill.hatch) {
        graphics->FillPolygon(fill.hatch, points, count);
        return;
    }
    CColor shade = ShadeBondPoint(structure, normal, n, fill.colour);
    if (fill.depthCue)
        ApplyDepthCueing(structure, &shade, fill.depth, nullptr, shade);
    Gdiplus::SolidBrush brush(Gdiplus::Color(shade.GetValue()));
    graphics->FillPolygon(&brush, points, count);
}

// The faces that face outwards, and the base disc when the head points away from the viewer.
void DrawCone(Gdiplus::Graphics* graphics, const StructureRec* structure, const ConeRec& cone, const ConeFill& fill)
{
    const int n = cone.n;
    for (int i = 0; i < n; ++i) {
        const int next = ConeFaceNext(i, n);
        Vector3 normal = UnitOrZero((cone.ring[i] - cone.tip).Cross(cone.ring[next] - cone.tip));
        // The order of the corners does not settle which way the cross product points, so it is
        // turned towards the viewer. The test below then asks whether that side is the outside of
        // the cone.
        if (normal.z < 0)
            normal = -normal;
        // Triangle with corners at the ring point, the base centre and the normal's end. The angle
        // at the ring point tells whether the normal leads away from the axis (90 degrees or more)
        // or in towards it.
        const float d1 = (cone.base - cone.ring[i]).Length();
        const float d2 = normal.Length();
        const float d3 = (cone.ring[i] + normal - cone.base).Length();
        const float sum = d1 + d2 + d3;
        // When d1 + d2 equals d3 the angle is 180 degrees and the face is taken without the arc
        // cosine. A zero normal passes here too, because d3 is then d1.
        bool outwards = sum > 0 && std::fabs((d1 + d2 - d3) / sum) < 1e-5f;
        const float cosine = d1 * d1 + d2 * d2 - d3 * d3;
        // Law of cosines, with the quotient held to the range of acos. For d1 = 0.3, d2 = 1, d3 =
        // 1.2 it is -0.35 / 0.6, about 126 degrees, so the face is drawn; with d3 = 0.9 it is
        // about 62 degrees and the face is skipped.
        if (!outwards && d1 > 0 && d2 > 0 && cosine <= 2 * d1 * d2)
            outwards = std::acos(std::max(-1.0f, cosine / (2 * d1 * d2))) >= kPiF / 2;
        if (!outwards)
            continue;
        const Gdiplus::Point face[3] = {cone.pixel[i], cone.tipPixel, cone.pixel[next]};
        FillConePolygon(graphics, structure, fill, normal, n, face, 3);
    }
}

void DrawConeBase(Gdiplus::Graphics* graphics, const StructureRec* structure, const ConeRec& cone, const ConeFill& fill)
{
    // The ring is flat, so three of its points give the normal of the whole disc. Point 3 exists
    // because callers never go below 4 points.
    Vector3 normal = UnitOrZero((cone.ring[0] - cone.ring[1]).Cross(cone.ring[3] - cone.ring[1]));
    if (normal.z < 0)
        normal = -normal;
    FillConePolygon(graphics, structure, fill, normal, cone.n, cone.pixel, cone.n);
}

// Picks a colour that stands out from the vector's own: yellow when red or green is at most 0x6F
// or blue is full, otherwise red. A pure red vector gets yellow, a pure yellow one red.
CColor HighlightFor(CColor colour)
{
    return CColor(colour.GetR() <= 0x6F || colour.GetG() <= 0x6F || colour.GetB() == 0xFF ? 0xFFFFFF00u : 0xFFFF0000u);
}

// The sizes an atom's vectors share: the atom's drawn radius and the shaft radius, in Angstrom.
struct VectorSizes {
    float atomRadius = 0;
    float shaftRadius = 0;
};

// The atom radius is read from its sphere's rectangle in pixels and divided by the plot scale;
// without a usable sphere or scale it stays 0 and the small-atom branch sets the shaft.
VectorSizes SizesFor(const StructureRec* structure, const AtomRec& atom)
{
    VectorSizes sizes;
    const float s = structure->plotScale;
    if (structure->spheres && atom.sphere >= 0 && atom.sphere < structure->numSpheres && s > 0)
        sizes.atomRadius = static_cast<float>(structure->spheres[atom.sphere].atomRect[2] / 2) / s;
    const float fraction = structure->display.ballStickRadFrac;
    if (sizes.atomRadius >= 0.1f) {
        sizes.shaftRadius = fraction * sizes.atomRadius;
    } else {
        // An atom too small to show still gets a shaft one pixel wide.
        sizes.shaftRadius = fraction * 0.1f;
        // With a fraction of 0.25 the shaft is 0.025; at scale 30 that is 0.75 pixels, cut to 0,
        // so the radius becomes 1/30, about 0.033.
        if (s > 0 && static_cast<int>(sizes.shaftRadius * s) < 1)
            sizes.shaftRadius = 1.0f / s;
    }
    return sizes;
}

// 0 at the back plane and 1 at maxDim in front of it: with backZ -10 and maxDim 20, z = 5 gives
// 0.75. A zero maxDim gives 1 rather than a division by zero.
float DepthOf(const StructureRec* structure, float z)
{
    if (!structure->display.useDepthCueing || structure->maxDim == 0)
        return 1.0f;
    return (z - structure->backZ) / structure->maxDim;
}

// Checks the vector's atom index as well as the vector's own, so that callers can index both
// arrays after it.
bool ValidVector(const StructureRec* structure, int vector)
{
    if (!structure || !structure->vectors || vector < 0 || vector >= structure->numVectors)
        return false;
    const int atom = structure->vectors[vector].atom;
    return structure->atoms && atom >= 0 && atom < structure->numAtoms;
}

// Where a vector's tip lies in this frame: the atom's fractional position plus [U V W], its view position and its
// pixel.
struct VectorTipRec {
    float fract[3] = {};
    Vector3 view;
    Gdiplus::Point pixel;
};

// Worked out afresh from the atom and [U V W], not read from the stored tip fields.
VectorTipRec TipOf(const StructureRec* structure, const VectorRec& vector)
{
    const AtomRec& atom = structure->atoms[vector.atom];
    VectorTipRec tip;
    for (int i = 0; i < 3; ++i)
        tip.fract[i] = atom.fract[i] + vector.UVW[i];
    tip.view = FractionalToView(structure, tip.fract);
    tip.pixel = ProjectVector(structure, tip.view);
    return tip;
}

// An arrowhead's radius, and the length of a tail's gap at its end, in Angstrom.
float HeadRadiusOf(const VectorSizes& sizes)
{
    return 3.0f * sizes.shaftRadius;
}

// Positions and lengths are in view space before perspective; the tip's pixel already comes from
// the full projection.
struct ArrowParts {
    Vector3 atom;
    Vector3 tip;
    Gdiplus::Point tipPixel;
    Vector3 base;
    float length = 0;
    VectorSizes sizes;
    float headRadius = 0;
    float depth = 1;
};

// Everything of an arrow before it is drawn; false when it has no length.
bool PrepareArrow(const StructureRec* structure, int index, ArrowParts& parts)
{
    const VectorRec& vector = structure->vectors[index];
    const AtomRec& atom = structure->atoms[vector.atom];
    const VectorTipRec tip = TipOf(structure, vector);
    parts.tip = tip.view;
    parts.tipPixel = tip.pixel;
    parts.atom = ToVector3(atom.view);
    parts.sizes = SizesFor(structure, atom);
    parts.headRadius = HeadRadiusOf(parts.sizes);
    parts.length = (parts.atom - parts.tip).Length();
    // Written as a negated test so that a NaN length is refused too.
    if (!(parts.length > 0))
        return false;
    // The head is twice as long as its radius: a shaft radius of 0.1 gives a head radius of 0.3,
    // and the base lies 0.6 back from the tip.
    parts.base = parts.tip + (parts.atom - parts.tip) * (2.0f * parts.headRadius / parts.length);
    // The depth at the tip serves for the whole arrow, so head and shaft are cued alike.
    parts.depth = DepthOf(structure, parts.tip.z);
    return true;
}

// Head and shaft in painter's order: the shaft under the head when the head points at the viewer, over it
// otherwise. `shaftFrom`/`shaftTo` are the shaft's ends as DrawCylinderBond takes them.
void DrawArrowParts(Gdiplus::Graphics* graphics, StructureRec* structure, const VectorRec& vector,
    const ArrowParts& parts, const ConeRec& cone, const Vector3& shaftAtom, const Vector3& shaftBase)
{
    const int width = CurrentRenderState().paintWidth, height = CurrentRenderState().paintHeight;
    const int bondStyle = structure->display.bondStyle;
    const float ra = parts.sizes.atomRadius, rs = parts.sizes.shaftRadius;
    // At equal depth the arrow counts as pointing at the viewer, the same tie rule as in
    // DrawAtomVectors.
    const bool pointsAtViewer = parts.atom.z <= parts.tip.z;
    // The nearer end goes first, here the head's base, and the radii follow the same order: 0 at
    // the free end, the atom's radius at the atom.
    if (pointsAtViewer)
        DrawCylinderBond(graphics, structure, shaftBase, shaftAtom, 0, ra, rs, parts.depth, width, height, vector.color,
            vector.color, bondStyle, false);

    const CColor highlight = HighlightFor(vector.color);
    Gdiplus::HatchBrush hatch(
        Gdiplus::HatchStyle20Percent, Gdiplus::Color(highlight.GetValue()), Gdiplus::Color(vector.color.GetValue()));
    ConeFill fill;
    fill.colour = vector.color;
    fill.depthCue = true;
    fill.depth = parts.depth;
    fill.hatch = vector.selected ? &hatch : nullptr;
    DrawCone(graphics, structure, cone, fill);
    if (vector.selected) {
        Gdiplus::Pen pen(Gdiplus::Color(highlight.GetValue()), 1.0f);
        graphics->DrawRectangle(&pen, Gdiplus::Rect(parts.tipPixel.X, parts.tipPixel.Y, 1, 1));
    }
    // With the base nearer than the tip, the disc faces the viewer and must cover the faces just
    // drawn.
    if (cone.base.z > cone.tip.z)
        DrawConeBase(graphics, structure, cone, fill);

    // Now the atom's end is the nearer one, so ends and radii change places.
    if (!pointsAtViewer)
        DrawCylinderBond(graphics, structure, shaftAtom, shaftBase, ra, 0, rs, parts.depth, width, height, vector.color,
            vector.color, bondStyle, false);
}

} // namespace

int ConeRingSize(float headRadius, float scale)
{
    // Samples half the circumference in pixels: radius 0.3 at scale 30 gives 28.
    int n = BondSegmentCount(static_cast<int>(kPiF * headRadius * scale));
    // Made even before the clamp, whose limits are even too, so the result stays even: 7 becomes
    // 6, and 3 becomes 2 and then 4.
    n -= n % 2;
    return std::clamp(n, 4, kMaxConeRing);
}

int ConeFaceNext(int i, int n)
{
    return i + 1 < n ? i + 1 : 0;
}

void DrawVectorArrow(Gdiplus::Graphics* graphics, StructureRec* structure, int index)
{
    if (!graphics || !ValidVector(structure, index))
        return;
    if (structure->display.usePerspective) {
        DrawVectorArrowPerspective(graphics, structure, index);
        return;
    }
    ArrowParts parts;
    if (!PrepareArrow(structure, index, parts))
        return;
    const int n = ConeRingSize(parts.headRadius, structure->plotScale);
    ConeRec cone;
    BuildConeRing(structure, parts.atom, parts.base, parts.tip, parts.headRadius, n, cone);
    DrawArrowParts(graphics, structure, structure->vectors[index], parts, cone, parts.atom, parts.base);
}

void DrawVectorArrowPerspective(Gdiplus::Graphics* graphics, StructureRec* structure, int index)
{
    if (!graphics || !ValidVector(structure, index))
        return;
    ArrowParts parts;
    if (!PrepareArrow(structure, index, parts))
        return;
    // The ring size comes from the head before perspective; too small a head draws nothing more.
    int n = BondSegmentCount(static_cast<int>(kPiF * parts.headRadius * structure->plotScale));
    n = std::min(n - n % 2, kMaxConeRing);
    if (n < 4)
        return;
    // The head shrinks with its distance behind the front plane, where the factor is 1. With a
    // view distance of 50 and a base 10 behind that plane, the factor is 50/60 and a radius of 0.3
    // becomes 0.25.
    const float distance = structure->display.viewDistance;
    const float zf = structure->frontZ;
    auto warp = [structure](const Vector3& p) { return PerspectiveWarp(structure, p); };
    const float radius = parts.headRadius * distance / (zf - parts.base.z + distance);
    ConeRec cone;
    {
        // The points handed over are warped already, and projecting them with perspective on would
        // apply it twice. The scope ends before the shaft is drawn, which gets unwarped ends and
        // needs the flag back.
        PerspectiveOff flat(structure);
        BuildConeRing(structure, warp(parts.atom), warp(parts.base), warp(parts.tip), radius, n, cone);
    }
    DrawArrowParts(graphics, structure, structure->vectors[index], parts, cone, parts.atom, parts.base);
}

void DrawCentredVectorTail(Gdiplus::Graphics* graphics, StructureRec* structure, int index)
{
    if (!graphics || !ValidVector(structure, index))
        return;
    const VectorRec& vector = structure->vectors[index];
    if (vector.style != kVectorThroughAtom)
        return;
    const AtomRec& atom = structure->atoms[vector.atom];
    const float back[3] = {atom.fract[0] - vector.UVW[0], atom.fract[1] - vector.UVW[1], atom.fract[2] - vector.UVW[2]};
    const Vector3 end = FractionalToView(structure, back);
    const Vector3 a = ToVector3(atom.view);
    const float length = (a - end).Length();
    if (!(length > 0))
        return;
    const VectorSizes sizes = SizesFor(structure, atom);
    // Stops one head radius short of the mirrored tip: with a head radius of 0.3, a tail of length
    // 2 ends 1.7 from the atom.
    const Vector3 q = end + (a - end) * (HeadRadiusOf(sizes) / length);
    const float depth = DepthOf(structure, end.z);
    const int width = CurrentRenderState().paintWidth, height = CurrentRenderState().paintHeight;
    const int style = structure->display.bondStyle;
    // As with the arrow's shaft, the nearer end goes first and each radius stays with its end.
    if (a.z >= q.z)
        DrawCylinderBond(graphics, structure, a, q, sizes.atomRadius, 0, sizes.shaftRadius, depth, width, height,
            vector.color, vector.color, style, true);
    else
        DrawCylinderBond(graphics, structure, q, a, 0, sizes.atomRadius, sizes.shaftRadius, depth, width, height,
            vector.color, vector.color, style, true);
}

void DrawAtomVectors(Gdiplus::Graphics* graphics, StructureRec* structure, int atom, VectorSide side)
{
    if (!graphics || !structure || !structure->atoms || atom < 0 || atom >= structure->numAtoms)
        return;
    const Vector3 a = ToVector3(structure->atoms[atom].view);
    for (int v = 0; v < structure->numVectors && structure->vectors; ++v) {
        const VectorRec& vector = structure->vectors[v];
        if (vector.atom != atom)
            continue;
        const Vector3 tip = TipOf(structure, vector).view;
        // The two sides use opposite tests, so a pair of calls draws each part once. With the atom
        // at z 2 and the tip at 5, the call for behind draws the tail and the call for in front
        // the arrow.
        const bool arrowHere = side == kVectorsBehind ? a.z > tip.z : a.z <= tip.z;
        if (arrowHere)
            DrawVectorArrow(graphics, structure, v);
        else
            DrawCentredVectorTail(graphics, structure, v);
    }
}

void SettleVectorFlags(StructureRec* structure)
{
    if (!structure || !structure->atoms)
        return;
    // Flags are only ever cleared here; an unflagged atom that has vectors stays unflagged.
    const auto flagged = [&](int atom) { return structure->atoms[atom].hasVectors != 0; };
    int first = 0;
    // Without a flagged atom there is nothing to clear, and the table below is not allocated.
    while (first < structure->numAtoms && !flagged(first))
        ++first;
    if (first == structure->numAtoms)
        return;
    // One pass over the vectors marks their atoms, which saves searching all vectors for each
    // atom. With no vectors, every flag is cleared.
    std::vector<uint8_t> starts(size_t(structure->numAtoms), 0);
    for (int v = 0; v < structure->numVectors && structure->vectors; ++v) {
        const int atom = structure->vectors[v].atom;
        if (atom >= 0 && atom < structure->numAtoms)
            starts[size_t(atom)] = 1;
    }
    for (int atom = first; atom < structure->numAtoms; ++atom) {
        if (!starts[size_t(atom)])
            structure->atoms[atom].hasVectors = 0;
    }
}

void SettleVectorTips(StructureRec* structure)
{
    for (int v = 0; structure && v < structure->numVectors; ++v) {
        // A vector with a bad atom index keeps whatever was stored in it before.
        if (!ValidVector(structure, v))
            continue;
        VectorRec& vector = structure->vectors[v];
        const VectorTipRec tip = TipOf(structure, vector);
        std::copy(std::begin(tip.fract), std::end(tip.fract), vector.tipFract);
        StoreVector3(vector.tipView, tip.view);
        vector.tipPixelX = tip.pixel.X;
        vector.tipPixelY = tip.pixel.Y;
        vector.arrowSize = HeadRadiusOf(SizesFor(structure, structure->atoms[vector.atom]));
    }
}

void DrawAxisArrow(Gdiplus::Graphics* graphics, StructureRec* structure, const float origin[3],
    const float direction[3], float headRadius, float headLength, CColor colour)
{
    if (!graphics || !structure)
        return;
    const float end[3] = {origin[0] + direction[0], origin[1] + direction[1], origin[2] + direction[2]};
    const Vector3 tip = FractionalToView(structure, end);
    const Vector3 start = FractionalToView(structure, origin);
    const float length = (tip - start).Length();
    if (!(length > 0))
        return;
    int n = BondSegmentCount(static_cast<int16_t>(static_cast<int>(kPiF * headRadius * structure->plotScale)));
    // Made even first, then held to at least 4 points for the base's normal and to at most the
    // size of the ring array.
    n = std::clamp(n - n % 2, 4, kMaxConeRing);
    const Vector3 base = tip - (tip - start) * (headLength / length);
    ConeRec cone;
    BuildConeRing(structure, start, base, tip, headRadius, n, cone);
    // Depth cueing and hatch keep their defaults, so the axes are shaded but neither faded with
    // depth nor marked as selected.
    ConeFill fill;
    fill.colour = colour;
    DrawCone(graphics, structure, cone, fill);
    if (tip.z < base.z)
        DrawConeBase(graphics, structure, cone, fill);
}
