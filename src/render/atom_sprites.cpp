#include "render/atom_sprites.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "core/linear_algebra.h"
#include "core/shared_constants.h"
#include "model/ellipsoid_geometry.h"
#include "model/model_style.h"
#include "model/projection.h"
#include "model/record_array_checks.h"
#include "model/record_arrays.h"
#include "render/bonded_atoms.h"
#include "render/engine_exceptions.h"
#include "render/frame_atoms.h"
#include "render/render_context.h"
#include "render/render_state.h"
#include "render/sphere_shading.h"
#include "render/sprite_inputs.h"
#include "render/visible_disc.h"

namespace {

constexpr float kNoRadius = 3.4028235e38f;

const SpriteShadersRec kOwnShaders = {ShadeAtomSprite, ShadeStickSprite, ShadeCloudSprite};
const SpriteShadersRec& Shaders()
{
    const std::optional<SpriteShadersRec>& test = CurrentRenderContext().testShaders;
    return test ? *test : kOwnShaders;
}

float BallAndStickRadius(const StructureRec* structure, const AtomSphereRec& sphere)
{
    return std::max(structure->display.minBSSphereRadius, sphere.radius * structure->display.bsSphereRadFrac);
}

float StickJointRadius(const StructureRec* structure)
{
    return structure->display.stickCentreRadFrac * structure->display.stickRadFrac * structure->minAtomRadius;
}

// For each atom type the last visible site (pstyl accepted by `accept`) with a visible atom of that type; -1
// for types not in use.
template <typename Accept> std::vector<int> TypesInUse(const StructureRec* structure, Accept accept)
{
    std::vector<int> lastSite(size_t(std::max(0, structure->numSpheres)), -1);
    if (!structure->sites || !structure->atoms)
        return lastSite;
    for (int s = 0; s < structure->numSites; ++s) {
        const SiteRec& site = structure->sites[s];
        if (!site.visible || !accept(site))
            continue;
        for (int i = std::max(0, site.firstAtom); i <= site.lastAtom && i < structure->numAtoms; ++i) {
            const AtomRec& atom = structure->atoms[i];
            if (atom.visible && atom.sphere >= 0 && atom.sphere < structure->numSpheres)
                lastSite[size_t(atom.sphere)] = s;
        }
    }
    return lastSite;
}

std::vector<int> TypesInUse(const StructureRec* structure)
{
    return TypesInUse(structure, [](const SiteRec&) { return true; });
}

// Runs one shading call; on any failure the sprites are abandoned and false returned.
template <typename Shade> bool Guarded(StructureRec* structure, Shade shade)
{
    try {
        shade();
        return true;
    } catch (...) {
        AbandonAtomSprites(structure);
        return false;
    }
}

using model_records::ValidAtom;

// The depth-sort key of an item, as the sort orders them.
float SortKey(const StructureRec* structure, const ZSortItemRec& item)
{
    if (item.kind == kZSortAtom && ValidAtom(structure, item.index))
        return structure->atoms[item.index].view[2];
    if (item.kind == kZSortCellPoint && item.index >= 0 && item.index < structure->numCellPoints
        && structure->cellPoints)
        return structure->cellPoints[item.index].view[2] - structure->minAtomRadius;
    return 0;
}

} // namespace

float PerspectiveFactor(const StructureRec* structure, float z)
{
    const DisplaySettingsRec& d = structure->display;
    if (!d.usePerspective)
        return 1;
    const float p = d.viewDistance / (structure->frontZ - z + d.viewDistance);
    return std::isfinite(p) && p > 0 ? p : 1;
}

void SetSpriteShaders(const SpriteShadersRec* shaders)
{
    CurrentRenderContext().testShaders = shaders ? std::optional<SpriteShadersRec>(*shaders) : std::nullopt;
}

void AbandonAtomSprites(StructureRec* structure)
{
    for (int i = 0; i < structure->numSpheres && structure->spheres; ++i)
        FreeSphereCache(structure->spheres[i]);
    // The structure turns to the wire frame, which needs no sprites: later paints do not run into the same
    // shortage again, and the user hears of each failure once. This paint goes on in the wire frame too.
    structure->model = ModelCodeOf(ModelStyle::WireFrame);
    CurrentRenderState().atomsAsWireFrame = true;
    CQNXCantDrawAtoms error(kExceptionMessage, 0, 0);
    error.ReportException();
}

ModelStyle PaintedModel(const StructureRec* structure)
{
    return CurrentRenderState().atomsAsWireFrame ? ModelStyle::WireFrame : ModelStyleOf(structure->model);
}

int PrepareBallAndStickSprites(Gdiplus::Graphics* graphics, StructureRec* structure)
{
    const std::vector<int> inUse = TypesInUse(structure);
    for (int i = 0; i < structure->numSpheres; ++i) {
        AtomSphereRec& sphere = structure->spheres[i];
        sphere.displayRadius = ModelStyleOf(structure->model) == ModelStyle::SpaceFilling
            ? sphere.radius
            : BallAndStickRadius(structure, sphere);
    }
    int shaded = 0;
    for (int i = 0; i < structure->numSpheres; ++i) {
        if (inUse[size_t(i)] < 0)
            continue;
        if (!Guarded(structure, [&] { Shaders().atom(graphics, structure, structure->spheres[i]); }))
            return 0;
        ++shaded;
    }
    return shaded;
}

int PreparePolyhedralSprites(Gdiplus::Graphics* graphics, StructureRec* structure)
{
    const std::vector<int> inUse = TypesInUse(structure, [](const SiteRec& site) {
        switch (site.pstyl) {
        case 1:
        case 3:
        case 4:
        case 5:
        case 6:
        case 8:
        case 9:
        case kPolyStyleStickCentre:
            return true;
        default:
            return false;
        }
    });
    int shaded = 0;
    for (int i = 0; i < structure->numSpheres; ++i) {
        const int s = inUse[size_t(i)];
        if (s < 0)
            continue;
        AtomSphereRec& sphere = structure->spheres[i];
        const SiteRec& site = structure->sites[s];
        const bool joint = site.pstyl == kPolyStyleStickCentre && site.CN > 0;
        sphere.displayRadius = joint ? StickJointRadius(structure) : BallAndStickRadius(structure, sphere);
        if (!Guarded(structure, [&] { (joint ? Shaders().stick : Shaders().atom)(graphics, structure, sphere); }))
            return 0;
        ++shaded;
    }
    return shaded;
}

int PrepareStickSprites(Gdiplus::Graphics* graphics, StructureRec* structure)
{
    const std::vector<int> inUse = TypesInUse(structure);
    for (int i = 0; i < structure->numSpheres; ++i) {
        AtomSphereRec& sphere = structure->spheres[i];
        const int s = inUse[size_t(i)];
        const bool joint = s >= 0 && structure->sites[s].CN > 0;
        sphere.displayRadius = joint ? StickJointRadius(structure) : BallAndStickRadius(structure, sphere);
    }
    int shaded = 0;
    for (int i = 0; i < structure->numSpheres; ++i) {
        const int s = inUse[size_t(i)];
        if (s < 0)
            continue;
        const bool joint = structure->sites[s].CN > 0;
        AtomSphereRec& sphere = structure->spheres[i];
        if (!Guarded(structure, [&] { (joint ? Shaders().stick : Shaders().atom)(graphics, structure, sphere); }))
            return 0;
        ++shaded;
    }
    return shaded;
}

int PrepareEllipsoidRadii(StructureRec* structure)
{
    float smallest = kNoRadius;
    for (int i = 0; i < structure->numSpheres; ++i)
        structure->spheres[i].displayRadius = 0;
    for (int s = 0; s < structure->numSites && structure->sites; ++s) {
        const SiteRec& site = structure->sites[s];
        if (site.sphere < 0 || site.sphere >= structure->numSpheres)
            continue;
        AtomSphereRec& sphere = structure->spheres[site.sphere];
        float siteRadius = structure->display.ellipsoidSphereRadius;
        if (site.ellipsoidAsSphere) {
            sphere.displayRadius = siteRadius;
        } else {
            float axes[9];
            try {
                ComputeEllipsoidAxes(structure, s, axes);
            } catch (...) {
                continue; // a site whose cell is degenerate has no ellipsoid to measure
            }
            const float* m = structure->orientation;
            siteRadius = kNoRadius;
            for (int k = 0; k < 3; ++k) {
                float v[3];
                for (int r = 0; r < 3; ++r)
                    v[r] = m[3 * r] * axes[3 * k] + m[3 * r + 1] * axes[3 * k + 1] + m[3 * r + 2] * axes[3 * k + 2];
                const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                sphere.displayRadius = std::max(sphere.displayRadius, length);
                siteRadius = std::min(siteRadius, length);
            }
        }
        smallest = std::min(smallest, siteRadius);
    }
    structure->minAtomRadius = smallest;
    for (int i = 0; i < structure->numSpheres; ++i) {
        AtomSphereRec& sphere = structure->spheres[i];
        if (sphere.displayRadius >= 0.001f)
            continue;
        for (int j = 0; j < i; ++j) {
            const AtomSphereRec& earlier = structure->spheres[j];
            if (earlier.element == sphere.element && earlier.displayRadius > sphere.displayRadius) {
                sphere.displayRadius = earlier.displayRadius;
                break;
            }
        }
    }
    return structure->numSites;
}

bool PrepareCloudSprites(Gdiplus::Graphics* graphics, StructureRec* structure)
{
    const std::vector<int> inUse = TypesInUse(structure);
    bool made = false;
    for (int i = 0; i < structure->numSpheres; ++i) {
        if (inUse[size_t(i)] < 0)
            continue;
        try {
            Shaders().cloud(graphics, structure, structure->spheres[i]);
            made = true;
        } catch (...) {
            break;
        }
    }
    return made;
}

bool PrepareAtomSprites(Gdiplus::Graphics* graphics, StructureRec* structure)
{
    CurrentRenderState().atomsAsWireFrame = false;
    float smallest = kNoRadius;
    for (int i = 0; i < structure->numSpheres && structure->spheres; ++i) {
        AtomSphereRec& sphere = structure->spheres[i];
        FreeSphereCache(sphere);
        sphere.displayRadius = 0;
        sphere.atomRect[2] = sphere.atomRect[3] = 0;
        smallest = std::min(smallest, BallAndStickRadius(structure, sphere));
    }
    structure->minAtomRadius = smallest;
    if (structure->overlaySurface && !PrepareCloudSprites(graphics, structure))
        return false;
    int shaded = 0;
    switch (ModelStyleOf(structure->model)) {
    case ModelStyle::BallAndStick:
    case ModelStyle::SpaceFilling:
        shaded = PrepareBallAndStickSprites(graphics, structure);
        break;
    case ModelStyle::Polyhedral:
        shaded = PreparePolyhedralSprites(graphics, structure);
        break;
    case ModelStyle::Stick:
        shaded = PrepareStickSprites(graphics, structure);
        break;
    case ModelStyle::ThermalEllipsoids:
        shaded = PrepareEllipsoidRadii(structure);
        break;
    default:
        break;
    }
    if (shaded == 0) {
        if (ModelStyleOf(structure->model) == ModelStyle::Polyhedral)
            structure->minAtomRadius = structure->display.minBSSphereRadius;
        else if (ModelStyleOf(structure->model) != ModelStyle::ThermalEllipsoids)
            structure->minAtomRadius = 0;
    }
    MarkAtomSpritesShaded(structure);
    return true;
}

namespace {

float TypeRadius(const StructureRec* structure, const CFrameAtomReader& reader, int atom)
{
    const int s = reader.Sphere(atom);
    return s >= 0 ? structure->spheres[s].radius : -1;
}

// The side of the odd square about the atom's pixel that holds its disc at `factor` times its type's radius,
// rounded up as the sprite's own size is, so that the clip keeps the sprite's outermost ring (its rim); 0 when the
// atom has no type.
int AtomDiscSide(const StructureRec* structure, const CFrameAtomReader& reader, int atom, float factor)
{
    const float radius = TypeRadius(structure, reader, atom);
    if (radius < 0)
        return 0;
    const float r = radius * factor * structure->plotScale * PerspectiveFactor(structure, reader.Z(atom));
    return 2 * SpriteHalfSize(1.0f, r) + 1;
}

// How sphere b lies over sphere a's disc on the picture, both in perspective: not at all, over all of it, or over
// the pixels Hides() names within the rows top..bottom and columns left..right.
struct SphereOverlapRec {
    enum Kind { kNone, kWhole, kPixels } kind = kNone;
    int ax = 0, ay = 0;
    float bxPix = 0, byPix = 0, ra2 = 0, rb2 = 0, zA = 0, zB = 0;
    int top = 0, bottom = -1, left = 0, right = -1;

    // The columns of row y that b's disc can reach: the disc's chord, a pixel wider on each side than rounding
    // could move it; false for a row it misses.
    bool RowReach(int y, int& from, int& to) const
    {
        const float vy = float(y) - byPix;
        const float across = rb2 - vy * vy;
        if (across < -1.0f)
            return false;
        const float half = std::sqrt(std::max(0.0f, across));
        from = std::max(left, int(std::floor(bxPix - half)) - 1);
        to = std::min(right, int(std::ceil(bxPix + half)) + 1);
        return true;
    }
    // Whether b's front surface lies before a's at pixel (x, y): the exact intersection outline at pixel
    // resolution, with no root of a negative number.
    bool Hides(int x, int y) const
    {
        const float ux = float(x - ax), uy = float(y - ay);
        const float vx = float(x) - bxPix, vy = float(y) - byPix;
        const float da = ux * ux + uy * uy, db = vx * vx + vy * vy;
        if (!(db <= rb2))
            return false;
        const float frontB = zB + std::sqrt(rb2 - db);
        const float frontA = zA + std::sqrt(std::max(0.0f, ra2 - da));
        return frontB > frontA;
    }
};

// An atom's sphere in perspective: its centre scaled about the plot centre and the front plane, its radius with it.
struct PerspectiveSphereRec {
    bool valid = false;
    float centre[3] = {};
    float radius = 0;
};

PerspectiveSphereRec PerspectiveSphere(
    const StructureRec* structure, const CFrameAtomReader& reader, int atom, float factor)
{
    PerspectiveSphereRec sphere;
    if (!ValidAtom(structure, atom))
        return sphere;
    const float radius = TypeRadius(structure, reader, atom);
    if (radius < 0)
        return sphere;
    const float* view = reader.View(atom);
    const float p = PerspectiveFactor(structure, view[2]);
    const float F = structure->frontZ;
    for (int k = 0; k < 2; ++k)
        sphere.centre[k] = (view[k] - structure->plotCentre[k]) * p + structure->plotCentre[k];
    sphere.centre[2] = F - (F - view[2]) * p;
    sphere.radius = factor * radius * p;
    sphere.valid = true;
    return sphere;
}

// How sphere b covers sphere a (both in perspective, a with `a` as PerspectiveSphere made it).
SphereOverlapRec MeasureOverlap(
    const StructureRec* structure, const PerspectiveSphereRec& a, const PerspectiveSphereRec& b, int width, int height)
{
    SphereOverlapRec overlap;
    if (!a.valid || !b.valid)
        return overlap;
    const float* A = a.centre;
    const float* B = b.centre;
    const float ra = a.radius, rb = b.radius;
    const float dx = B[0] - A[0], dy = B[1] - A[1], dz = B[2] - A[2];
    const float D = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(D >= 0.01f) || D > ra + rb || ra > D + rb)
        return overlap;
    if (rb > D + ra) {
        overlap.kind = SphereOverlapRec::kWhole;
        return overlap;
    }
    const float scale = structure->plotScale;
    if (!(scale > 0))
        return overlap;
    {
        // a's pixel in the already perspective-scaled geometry: the plain projection.
        const float dxA = A[0] - structure->plotCentre[0], dyA = A[1] - structure->plotCentre[1];
        overlap.ax = RoundHalfAway(dxA * scale + float(width) * 0.5f);
        overlap.ay = RoundHalfAway(float(height) * 0.5f - dyA * scale);
    }
    const float bxPix = float(overlap.ax) + dx * scale, byPix = float(overlap.ay) - dy * scale;
    const float raPix = ra * scale, rbPix = rb * scale;
    overlap.top = int(std::floor(std::max(float(overlap.ay) - raPix, byPix - rbPix))) - 1;
    overlap.bottom = int(std::ceil(std::min(float(overlap.ay) + raPix, byPix + rbPix))) + 1;
    overlap.left = int(std::floor(std::max(float(overlap.ax) - raPix, bxPix - rbPix))) - 1;
    overlap.right = int(std::ceil(std::min(float(overlap.ax) + raPix, bxPix + rbPix))) + 1;
    if (overlap.top > overlap.bottom || overlap.left > overlap.right)
        return overlap;
    overlap.bxPix = bxPix;
    overlap.byPix = byPix;
    overlap.ra2 = raPix * raPix;
    overlap.rb2 = rbPix * rbPix;
    overlap.zA = A[2] * scale;
    overlap.zB = B[2] * scale;
    // b's front can be no nearer than its centre plus its radius, a's no farther than its centre: when even
    // that leaves b behind, no pixel is hidden (the same float sums as Hides, which only grow).
    if (!(overlap.zB + std::sqrt(overlap.rb2) > overlap.zA))
        return overlap;
    overlap.kind = SphereOverlapRec::kPixels;
    return overlap;
}

// The outline of b's cut into a's disc is an arc of the projected intersection circle drawn with one point per
// few pixels; an arc of fewer than this many points is too small to be worth a clip.
constexpr int kMinOutlinePoints = 10;
constexpr int kMaxOutlinePoints = 196;

// How many points the arc outlining b's cut into a's disc takes at the structure's plot scale (both spheres in
// perspective, overlapping as MeasureOverlap found): 2 x trunc(plot scale x arc angle x ra / 4), at most 196; 0
// when the cut lies inside a's disc behind a's centre, so that no outline shows. -1 when the arc cannot be
// measured (its end lies off the projected circle): the pixel test then decides alone.
int IntersectionOutlinePoints(
    const StructureRec* structure, const PerspectiveSphereRec& a, const PerspectiveSphereRec& b)
{
    const Vector3 A(a.centre[0], a.centre[1], a.centre[2]), B(b.centre[0], b.centre[1], b.centre[2]);
    const float ra = a.radius, rb = b.radius;
    const float D = (B - A).Length();
    const float t = (ra * ra + D * D - rb * rb) / (2 * D * D);
    const float Qz = A.z + t * (B.z - A.z);
    const float rho = std::sqrt(std::max(0.0f, ra * ra - (t * D) * (t * D)));
    // The angle at B between the line to A and the viewing axis towards the viewer, from a point straight in
    // front of B: a point at a height taken from A's depth would fall on B, or behind it, for some places of the
    // origin, and the same pair of atoms would be clipped or not by where the origin lies.
    float degrees = 0, d12 = 0, d23 = 0, d13 = 0;
    AngleAtVertex(A, B, B + Vector3(0, 0, D), degrees, d12, d23, d13);
    if (degrees > 179.999f)
        degrees = 0;
    const float phi = degrees / kRadToDegF;
    const float sine = std::sin(phi), cosine = std::cos(phi);
    const auto arcEnd = [&](float h) {
        const float along = rho * cosine;
        return rho * std::sqrt(1 - h * h / (along * along));
    };
    float m = 0;
    if (Qz > A.z) {
        if (A.z < Qz - std::fabs(rho * sine)) {
            m = -kPiF / 2; // the whole circle lies in front: the full ellipse
        } else {
            const float h = (1 / sine - 1) * t * D;
            m = std::acos(arcEnd(h) / rho);
            if (h < 0)
                m = -m;
        }
    } else {
        if (cosine > rho / ra)
            return 0; // the circle's projection lies inside a's disc
        m = std::fabs(std::acos(arcEnd(std::fabs((1 / sine - 1) * t * D)) / rho));
    }
    const float halfPoints = structure->plotScale * (kPiF - 2 * m) * ra * 0.25f;
    if (!std::isfinite(halfPoints))
        return -1;
    if (halfPoints >= kMaxOutlinePoints / 2)
        return kMaxOutlinePoints;
    return 2 * static_cast<int>(halfPoints);
}

// Whether b's cut into a's disc is too small an arc to outline: then it is left out, as when nothing overlaps.
bool CutTooSmallToOutline(const StructureRec* structure, const PerspectiveSphereRec& a, const PerspectiveSphereRec& b)
{
    const int points = IntersectionOutlinePoints(structure, a, b);
    return points >= 0 && points < kMinOutlinePoints;
}

// SphereIntersectionClip on the visible part of atom a's disc (`a` its sphere), reading the atoms through
// `reader`: only the pixels still showing are tested.
void ClipByNeighbour(const StructureRec* structure, const CFrameAtomReader& reader, int atom,
    const PerspectiveSphereRec& a, float factor, int b, int width, int height, CVisibleDisc& visible)
{
    if (b == atom || visible.AllHidden())
        return;
    const PerspectiveSphereRec sphereB = PerspectiveSphere(structure, reader, b, factor);
    const SphereOverlapRec overlap = MeasureOverlap(structure, a, sphereB, width, height);
    if (overlap.kind == SphereOverlapRec::kWhole) {
        visible.HideAll();
        return;
    }
    if (overlap.kind != SphereOverlapRec::kPixels || CutTooSmallToOutline(structure, a, sphereB))
        return;
    const int top = std::max(overlap.top, visible.Top());
    const int bottom = std::min(overlap.bottom, visible.Top() + visible.Side() - 1);
    for (int y = top; y <= bottom; ++y) {
        int from = 0, to = -1;
        if (!overlap.RowReach(y, from, to))
            continue;
        from = std::max(from, visible.RowLeft(y));
        to = std::min(to, visible.RowRight(y));
        for (int x = from; x <= to; ++x)
            if (visible.Shows(x, y) && overlap.Hides(x, y))
                visible.HidePixel(x, y);
    }
}

// The second neighbours' walk reads each neighbour's bond list and the atoms it names, all over memory: the lists
// are asked for together as soon as the neighbours are known, and the atoms once the lists have come, rather than
// each in turn as the walk reaches it.
void FetchBondLists(const CFrameAtomReader& reader, const int* atoms, int count)
{
    for (int i = 0; i < count; ++i)
        if (const int32_t* bonds = reader.Bonds(atoms[i]))
            __builtin_prefetch(bonds);
}

void FetchBondedAtoms(const StructureRec* structure, const CFrameAtomReader& reader, const int* atoms, int count)
{
    for (int i = 0; i < count; ++i) {
        const int32_t* bonds = reader.Bonds(atoms[i]);
        const int n = reader.NumBonds(atoms[i]);
        for (int k = 0; k < n; ++k)
            if (bonds[k] >= 0 && bonds[k] < structure->numAtoms)
                __builtin_prefetch(reader.View(bonds[k]));
    }
}

} // namespace

std::unique_ptr<Gdiplus::Region> AtomDiscRegion(const StructureRec* structure, int atom, float factor)
{
    if (!ValidAtom(structure, atom))
        return nullptr;
    const int n = AtomDiscSide(structure, CFrameAtomReader(structure), atom, factor);
    if (n <= 0)
        return nullptr;
    const AtomRec& a = structure->atoms[atom];
    std::unique_ptr<Gdiplus::Region> region = n > 3 ? CreatePixelCircleRegion(Gdiplus::Rect(0, 0, n, n))
                                                    : std::make_unique<Gdiplus::Region>(Gdiplus::Rect(0, 0, n, n));
    region->Translate(a.pixelX - n / 2, a.pixelY - n / 2);
    return region;
}

void SphereIntersectionClip(
    const StructureRec* structure, int a, float factor, int b, int width, int height, Gdiplus::Region* region)
{
    if (!region)
        return;
    if (a == b)
        return;
    const CFrameAtomReader reader(structure);
    const PerspectiveSphereRec sphereA = PerspectiveSphere(structure, reader, a, factor);
    const PerspectiveSphereRec sphereB = PerspectiveSphere(structure, reader, b, factor);
    const SphereOverlapRec overlap = MeasureOverlap(structure, sphereA, sphereB, width, height);
    if (overlap.kind == SphereOverlapRec::kWhole) {
        region->MakeEmpty();
        return;
    }
    if (overlap.kind != SphereOverlapRec::kPixels || CutTooSmallToOutline(structure, sphereA, sphereB))
        return;
    thread_local std::vector<QRect> tHidden;
    std::vector<QRect>& hidden = tHidden;
    hidden.clear();
    for (int y = overlap.top; y <= overlap.bottom; ++y) {
        int from = 0, to = -1;
        if (!overlap.RowReach(y, from, to))
            continue;
        int runStart = 0;
        bool inRun = false;
        for (int x = from; x <= to + 1; ++x) {
            const bool covered = x <= to && overlap.Hides(x, y);
            if (covered && !inRun) {
                runStart = x;
                inRun = true;
            } else if (!covered && inRun) {
                hidden.emplace_back(runStart, y, x - runStart, 1);
                inRun = false;
            }
        }
    }
    if (hidden.empty())
        return;
    QRegion spans;
    spans.setRects(hidden.data(), int(hidden.size()));
    const Gdiplus::Region hiddenPart(spans);
    region->Exclude(&hiddenPart);
}

bool BuildSpaceFillingClip(const StructureRec* structure, int atom, float factor, CVisibleDisc& visible)
{
    if (!ValidAtom(structure, atom) || structure->atoms[atom].numBonds <= 0)
        return false;
    const int width = CurrentRenderState().paintWidth, height = CurrentRenderState().paintHeight;
    // Lists of the render context, whose capacity stays from atom to atom: no allocation per atom in a frame.
    NeighbourListsRec& lists = CurrentRenderContext().neighbours;
    const CFrameAtomReader reader(structure);
    auto room = [&reader](std::vector<int>& list, int of) -> std::vector<int>& {
        const size_t need = size_t(std::max(reader.NumBonds(of), 1));
        if (list.size() < need)
            list.resize(need);
        return list;
    };
    std::vector<int>& behind = room(lists.clipBehind, atom);
    const int nBehind = BondedAtomsNotInFront(structure, atom, behind.data());
    if (nBehind == 0)
        return false;
    std::vector<int>& front = room(lists.clipFront, atom);
    const int nFront = BondedAtomsInFront(structure, atom, front.data());
    FetchBondLists(reader, behind.data(), nBehind);
    FetchBondLists(reader, front.data(), nFront);
    const int side = AtomDiscSide(structure, reader, atom, factor);
    if (side <= 0)
        return false;
    visible.Reset(structure->atoms[atom].pixelX, structure->atoms[atom].pixelY, side);
    const PerspectiveSphereRec sphere = PerspectiveSphere(structure, reader, atom, factor);
    FetchBondedAtoms(structure, reader, behind.data(), nBehind);
    FetchBondedAtoms(structure, reader, front.data(), nFront);
    auto clipBySecondNeighbours = [&](int b) {
        std::vector<int>& second = room(lists.clipSecond, b);
        const int n = BondedAtomsNotInFrontOf(structure, atom, b, second.data());
        for (int k = 0; k < n; ++k)
            ClipByNeighbour(structure, reader, atom, sphere, factor, second[size_t(k)], width, height, visible);
    };
    for (int i = 0; i < nBehind; ++i) {
        ClipByNeighbour(structure, reader, atom, sphere, factor, behind[size_t(i)], width, height, visible);
        clipBySecondNeighbours(behind[size_t(i)]);
    }
    if (!visible.IsEmpty()) {
        for (int i = 0; i < nFront; ++i)
            clipBySecondNeighbours(front[size_t(i)]);
    }
    return true;
}

void BuildCloudClip(Gdiplus::Graphics*, const StructureRec* structure, int atom, Gdiplus::Region** out, float factor)
{
    *out = nullptr;
    if (!ValidAtom(structure, atom) || !structure->zSortItems || structure->numZSortItems <= 0)
        return;
    const CFrameAtomReader reader(structure);
    const float ownRadius = TypeRadius(structure, reader, atom);
    if (ownRadius < 0)
        return;
    float largest = 0;
    for (int i = 0; i < structure->numSpheres; ++i)
        largest = std::max(largest, structure->spheres[i].radius);
    const AtomRec& a = structure->atoms[atom];
    const float reach = (largest + ownRadius) * factor;
    // The list runs far to near: only items within reach behind the atom can touch its cloud, so the walk starts
    // at the first of them instead of at the far end.
    const ZSortItemRec* items = structure->zSortItems;
    const int count = structure->numZSortItems;
    const int first = int(std::partition_point(items, items + count, [&](const ZSortItemRec& item) {
        return SortKey(structure, item) <= a.view[2] - reach;
    }) - items);
    const int width = CurrentRenderState().paintWidth, height = CurrentRenderState().paintHeight;
    std::unique_ptr<Gdiplus::Region> region;
    for (int i = first; i < count; ++i) {
        const ZSortItemRec& item = items[i];
        if (item.kind == kZSortAtom && item.index == atom)
            break;
        if (SortKey(structure, item) > a.view[2])
            break;
        if (item.kind != kZSortAtom || !IsAtomShown(structure, item.index))
            continue;
        const AtomRec& other = structure->atoms[item.index];
        const float L = (TypeRadius(structure, reader, item.index) + ownRadius) * factor;
        if (std::fabs(other.view[0] - a.view[0]) < L && std::fabs(other.view[1] - a.view[1]) < L
            && std::fabs(other.view[2] - a.view[2]) < L) {
            if (!region)
                region = AtomDiscRegion(structure, atom, factor);
            if (region)
                SphereIntersectionClip(structure, atom, factor, item.index, width, height, region.get());
        }
    }
    *out = region.release();
}
