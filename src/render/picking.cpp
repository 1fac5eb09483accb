#include "render/picking.h"

#include "model/model_style.h"
#include "model/polyhedra.h"
#include "model/projection.h"
#include "render/annotations.h"
#include "render/atom_sprites.h"
#include "render/depth_sort.h"
#include "render/model_access.h"
#include "render/pick_grid.h"
#include "render/polyhedron_drawing.h"
#include "render/render_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWireFramePickRadius = 5;
constexpr int kSmallestPickRadius = 3; // atoms drawn smaller are caught within kSmallAtomPickRadius
constexpr int kSmallAtomPickRadius = 10;
constexpr int kTextBoxBorder = 3;
constexpr int kLeaderEndHalf = 3;
constexpr float kLeaderLineReach = 4.0f;
constexpr int kBondBoxMargin = 5;
constexpr double kBondReach = 10.0;
// The most disc pixels (as a multiple of the picture's) painted into the pick map of a frame.
constexpr int64_t kOwnerMapBudget = 16;

int TruncatedPixels(float v)
{
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)) : 0;
}

// The pick radius of an atom: half its sprite's width, shrunk by perspective like the sprite, truncated;
// without a sprite, its radius in pixels.
int CircleRadius(const StructureRec* structure, const AtomRec& atom)
{
    if (PaintedModel(structure) == ModelStyle::WireFrame)
        return kWireFramePickRadius;
    const DisplaySettingsRec& d = structure->display;
    const AtomSphereRec* sphere = atom.sphere >= 0 && atom.sphere < structure->numSpheres && structure->spheres
        ? &structure->spheres[atom.sphere]
        : nullptr;
    if (sphere && sphere->atomRect[0] + sphere->atomRect[2] >= 1)
        return TruncatedPixels(
            static_cast<float>(sphere->atomRect[2]) * PerspectiveFactor(structure, atom.view[2]) / 2);
    if (!sphere)
        return 0;
    const float fraction = ModelStyleOf(structure->model) == ModelStyle::SpaceFilling ? 1.0f : d.bsSphereRadFrac;
    return TruncatedPixels(
        sphere->radius * fraction * structure->plotScale * PerspectiveFactor(structure, atom.view[2]));
}

bool ValidPolyhedron(const StructureRec* structure, const PolyhedronRec* polyhedron)
{
    if (!polyhedron)
        return false;
    for (int f = 0; f < polyhedron->nFaces; ++f) {
        const PolyFaceRec& face = polyhedron->Faces()[f];
        for (int v = 0; v < face.numVertices; ++v)
            if (!IsAtomIndex(structure, face.vertices[v]))
                return false;
    }
    return true;
}

// How an atom of the frame can be picked: not at all, by its disc, or only through its polyhedron.
enum class PickShape { kNone, kDisc, kPolyhedron };

PickShape AtomPickShape(const StructureRec* structure, const AtomRec& atom)
{
    if (PaintedModel(structure) != ModelStyle::Polyhedral)
        return PickShape::kDisc;
    const SiteRec* site = atom.site >= 0 && atom.site < structure->numSites && structure->sites
        ? &structure->sites[atom.site]
        : nullptr;
    const int pstyl = site ? site->pstyl : 1;
    if (pstyl == 0)
        return PickShape::kNone;
    if (PolyStyleDrawsAtom(pstyl))
        return PickShape::kDisc;
    if (!ValidPolyhedron(structure, atom.polyPtr))
        return PickShape::kNone;
    if (!structure->isMolecule && !IsPolyhedronFullyVisible(structure, atom.polyPtr))
        return PickShape::kNone;
    return PickShape::kPolyhedron;
}

// The circle test of picking: within r on both axes and strictly inside the circle of radius r.
bool InCircle(int cx, int cy, int r, int x, int y)
{
    const long long dx = std::llabs(static_cast<long long>(x) - cx), dy = std::llabs(static_cast<long long>(y) - cy);
    return dx <= r && dy <= r && dx * dx + dy * dy < static_cast<long long>(r) * r;
}

bool InPickDisc(const AtomRec& atom, int r, int x, int y)
{
    return InCircle(atom.pixelX, atom.pixelY, r, x, y);
}

// The largest |dx| that InCircle takes on the row dy from the centre; -1 when it takes none.
int PickRowHalfWidth(int r, int dy)
{
    const long long room = static_cast<long long>(r) * r - static_cast<long long>(dy) * dy;
    if (room <= 0)
        return -1;
    long long h = static_cast<long long>(std::sqrt(static_cast<double>(room)));
    while (h * h >= room)
        --h;
    while ((h + 1) * (h + 1) < room)
        ++h;
    return static_cast<int>(h);
}

// What a grid was made from: the frame's arrays, its pixel positions and picture size, and the model drawn.
struct FrameKey {
    const StructureRec* structure = nullptr;
    const AtomRec* atoms = nullptr;
    int numAtoms = -1;
    const ZSortItemRec* items = nullptr;
    int numItems = -1;
    uint64_t serial = ~uint64_t(0);
    int width = -1, height = -1;
    ModelStyle model{};

    static FrameKey Of(const StructureRec* s, int width, int height)
    {
        return {s, s->atoms, s->numAtoms, s->zSortItems, s->numZSortItems, PixelPositionsSerial(), width, height,
            PaintedModel(s)};
    }
    bool operator==(const FrameKey&) const = default;
};

// The grids of the last frame picked in (UI thread only, as the renderer), made again when the frame changes.
//
// Atoms picked by their discs are painted into a map of the picture, back to front as the renderer draws them,
// so that each pixel holds the front atom whose disc covers it: a pick is one look-up, however deep the model is
// under the pointer. Polyhedra, and discs when painting them all would cost far more than a picture's pixels (a
// crowd of tiny atoms, each caught within 10 pixels), go into the grid of boxes; each candidate there is tested
// exactly.
struct AtomPickGrid {
    FrameKey key;
    CPickGrid grid; // tag: atom index; added front first
    std::vector<int> radii; // per atom, valid for atoms of the frame
    std::vector<int32_t> rank; // per atom, its place counted from the front; INT32_MAX when not in the frame
    std::vector<int32_t> owner; // per pixel of the picture, the front disc's atom or -1; empty when not used
};
struct BondPickGrid {
    FrameKey key;
    CPickGrid grid; // tag: position in pairs; added front first
    std::vector<std::pair<int32_t, int32_t>> pairs;
    // Atoms whose bond list names no atom, each with the count of pairs a front-to-back walk examines before it
    // meets the bad entry: a pick tells the fault whenever its walk would reach that entry.
    std::vector<std::pair<int32_t, size_t>> corrupted;
};
AtomPickGrid gAtomPickGrid;
BondPickGrid gBondPickGrid;

template <class Visit> void ForEachItemAtomFrontFirst(const StructureRec* structure, Visit&& visit)
{
    for (int i = structure->numZSortItems - 1; i >= 0 && structure->zSortItems; --i) {
        const ZSortItemRec& item = structure->zSortItems[i];
        if (item.kind == kZSortAtom && IsAtomIndex(structure, item.index))
            visit(item.index);
    }
}

void AddPolyhedronBox(const StructureRec* structure, const AtomRec& atom, int index, CPickGrid& grid)
{
    int x0 = atom.pixelX, y0 = atom.pixelY, x1 = atom.pixelX, y1 = atom.pixelY;
    const PolyhedronRec* poly = atom.polyPtr;
    for (int f = 0; f < poly->nFaces; ++f) {
        const PolyFaceRec& face = poly->Faces()[f];
        for (int v = 0; v < face.numVertices; ++v) {
            const AtomRec& corner = structure->atoms[face.vertices[v]];
            x0 = std::min(x0, corner.pixelX);
            y0 = std::min(y0, corner.pixelY);
            x1 = std::max(x1, corner.pixelX);
            y1 = std::max(y1, corner.pixelY);
        }
    }
    // A face region may take the pixel on its far edge; one pixel of margin keeps it a candidate.
    grid.Add(x0 - 1, y0 - 1, x1 + 1, y1 + 1, index);
}

// Writes the atom into every pixel of its pick circle that lies in the picture.
void PaintOwner(std::vector<int32_t>& owner, int width, int height, const AtomRec& atom, int r, int index)
{
    const int top = std::max(atom.pixelY - r, 0), bottom = std::min(atom.pixelY + r, height - 1);
    for (int y = top; y <= bottom; ++y) {
        const int half = PickRowHalfWidth(r, y - atom.pixelY);
        const int left = std::max(atom.pixelX - half, 0), right = std::min(atom.pixelX + half, width - 1);
        if (left > right)
            continue;
        int32_t* row = owner.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        std::fill(row + left, row + right + 1, static_cast<int32_t>(index));
    }
}

void BuildAtomGrid(const StructureRec* structure, AtomPickGrid& c)
{
    const int width = std::max(0, c.key.width), height = std::max(0, c.key.height);
    c.grid.Clear();
    c.owner.clear();
    c.radii.assign(static_cast<size_t>(std::max(0, structure->numAtoms)), 0);
    c.rank.assign(static_cast<size_t>(std::max(0, structure->numAtoms)), INT32_MAX);
    struct Disc {
        int atom;
        int r;
    };
    std::vector<Disc> discs; // front first
    int64_t area = 0;
    int32_t rank = 0;
    ForEachItemAtomFrontFirst(structure, [&](int index) {
        const AtomRec& atom = structure->atoms[index];
        const int r = AtomPickRadius(structure, index);
        c.radii[static_cast<size_t>(index)] = r;
        c.rank[static_cast<size_t>(index)] = rank++;
        switch (AtomPickShape(structure, atom)) {
        case PickShape::kNone:
            break;
        case PickShape::kDisc: {
            discs.push_back({index, r});
            const int64_t w = std::max(0, std::min(atom.pixelX + r, width - 1) - std::max(atom.pixelX - r, 0) + 1);
            const int64_t h = std::max(0, std::min(atom.pixelY + r, height - 1) - std::max(atom.pixelY - r, 0) + 1);
            area += w * h;
            break;
        }
        case PickShape::kPolyhedron:
            AddPolyhedronBox(structure, atom, index, c.grid);
            break;
        }
    });
    const int64_t pixels = int64_t(width) * height;
    if (pixels > 0 && area <= kOwnerMapBudget * pixels) {
        c.owner.assign(static_cast<size_t>(pixels), -1);
        for (auto it = discs.rbegin(); it != discs.rend(); ++it)
            PaintOwner(c.owner, width, height, structure->atoms[it->atom], it->r, it->atom);
    } else {
        // Kept in front-first order with the polyhedra: a grid list runs front first.
        CPickGrid all;
        size_t next = 0;
        ForEachItemAtomFrontFirst(structure, [&](int index) {
            const AtomRec& atom = structure->atoms[index];
            if (next < discs.size() && discs[next].atom == index) {
                const int r = discs[next++].r;
                all.Add(atom.pixelX - r, atom.pixelY - r, atom.pixelX + r, atom.pixelY + r, index);
            } else if (AtomPickShape(structure, atom) == PickShape::kPolyhedron) {
                AddPolyhedronBox(structure, atom, index, all);
            }
        });
        c.grid = std::move(all);
    }
    c.grid.Build(width, height);
}

void BuildBondGrid(const StructureRec* structure, BondPickGrid& c)
{
    c.grid.Clear();
    c.pairs.clear();
    c.corrupted.clear();
    ForEachItemAtomFrontFirst(structure, [&](int index) {
        const AtomRec& a = structure->atoms[index];
        if (!a.visible)
            return;
        for (int k = 0; k < a.numBonds && a.bonds; ++k) {
            const int b = a.bonds[k];
            if (!IsAtomIndex(structure, b)) {
                c.corrupted.emplace_back(index, c.pairs.size());
                break;
            }
            const AtomRec& other = structure->atoms[b];
            if (!other.visible || other.view[2] > a.view[2])
                continue;
            c.grid.Add(std::min(a.pixelX, other.pixelX) - kBondBoxMargin,
                std::min(a.pixelY, other.pixelY) - kBondBoxMargin,
                std::max(a.pixelX, other.pixelX) + kBondBoxMargin - 1,
                std::max(a.pixelY, other.pixelY) + kBondBoxMargin - 1, static_cast<int32_t>(c.pairs.size()));
            c.pairs.emplace_back(index, b);
        }
    });
    c.grid.Build(c.key.width, c.key.height);
}

bool OnBond(const AtomRec& a, const AtomRec& b, int x, int y)
{
    const double ax = a.pixelX, ay = a.pixelY, bx = b.pixelX, by = b.pixelY;
    const double length = std::hypot(ax - bx, ay - by);
    const double d1 = std::hypot(ax - x, ay - y);
    const double d2 = std::hypot(bx - x, by - y);
    if (d1 > length || d2 > length)
        return false;
    // The point on B itself, or a bond of no length on screen, is on the bond (the angle is undefined there).
    if (d2 == 0 || length == 0)
        return true;
    const double cosine = std::clamp((d2 * d2 + length * length - d1 * d1) / (2 * d2 * length), -1.0, 1.0);
    return d2 * std::sin(std::acos(cosine)) < kBondReach;
}

bool Contains(const Gdiplus::RectF& r, float x, float y)
{
    return x >= r.X && x < r.X + r.Width && y >= r.Y && y < r.Y + r.Height;
}

bool ContainsInclusive(const Gdiplus::Rect& r, float x, float y)
{
    return x >= float(r.X) && x <= float(r.X + r.Width) && y >= float(r.Y) && y <= float(r.Y + r.Height);
}

float DistanceToSegment(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Annotations in list order; the first one hit decides.
bool PickAnnotation(const StructureRec* structure, const CQNPoint& point, PickRec& out)
{
    const int ix = point.IntForm().X, iy = point.IntForm().Y;
    const float fx = point.GetFloatX(), fy = point.GetFloatY();
    int position = 0;
    for (auto it = structure->textBoxes.begin(); it != structure->textBoxes.end(); ++it, ++position) {
        const TextBoxRec& a = *it;
        if (!a.visible)
            continue;
        const int* box = a.placement.boxRect;
        if (a.type == kTextBoxText) {
            const float gx = box[2] < -6 ? float(box[2]) / 2 : float(kTextBoxBorder);
            const float gy = box[3] < -6 ? float(box[3]) / 2 : float(kTextBoxBorder);
            const Gdiplus::RectF grown(
                float(box[0]) - gx, float(box[1]) - gy, float(box[2]) + 2 * gx, float(box[3]) + 2 * gy);
            if (Contains(grown, fx, fy)) {
                const std::array<Gdiplus::Rect, 8> handles = GetAnnotationResizeHandles(a);
                for (int h = 0; h < 8; ++h) {
                    if (ContainsInclusive(handles[static_cast<size_t>(h)], fx, fy)) {
                        out = {kPickResizeHandle + h, position, 0};
                        return true;
                    }
                }
                const bool inside = ix >= box[0] && ix < box[0] + box[2] && iy >= box[1] && iy < box[1] + box[3];
                out = {inside ? kPickAnnotationBody : kPickTextBoxBorder, position, 0};
                return true;
            }
        } else if (a.type == kTextBoxScaleBar) {
            if (ix >= box[0] && ix < box[0] + box[2] && iy >= box[1] && iy < box[1] + box[3]) {
                out = {kPickAnnotationBody, position, 0};
                return true;
            }
        }
        if (!a.hasLine)
            continue;
        const Gdiplus::Rect anchor = GetAnnotationAnchorHandle(a);
        if (ContainsInclusive(anchor, fx, fy)) {
            out = {kPickAnchorHandle, position, 0};
            return true;
        }
        const int lx = a.placement.leaderPixel[0], ly = a.placement.leaderPixel[1];
        const Gdiplus::Rect leader(lx - kLeaderEndHalf, ly - kLeaderEndHalf, 2 * kLeaderEndHalf, 2 * kLeaderEndHalf);
        if (ContainsInclusive(leader, fx, fy)) {
            out = {kPickLeaderEnd, position, 0};
            return true;
        }
        const int left = std::min(anchor.X, leader.X), top = std::min(anchor.Y, leader.Y);
        const Gdiplus::Rect span(left, top, std::max(anchor.GetRight(), leader.GetRight()) - left,
            std::max(anchor.GetBottom(), leader.GetBottom()) - top);
        const float cx = float(anchor.X) + float(anchor.Width) / 2, cy = float(anchor.Y) + float(anchor.Height) / 2;
        if (ContainsInclusive(span, fx, fy)
            && DistanceToSegment(fx, fy, float(lx), float(ly), cx, cy) < kLeaderLineReach) {
            out = {kPickLeaderLine, position, 0};
            return true;
        }
    }
    return false;
}

} // namespace

int AtomPickRadius(const StructureRec* structure, int atom)
{
    if (!IsAtomIndex(structure, atom))
        return 0;
    const int r = CircleRadius(structure, structure->atoms[atom]);
    return r < kSmallestPickRadius ? kSmallAtomPickRadius : r;
}

bool PointInPolyhedron(const StructureRec* structure, const PolyhedronRec* polyhedron, int x, int y)
{
    if (!structure || !ValidPolyhedron(structure, polyhedron))
        return false;
    for (int f = 0; f < polyhedron->nFaces; ++f) {
        std::unique_ptr<Gdiplus::Region> region = MakePolyhedronFaceRegion(structure, polyhedron, f);
        if (region && region->IsVisible(x, y))
            return true;
    }
    return false;
}

int PickAtomByScan(const StructureRec* structure, int x, int y, int& radius)
{
    radius = 0;
    if (!structure || !structure->atoms)
        return -1;
    int found = -1;
    ForEachItemAtomFrontFirst(structure, [&](int index) {
        if (found >= 0)
            return;
        const AtomRec& atom = structure->atoms[index];
        const int r = AtomPickRadius(structure, index);
        const PickShape shape = AtomPickShape(structure, atom);
        const bool on = shape == PickShape::kPolyhedron ? PointInPolyhedron(structure, atom.polyPtr, x, y)
                                                        : shape == PickShape::kDisc && InPickDisc(atom, r, x, y);
        if (on) {
            found = index;
            radius = r;
        }
    });
    return found;
}

PickRec PickAt(const StructureRec* structure, const CQNRect& view, const CQNPoint& point)
{
    PickRec result;
    if (!structure)
        return result;
    if (PickAnnotation(structure, point, result))
        return result;

    const int width = view.IntForm().Width, height = view.IntForm().Height;
    const int x = point.IntForm().X, y = point.IntForm().Y;
    bool hit = false;
    float depth = 0;
    if (structure->atoms && structure->zSortItems) {
        AtomPickGrid& cache = gAtomPickGrid;
        const FrameKey key = FrameKey::Of(structure, width, height);
        if (!(cache.key == key)) {
            cache.key = key;
            BuildAtomGrid(structure, cache);
        }
        auto take = [&](int index) {
            result = {kPickAtom, index, cache.radii[static_cast<size_t>(index)]};
            depth = structure->atoms[index].view[2];
            hit = true;
        };
        const bool onPicture = x >= 0 && y >= 0 && x < width && y < height;
        if (!cache.owner.empty() && onPicture) {
            // The disc in front at the pixel, unless a polyhedron in front of it covers the pixel.
            const int disc = cache.owner[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            const int32_t discRank = disc >= 0 ? cache.rank[static_cast<size_t>(disc)] : INT32_MAX;
            int found = disc;
            cache.grid.FirstAt(x, y, [&](const CPickGrid::Box& box) {
                if (cache.rank[static_cast<size_t>(box.tag)] > discRank)
                    return true;
                if (!PointInPolyhedron(structure, structure->atoms[box.tag].polyPtr, x, y))
                    return false;
                found = box.tag;
                return true;
            });
            if (found >= 0)
                take(found);
        } else if (!cache.owner.empty()) {
            int radius = 0;
            const int found = PickAtomByScan(structure, x, y, radius);
            if (found >= 0)
                take(found);
        } else {
            cache.grid.FirstAt(x, y, [&](const CPickGrid::Box& box) {
                const int index = box.tag;
                const AtomRec& atom = structure->atoms[index];
                const bool on = AtomPickShape(structure, atom) == PickShape::kPolyhedron
                    ? PointInPolyhedron(structure, atom.polyPtr, x, y)
                    : InPickDisc(atom, cache.radii[static_cast<size_t>(index)], x, y);
                if (on)
                    take(index);
                return on;
            });
        }
    }

    // A vector's grab point lies an arrow-head back from its tip; the frontmost tip wins, over an atom too.
    float bestTip = 0;
    bool vectorHit = false;
    for (int v = 0; v < structure->numVectors && structure->vectors; ++v) {
        const VectorRec& vector = structure->vectors[v];
        if (!IsAtomIndex(structure, vector.atom))
            continue;
        if (hit && !(vector.tipView[2] > depth))
            continue;
        const float* base = structure->atoms[vector.atom].view;
        const float d[3] = {vector.tipView[0] - base[0], vector.tipView[1] - base[1], vector.tipView[2] - base[2]};
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (!(length > 0))
            continue;
        const float k = vector.arrowSize / length;
        const float grab[3]
            = {vector.tipView[0] - d[0] * k, vector.tipView[1] - d[1] * k, vector.tipView[2] - d[2] * k};
        int px = 0, py = 0;
        ProjectPoint(structure, grab, px, py, width, height);
        const int r = TruncatedPixels(structure->plotScale * vector.arrowSize);
        if (!InCircle(px, py, r, x, y))
            continue;
        if (!vectorHit || vector.tipView[2] > bestTip) {
            vectorHit = true;
            bestTip = vector.tipView[2];
            result = {kPickVector, v, r};
        }
    }
    return result;
}

bool PickAt(
    const StructureRec* structure, const CQNRect& view, const CQNPoint& point, int& kind, int& index, int& radius)
{
    const PickRec r = PickAt(structure, view, point);
    kind = r.kind;
    index = r.index;
    radius = r.radius;
    // An annotation under the point is reported through the kind alone: the answer says whether an atom or a
    // vector was hit.
    return r.kind == kPickAtom || r.kind == kPickVector;
}

bool PickBondAt(const StructureRec* structure, const CQNPoint& point, int& atom, int& bonded)
{
    if (!structure || !structure->atoms || !structure->zSortItems)
        return false;
    // Bonds are laid out over the picture the atoms were projected into.
    BondPickGrid& cache = gBondPickGrid;
    const FrameKey key = FrameKey::Of(structure, CurrentRenderState().paintWidth, CurrentRenderState().paintHeight);
    if (!(cache.key == key)) {
        cache.key = key;
        BuildBondGrid(structure, cache);
    }
    const int x = point.IntForm().X, y = point.IntForm().Y;
    size_t walked = cache.pairs.size(); // pairs examined before the walk stops: all of them when nothing is hit
    const bool hit = cache.grid.FirstAt(x, y, [&](const CPickGrid::Box& box) {
        const auto [a, b] = cache.pairs[static_cast<size_t>(box.tag)];
        if (!OnBond(structure->atoms[a], structure->atoms[b], x, y))
            return false;
        atom = a;
        bonded = b;
        walked = static_cast<size_t>(box.tag);
        return true;
    });
    for (const auto& [index, before] : cache.corrupted)
        if (!hit || walked >= before)
            std::fprintf(stderr, "Corrupted bonds list for atom %ld\n", static_cast<long>(index));
    return hit;
}
