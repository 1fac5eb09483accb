/*
 * Builds the coordination polyhedra drawn round atoms, working from the view positions of the
 * atoms bonded to them. DefinePolyhedra drives a rebuild: it drops the old records, picks the
 * atoms whose bond count matches their site's CN, thins out their ligands, finds the hull faces,
 * puts the face corners in order and finally gives the sites their styles. Bonds and view
 * positions must therefore be up to date before it runs. One HullScratch and one
 * CAtomPositionLookup serve the whole rebuild. Hull faces hold positions in the point list until
 * they are sorted, and are then translated to atom numbers. RestoreSavedPolyhedron bypasses the
 * geometry and rebuilds a record from saved bond numbers.
 */
#include "model/polyhedra.h"

#include "core/exception.h"
#include "core/matrix3x3.h"
#include "core/shared_constants.h"
#include "core/status.h"
#include "model/bond_search.h"
#include "model/model_report.h"
#include "model/polyhedron_style.h"
#include "model/record_array_checks.h"
#include "model/record_arrays.h"
#include "model/spatial_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

constexpr uint32_t kStrOverlapAtPositions = 3300;
constexpr uint32_t kStrOverlapAtoms = 3301;
constexpr uint32_t kStrDefiningPolyhedra = 6511;
constexpr uint32_t kStrBadlySavedPolyhedron = 6537;
constexpr uint32_t kStrPolyhedronFailed = 6538;
constexpr int kBondReferenceLine = 590;

// Compared with the difference of two squared distances, not with a difference of distances.
constexpr float kNearEqualDistanceSquared = 0.001f; // leading run of the farthest ligands
constexpr float kSameNormal = 0.01f;
// The square of 0.1, because it is compared with a squared distance.
constexpr float kOverlapSquared = 0.01f;
constexpr float kSameStep = 0.01f; // collinear steps between hull points
constexpr float kInPlane = 0.05f; // Angstrom
constexpr float kCentroidInPlane = 0.001f;
// The cosine of about 0.63 degrees; directions closer to parallel than this count as parallel in
// SortFace.
constexpr double kParallelCosine = 0.99993896484375;
constexpr float kCrossComponentFloor = 1e-7f;
constexpr float kCentreOffPlane = 0.1f; // Angstrom
constexpr float kSameSiteDistance = 0.01f;

void LogColinear()
{
    ModelLogText(QStringLiteral("All points in the plane are colinear!"), kLogWarningArgb);
}

Vector3 ViewOf(const AtomRec& atom)
{
    return {atom.view[0], atom.view[1], atom.view[2]};
}

// The sum of the absolute components, a test of closeness to zero that needs no square root.
float L1(const Vector3& v)
{
    return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z);
}

// A zero vector comes back as a zero vector instead of dividing by zero; ExtendFacePlane relies on
// that to recognise three points on a line.
Vector3 Unit(const Vector3& v)
{
    const float length = v.Length();
    return length > 0 ? v / length : Vector3();
}

using model_records::ValidAtom;

// Checks both the atom number and the site number stored in the atom, so callers need to test just
// the returned pointer.
const SiteRec* SiteOfAtom(const StructureRec* structure, int atom)
{
    if (!ValidAtom(structure, atom) || !structure->sites)
        return nullptr;
    const int s = structure->atoms[atom].site;
    return s >= 0 && s < structure->numSites ? &structure->sites[s] : nullptr;
}

// Whether v - p1 repeats the step p1 - p0 (either way): three points on one line at equal spacing.
bool RepeatsStep(const Vector3& p0, const Vector3& p1, const Vector3& v)
{
    // With p0 at x = 0 and p1 at x = 1 on one axis, v at x = 2 repeats the step forwards and v at
    // x = 0, which is p0 again, repeats it backwards.
    const Vector3 step = p1 - p0;
    const Vector3 next = v - p1;
    return L1(next - step) < kSameStep || L1(next + step) < kSameStep;
}

// Working memory of the hull search, kept from one polyhedron to the next: a rebuild makes hundreds of
// thousands of them, and asking the heap for these few vectors each time cost more than the geometry.
struct HullScratch {
    std::vector<Vector3> points;
    // One flag per point, cleared when the point overlaps an earlier one; cleared points take no
    // part in the faces.
    std::vector<char> used;
    // The first numFaces faces are the hull's; those after them keep their room for the next hull.
    std::vector<std::vector<int32_t>> faces;
    // The real number of faces. Setting it to 0 empties the hull while the vectors in `faces` keep
    // their memory, so loops must stop here and not at faces.size().
    int numFaces = 0;
    std::vector<int32_t> face;
    std::vector<int32_t> sizes;
    std::vector<char> seen;
    std::vector<std::pair<double, int32_t>> angles;
    std::vector<int32_t> vertices;
    struct Ligand {
        int32_t atom;
        // Squared distance from the centre, the key for sorting farthest first.
        float d2;
        Vector3 p;
        // Cleared by KeepOuterLigands when the ligand lies inside a tetrahedron formed by the
        // centre and three other ligands.
        bool keep;
    };
    std::vector<Ligand> ligands;

    void AddFace(const std::vector<int32_t>& vertices)
    {
        // The list grows only when every existing vector is in use; otherwise a vector left from
        // an earlier hull is overwritten.
        if (numFaces == static_cast<int>(faces.size()))
            faces.emplace_back();
        faces[static_cast<size_t>(numFaces++)].assign(vertices.begin(), vertices.end());
    }
};

// A polyhedron record holding the scratch's faces (vertex numbers as given), in the store or on the heap.
PolyhedronRec* PolyhedronFromFaces(HullScratch& scratch, CListStore* store)
{
    // The corner counts are gathered first because NewPolyhedron needs them to provide the vertex
    // arrays that the second loop fills.
    scratch.sizes.clear();
    for (int f = 0; f < scratch.numFaces; ++f)
        scratch.sizes.push_back(static_cast<int32_t>(scratch.faces[static_cast<size_t>(f)].size()));
    PolyhedronRec* poly = NewPolyhedron(scratch.numFaces, scratch.sizes.data(), store);
    for (int f = 0; f < scratch.numFaces; ++f) {
        const std::vector<int32_t>& face = scratch.faces[static_cast<size_t>(f)];
        std::copy(face.begin(), face.end(), poly->Faces()[f].vertices);
    }
    return poly;
}

// Collects the different vertex numbers in the order they are first met and stops once `limit` of
// them are found, so the result cannot exceed the limit.
int CountDistinct(const PolyhedronRec* poly, int limit, std::vector<int32_t>* out)
{
    std::vector<int32_t> seen;
    for (int f = 0; f < poly->nFaces && static_cast<int>(seen.size()) < limit; ++f) {
        const PolyFaceRec& face = poly->Faces()[f];
        for (int v = 0; v < face.numVertices && static_cast<int>(seen.size()) < limit; ++v) {
            if (std::find(seen.begin(), seen.end(), face.vertices[v]) == seen.end())
                seen.push_back(face.vertices[v]);
        }
    }
    if (out)
        *out = seen;
    return static_cast<int>(seen.size());
}

// The first atom whose view position is exactly the point (-1 when none), from a table of the atoms' view
// positions made on the first question, so that a whole rebuild full of overlaps reads the atoms once.
class CAtomPositionLookup {
public:
    // The table is not refreshed once built, so the atoms and their view positions must stay as
    // they are from the first question on.
    explicit CAtomPositionLookup(const StructureRec* structure)
        : structure_(structure)
    {
    }

    int AtomAtExactly(const Vector3& p)
    {
        if (!built_)
            Build();
        const auto found = firstAtom_.find(KeyOf(p));
        return found == firstAtom_.end() ? -1 : found->second;
    }

private:
    struct Key {
        uint32_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            // The multiplications push differences towards the high bits; the last shift folds
            // those back into the low bits.
            uint64_t h = k.x * 0x9E3779B97F4A7C15ull;
            h = (h ^ k.y) * 0xC2B2AE3D27D4EB4Full;
            h = (h ^ k.z) * 0x165667B19E3779F9ull;
            return static_cast<size_t>(h ^ (h >> 29));
        }
    };
    // Equal floats give equal keys: -0 is taken as +0. Not-a-number equals nothing and is never stored.
    static uint32_t Bits(float v)
    {
        uint32_t bits = 0;
        const float value = v == 0.0f ? 0.0f : v;
        // Copies the bit pattern, since reading a float through an integer pointer is undefined
        // behaviour.
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    static Key KeyOf(const Vector3& p) { return Key{Bits(p.x), Bits(p.y), Bits(p.z)}; }

    void Build()
    {
        // Set before the scan, so a structure without atoms is also not looked at again.
        built_ = true;
        for (int i = 0; structure_ && structure_->atoms && i < structure_->numAtoms; ++i) {
            const Vector3 p = ViewOf(structure_->atoms[i]);
            if (!std::isnan(p.x) && !std::isnan(p.y) && !std::isnan(p.z))
                firstAtom_.emplace(KeyOf(p), i);
        }
    }

    const StructureRec* structure_;
    bool built_ = false;
    std::unordered_map<Key, int, KeyHash> firstAtom_;
};

// Names both atoms when each position leads to an atom with a site, and prints the coordinates
// otherwise. Two points at exactly the same position both lead to the same first atom, so the
// message then shows one number twice.
void LogOverlap(const StructureRec* structure, CAtomPositionLookup& lookup, const Vector3& p, const Vector3& q)
{
    const int i = lookup.AtomAtExactly(p);
    const int j = lookup.AtomAtExactly(q);
    const SiteRec* si = SiteOfAtom(structure, i);
    const SiteRec* sj = SiteOfAtom(structure, j);
    if (si && sj) {
        ModelLogRes(kStrOverlapAtoms, kLogWarningArgb, qUtf16Printable(si->label.GetText()), int32_t(i),
            qUtf16Printable(sj->label.GetText()), int32_t(j));
    } else {
        ModelLogRes(kStrOverlapAtPositions, kLogWarningArgb, double(p.x), double(p.y), double(p.z), double(q.x),
            double(q.y), double(q.z));
    }
}

// Whether every one of the (ascending) numbers lies in the (ascending) face.
bool FaceHolds(const std::vector<int32_t>& face, std::initializer_list<int32_t> numbers)
{
    // std::includes needs both sequences in ascending order. BuildHull's triples satisfy this with
    // i < j < k, and faces stay ascending until SortFace reorders them.
    return std::includes(face.begin(), face.end(), numbers.begin(), numbers.end());
}

bool FaceHoldsAll(const std::vector<int32_t>& face, const std::vector<int32_t>& other)
{
    return std::includes(face.begin(), face.end(), other.begin(), other.end());
}

// The triple's plane grown by every point within 0.05 Angstrom of it, or nothing when a point lies beyond it.
bool ExtendFacePlane(const std::vector<Vector3>& points, const std::vector<char>& used, const Vector3& centroid, int i,
    int j, int k, std::vector<int32_t>& face)
{
    // The sign of a point's offset from the plane is compared with that of the centroid. Take a
    // plane at z = 0 with its normal along +z and the centroid at z = 1, so l = -1. A point at z =
    // 2 gives d = -2 and is accepted, one at z = 0.03 joins the face, and one at z = -0.5 gives d
    // = 0.5 and the triple is refused, because the hull reaches beyond the plane.
    const Vector3& p0 = points[i];
    const Vector3 n = Unit((p0 - points[j]).Cross(points[k] - points[j]));
    if (n == Vector3())
        return false; // three points on a line span no plane
    const float l = (p0 - centroid).Dot(n);
    face.clear();
    for (int p = 0; p < static_cast<int>(points.size()); ++p) {
        if (!used[p])
            continue;
        // The triple is added without measuring, so rounding cannot drop one of its own points.
        // Going through p in rising order also keeps the face ascending, as FaceHolds and
        // FaceHoldsAll need.
        if (p == i || p == j || p == k) {
            face.push_back(p);
            continue;
        }
        const float d = (p0 - points[p]).Dot(n);
        if (std::fabs(d) < kInPlane)
            face.push_back(p);
        else if (d * l < 0)
            return false;
    }
    // When the plane passes through the centroid, the side test says nothing. Such a plane is a
    // face only if it holds all the points, as in a flat group. The middle square of an octahedron
    // has 4 of 6 points and is refused here.
    return !(std::fabs(l) < kCentroidInPlane) || face.size() == points.size();
}

// Keeps the larger of two nested faces: a new {0, 1, 2, 3} takes the place of an existing {0, 1,
// 2}, and a new {0, 1, 2} is dropped when {0, 1, 2, 3} is there. Both arguments of the comparison
// must be ascending.
void AddHullFace(HullScratch& scratch, const std::vector<int32_t>& face)
{
    for (int f = 0; f < scratch.numFaces; ++f) {
        std::vector<int32_t>& existing = scratch.faces[static_cast<size_t>(f)];
        if (FaceHoldsAll(face, existing)) {
            if (face.size() > existing.size())
                existing.assign(face.begin(), face.end());
            return;
        }
        if (FaceHoldsAll(existing, face))
            return;
    }
    scratch.AddFace(face);
}

} // namespace

namespace {

// The hull's faces (point numbers) into the scratch; false when no face is found. `distinct` receives the number
// of points the faces use.
bool BuildHull(const StructureRec* structure, CAtomPositionLookup& lookup, const std::vector<Vector3>& points,
    HullScratch& scratch, int& distinct)
{
    // Reset before any return, so a failed hull reports 0 points and leaves no faces from the
    // previous one.
    distinct = 0;
    scratch.numFaces = 0;
    const int n = static_cast<int>(points.size());
    if (n < 3)
        return false;
    Vector3 centroid;
    for (const Vector3& p : points)
        centroid += p;
    centroid = centroid / static_cast<float>(n);

    std::vector<char>& used = scratch.used;
    used.assign(static_cast<size_t>(n), 1);
    int usedCount = n;
    // Of two points closer than 0.1 Angstrom the later one is dropped. Testing used[i] keeps a
    // dropped point from removing others in its turn.
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n && used[i]; ++j) {
            if (used[j] && (points[j] - points[i]).LengthSquared() < kOverlapSquared) {
                LogOverlap(structure, lookup, points[i], points[j]);
                used[j] = 0;
                --usedCount;
            }
        }
    }

    std::vector<int32_t>& face = scratch.face;
    // Tries each triple of remaining points as the start of a face, and ExtendFacePlane scans the
    // points again. The work thus grows with about the fourth power of the count, which suits the
    // short ligand lists used here.
    for (int i = 0; i < n; ++i) {
        if (!used[i])
            continue;
        for (int j = i + 1; j < n; ++j) {
            if (!used[j])
                continue;
            for (int k = j + 1; k < n; ++k) {
                if (!used[k])
                    continue;
                const Vector3 d1 = points[j] - points[i];
                const Vector3 d2 = points[k] - points[j];
                // Skips a triple whose middle point lies halfway between the other two, and one
                // whose outer points coincide; neither gives a usable plane.
                if (L1(d1 - d2) < kSameStep || L1(points[k] - points[i]) < kSameStep)
                    continue;
                // Once {0, 1, 2, 3} is stored, the triples 0-1-3, 0-2-3 and 1-2-3 lie in the same
                // plane and need no second test. Triangles are left out of the search because a
                // triple comes up just once.
                bool known = false;
                for (int f = 0; f < scratch.numFaces && !known; ++f) {
                    const std::vector<int32_t>& existing = scratch.faces[static_cast<size_t>(f)];
                    known = existing.size() > 3 && FaceHolds(existing, {i, j, k});
                }
                if (known)
                    continue;
                // Three remaining points are the face themselves. ExtendFacePlane compares the
                // face size with the full list, dropped points included, so three points left out
                // of four could be refused there.
                if (usedCount < 4) {
                    face.assign({i, j, k});
                    AddHullFace(scratch, face);
                } else if (ExtendFacePlane(points, used, centroid, i, j, k, face)) {
                    AddHullFace(scratch, face);
                }
            }
        }
    }
    if (scratch.numFaces == 0)
        return false;
    // Counts the points that occur in some face. Dropped points and points inside the hull are not
    // counted, so the result can be smaller than the number of points passed in.
    scratch.seen.assign(static_cast<size_t>(n), 0);
    for (int f = 0; f < scratch.numFaces; ++f) {
        for (const int32_t v : scratch.faces[static_cast<size_t>(f)]) {
            if (!scratch.seen[static_cast<size_t>(v)]) {
                scratch.seen[static_cast<size_t>(v)] = 1;
                ++distinct;
            }
        }
    }
    return true;
}

// Puts the corners of one face in order round it; false when the face is degenerate or holds numbers that are
// not points of the hull, which ends the sorting of the whole polyhedron.
bool SortFace(
    const std::vector<Vector3>& points, int32_t* vertices, int count, std::vector<std::pair<double, int32_t>>& angles)
{
    // Any order of three corners already runs round the triangle.
    if (count == 3)
        return true;
    if (count < 3 || !vertices) {
        LogColinear();
        return false;
    }
    // The numbers are used as indices into `points` below, so they are checked before the first
    // access.
    const int n = static_cast<int>(points.size());
    for (int v = 0; v < count; ++v) {
        if (vertices[v] < 0 || vertices[v] >= n)
            return false;
    }
    auto P = [&](int v) { return points[static_cast<size_t>(vertices[v])]; };
    Vector3 g;
    for (int v = 0; v < count; ++v)
        g += P(v);
    g = g / static_cast<float>(count);
    // Looks for a corner that spans a plane together with the first two; the direction of the face
    // normal comes from these three.
    int third = -1;
    for (int v = 2; v < count && third < 0; ++v) {
        if (!RepeatsStep(P(0), P(1), P(v)))
            third = v;
    }
    if (third < 0) {
        LogColinear();
        return false;
    }
    const Vector3 normal = Unit((P(0) - P(1)).Cross(P(third) - P(1)));
    // Angles are measured at the centre of the corners, starting from the direction of the first
    // corner, which gets angle 0.
    const Vector3 r = P(0) - g;
    angles.clear();
    angles.emplace_back(0.0, vertices[0]);
    for (int v = 1; v < count; ++v) {
        const Vector3 w = P(v) - g;
        const double lengths = double(w.Length()) * double(r.Length());
        // A corner at the centre itself has no direction; it takes cosine 1 instead of a division
        // by zero.
        const double cosine = lengths > 0 ? double(w.Dot(r)) / lengths : 1.0;
        double angle;
        // Rounding can carry the cosine slightly past 1 or -1, where acos returns not-a-number, so
        // nearly parallel directions get their angle directly.
        if (std::fabs(cosine) > kParallelCosine)
            angle = cosine > 0 ? 0.0 : kPi;
        else
            angle = std::acos(cosine);
        const Vector3 cross = w.Cross(r);
        // acos yields 0 to pi and cannot tell the two halves of the turn apart; the cross
        // product's direction against the normal can. For corners (1,0), (0,1), (0,-1), (-1,0) the
        // second keeps 90 degrees, the third turns from 90 into 270 and the fourth stays at 180,
        // which gives the order 0, 1, 3, 2.
        bool allOpposite = true;
        for (int c = 0; c < 3; ++c) {
            // Components near zero carry just rounding noise and are ignored. For parallel
            // directions none may be left, so the flag stays true: pi remains pi, while 0 becomes
            // a full turn and sorts last.
            if (std::fabs(cross[c]) > kCrossComponentFloor && !(cross[c] * normal[c] < 0))
                allOpposite = false;
        }
        if (allOpposite)
            angle = kTwoPi - angle;
        angles.emplace_back(angle, vertices[v]);
    }
    // The first corner is kept out of the sort and stays in front; corners with equal angles keep
    // their order.
    std::stable_sort(angles.begin() + 1, angles.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (int v = 0; v < count; ++v)
        vertices[v] = angles[static_cast<size_t>(v)].second;
    return true;
}

} // namespace

// The faces refer to positions in `points`, not to atoms, and their corners are not yet in order
// round the face; SortFaceVertices does that when given the same points. The record is made on the
// heap, and null is returned with `distinct` at 0 when there is no face.
PolyhedronRec* BuildConvexHull(const StructureRec* structure, const std::vector<Vector3>& points, int& distinct)
{
    CAtomPositionLookup lookup(structure);
    HullScratch scratch;
    if (!BuildHull(structure, lookup, points, scratch, distinct))
        return nullptr;
    PolyhedronRec* poly = PolyhedronFromFaces(scratch, nullptr);
    poly->nVert = distinct;
    return poly;
}

// The vertex numbers in the record must be indices into `points`. The first face that cannot be
// sorted ends the work, leaving earlier faces sorted and later ones as they were.
void SortFaceVertices(const std::vector<Vector3>& points, PolyhedronRec* polyhedron)
{
    if (!polyhedron)
        return;
    std::vector<std::pair<double, int32_t>> angles;
    for (int f = 0; f < polyhedron->nFaces; ++f) {
        PolyFaceRec& face = polyhedron->Faces()[f];
        if (!SortFace(points, face.vertices, face.numVertices, angles))
            return;
    }
}

namespace {

// Takes atom numbers and returns a record whose faces hold atom numbers. In between, faces use 0
// to count - 1, because both BuildHull and SortFace index the local point list.
PolyhedronRec* MakeHullPolyhedron(StructureRec* structure, CAtomPositionLookup& lookup, HullScratch& scratch, int count,
    const int32_t* vertices, CListStore* store)
{
    if (!structure || !vertices || count < 3)
        return nullptr;
    for (int v = 0; v < count; ++v) {
        if (!ValidAtom(structure, vertices[v]))
            return nullptr;
    }
    // Three atoms can form just one triangle, so the hull search and its tests for overlap and
    // straight lines are skipped.
    if (count == 3) {
        scratch.numFaces = 0;
        scratch.face.assign(vertices, vertices + 3);
        scratch.AddFace(scratch.face);
        PolyhedronRec* poly = PolyhedronFromFaces(scratch, store);
        poly->nVert = 3;
        return poly;
    }
    std::vector<Vector3>& points = scratch.points;
    points.clear();
    for (int v = 0; v < count; ++v)
        points.push_back(ViewOf(structure->atoms[vertices[v]]));
    int distinct = 0;
    if (!BuildHull(structure, lookup, points, scratch, distinct)) {
        ModelLogRes(kStrPolyhedronFailed, kLogWarningArgb);
        return nullptr;
    }
    // A face that cannot be sorted ends the sorting but not the construction; the polyhedron is
    // still made with the remaining faces in ascending order.
    for (int f = 0; f < scratch.numFaces; ++f) {
        std::vector<int32_t>& face = scratch.faces[static_cast<size_t>(f)];
        if (!SortFace(points, face.data(), static_cast<int>(face.size()), scratch.angles))
            break;
    }
    // Must follow the sorting, which reads the numbers as indices into `points`. If the atoms are
    // 17, 4, 9 and 30, a face {0, 2, 3} becomes {17, 9, 30}.
    for (int f = 0; f < scratch.numFaces; ++f) {
        for (int32_t& v : scratch.faces[static_cast<size_t>(f)])
            v = vertices[v];
    }
    PolyhedronRec* poly = PolyhedronFromFaces(scratch, store);
    poly->nVert = distinct;
    return poly;
}

// The ligands that become vertices, into `out` (see SelectPolyhedronLigands).
bool SelectLigands(const StructureRec* structure, const float centre[3], int count, const int32_t* ligands,
    std::vector<HullScratch::Ligand>& sorted, std::vector<int32_t>& out);

} // namespace

// Makes one polyhedron on the heap with working memory of its own; in a rebuild, DefinePolyhedra
// shares that memory between atoms instead.
PolyhedronRec* MakePolyhedron(StructureRec* structure, int count, const int32_t* vertices)
{
    CAtomPositionLookup lookup(structure);
    HullScratch scratch;
    return MakeHullPolyhedron(structure, lookup, scratch, count, vertices, nullptr);
}

bool SelectPolyhedronLigands(
    const StructureRec* structure, const float centre[3], int count, const int32_t* ligands, std::vector<int32_t>& out)
{
    std::vector<HullScratch::Ligand> sorted;
    return SelectLigands(structure, centre, count, ligands, sorted, out);
}

namespace {

// Sorts the ligands farthest first and clears the keep flag of those lying inside a tetrahedron of the centre and
// three farther kept ligands (see SelectPolyhedronLigands).
void KeepOuterLigands(const Vector3& c, std::vector<HullScratch::Ligand>& sorted)
{
    using Ligand = HullScratch::Ligand;
    const int count = static_cast<int>(sorted.size());
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ligand& x, const Ligand& y) { return x.d2 > y.d2; });
    // m is the length of the leading run in which neighbours in the sorted list have nearly equal
    // squared distances. Six ligands at one distance give m = 6, and none of them is removed.
    int m = 1;
    while (m < count && sorted[m - 1].d2 - sorted[m].d2 < kNearEqualDistanceSquared)
        ++m;
    if (m >= count)
        return;
    // Starting at m - 2 puts b at m or later, so every triple contains at least one ligand from
    // beyond the leading run.
    for (int j = std::max(m - 2, 0); j < count; ++j) {
        for (int a = j + 1; a < count; ++a) {
            for (int b = a + 1; b < count; ++b) {
                // Tested again for each triple, because the search below may have cleared a flag
                // since the outer loops chose j and a.
                if (!sorted[j].keep || !sorted[a].keep || !sorted[b].keep)
                    continue;
                const Vector3& pj = sorted[j].p;
                const Vector3& pa = sorted[a].p;
                const Vector3& pb = sorted[b].p;
                // The mean of the four corners lies inside the tetrahedron, so a normal that
                // points towards it is reversed. Afterwards the normals point outwards and a
                // negative product means the inner side.
                const Vector3 centroid = (c + pj + pa + pb) / 4.0f;
                // Faces through the centre first, then the face of the three ligands.
                const Vector3 corners[4][3] = {{c, pj, pa}, {c, pa, pb}, {c, pj, pb}, {pj, pa, pb}};
                Vector3 normals[4];
                for (int f = 0; f < 4; ++f) {
                    Vector3 nf = Unit((corners[f][1] - corners[f][0]).Cross(corners[f][2] - corners[f][0]));
                    if ((centroid - corners[f][0]).Dot(nf) > 0)
                        nf = -nf;
                    normals[f] = nf;
                }
                // Two faces with the same outward normal mean that the tetrahedron has no depth,
                // so there is no inside to test.
                bool flat = false;
                for (int f = 0; f < 4 && !flat; ++f) {
                    for (int g = f + 1; g < 4 && !flat; ++g)
                        flat = L1(normals[f] - normals[g]) < kSameNormal;
                }
                if (flat)
                    continue;
                for (int q = 0; q < count; ++q) {
                    if (q == j || q == a || q == b || !sorted[q].keep)
                        continue;
                    const Vector3& p = sorted[q].p;
                    // The first three planes pass through the centre, the fourth through the
                    // ligands. With the centre at the origin and ligands at 3 on each axis, (0.5,
                    // 0.5, 0.5) is inside and is removed, while (1.2, 1.2, 1.2) lies beyond the
                    // fourth plane and stays.
                    const bool inside = (p - c).Dot(normals[0]) < 0 && (p - c).Dot(normals[1]) < 0
                        && (p - c).Dot(normals[2]) < 0 && (p - pb).Dot(normals[3]) < 0;
                    if (inside)
                        sorted[q].keep = false;
                }
            }
        }
    }
}

bool SelectLigands(const StructureRec* structure, const float centre[3], int count, const int32_t* ligands,
    std::vector<HullScratch::Ligand>& sorted, std::vector<int32_t>& out)
{
    out.clear();
    if (!structure || !ligands || count <= 0)
        return false;
    for (int k = 0; k < count; ++k) {
        // A single invalid atom number refuses the whole list rather than leaving out one corner.
        if (!ValidAtom(structure, ligands[k]))
            return false;
    }
    // Up to four ligands pass unfiltered in the order given; longer lists come out farthest first.
    if (count <= 4) {
        out.assign(ligands, ligands + count);
        return true;
    }
    const Vector3 c(centre[0], centre[1], centre[2]);
    sorted.clear();
    for (int k = 0; k < count; ++k) {
        const Vector3 p = ViewOf(structure->atoms[ligands[k]]);
        sorted.push_back(HullScratch::Ligand{ligands[k], (p - c).LengthSquared(), p, true});
    }
    KeepOuterLigands(c, sorted);
    for (const HullScratch::Ligand& ligand : sorted) {
        if (ligand.keep)
            out.push_back(ligand.atom);
    }
    return !out.empty();
}

// Whether the centre lies more than 0.1 Angstrom from the plane of its first ligands (see CentreOutOfLigandPlane).
bool CentreOffLigandPlane(const Vector3& centre, const std::vector<Vector3>& ligands)
{
    if (ligands.size() < 3) {
        LogColinear();
        return false;
    }
    const Vector3& l0 = ligands[0];
    const Vector3& l1 = ligands[1];
    // The first ligand that does not repeat the step between the first two completes the plane.
    // The mean of the three lies in that plane, so its offset along the normal is the centre's
    // distance from it.
    for (size_t k = 2; k < ligands.size(); ++k) {
        if (RepeatsStep(l0, l1, ligands[k]))
            continue;
        const Vector3& lk = ligands[k];
        const Vector3 n = Unit((l1 - lk).Cross(l0 - lk));
        const Vector3 mean = (l0 + l1 + lk) / 3.0f;
        return std::fabs((mean - centre).Dot(n)) > kCentreOffPlane;
    }
    LogColinear();
    return false;
}

} // namespace

// Uses the atom's whole bond list, not the selection made by SelectLigands, and skips bond entries
// that are not valid atoms.
bool CentreOutOfLigandPlane(const StructureRec* structure, int atom)
{
    if (!ValidAtom(structure, atom))
        return false;
    const AtomRec& centre = structure->atoms[atom];
    std::vector<Vector3> ligands;
    for (int k = 0; k < centre.numBonds && centre.bonds; ++k) {
        if (ValidAtom(structure, centre.bonds[k]))
            ligands.push_back(ViewOf(structure->atoms[centre.bonds[k]]));
    }
    return CentreOffLigandPlane(ViewOf(centre), ligands);
}

// Answers with the face count of the first suitable atom of the site. The result is 0 when the CN
// is below 3 or no such atom has a polyhedron.
int SiteCoordinationFaces(const StructureRec* structure, int s)
{
    if (!structure || !structure->sites || s < 0 || s >= structure->numSites || structure->sites[s].CN < 3)
        return 0;
    for (int i = 0; i < structure->numAtoms && structure->atoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        // A molecule's fractional coordinates are its Cartesian ones over the box edge, negative for every atom
        // on the far side of the origin: the plot range keeps none of its atoms out.
        if (atom.site == s && atom.polyPtr && (structure->isMolecule || AtomInPlotRange(structure, atom)))
            return atom.polyPtr->nFaces;
    }
    return 0;
}

void DefinePolyhedra(StructureRec* structure)
{
    if (!structure || !structure->atoms)
        return;
    CProgress<int> progress(kStrDefiningPolyhedra, 0, 0, 100, u"");
    // Cleared for every atom before anything is built, so an atom that no longer qualifies does
    // not keep an old polyhedron.
    for (int i = 0; i < structure->numAtoms; ++i) {
        FreePolyhedron(structure->atoms[i].polyPtr);
        structure->atoms[i].polyPtr = nullptr;
    }
    // The bond count must equal the site's CN exactly: with a CN of 6, an atom that has just 5 of
    // its bonds gets no polyhedron. Both passes below use this same test, so the reserved room and
    // the progress range fit the atoms handled.
    auto eligible = [structure](int i, const SiteRec*& site) {
        const AtomRec& atom = structure->atoms[i];
        site = SiteOfAtom(structure, i);
        return site && atom.bonds && atom.numBonds >= 3 && atom.numBonds == site->CN;
    };
    int candidates = 0;
    // Room for them all in one chunk of the store: a hull of k corners has at most 2k - 4 triangles. The rare
    // pyramid or odd hull beyond that takes a further chunk; reserved memory that is not used is never touched.
    size_t room = 0;
    for (int i = 0; i < structure->numAtoms; ++i) {
        const SiteRec* site = nullptr;
        if (!eligible(i, site))
            continue;
        ++candidates;
        // Six ligands give 2 * 6 - 4 = 8 triangles, the faces of an octahedron.
        const size_t faces = std::max<size_t>(2 * size_t(structure->atoms[i].numBonds) - 4, 1);
        room += sizeof(ListBlockHeader) + sizeof(PolyhedronRec) + faces * (sizeof(PolyFaceRec) + 3 * sizeof(int32_t));
    }
    CListStore* store = structure->PolyhedronStore();
    store->Reserve(room);
    StatusRescaleTop(candidates);
    int made = 0;
    const SiteRec* shownSite = nullptr;
    HullScratch scratch;
    std::vector<int32_t> vertices;
    CAtomPositionLookup lookup(structure);
    for (int i = 0; i < structure->numAtoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        const SiteRec* site = nullptr;
        if (!eligible(i, site))
            continue;
        if (!SelectLigands(structure, atom.view, atom.numBonds, atom.bonds, scratch.ligands, vertices))
            continue;
        OwnedPolyhedron poly(
            MakeHullPolyhedron(structure, lookup, scratch, static_cast<int>(vertices.size()), vertices.data(), store));
        // A single face means the ligands are flat. If the centre stands more than 0.1 Angstrom
        // off their plane, it becomes a corner itself: three ligands and the centre then give a
        // pyramid of four triangles. The vertex list of such a polyhedron includes its own centre
        // atom.
        if (poly && poly->nFaces == 1 && CentreOutOfLigandPlane(structure, i)) {
            poly.reset();
            vertices.push_back(i);
            poly.reset(MakeHullPolyhedron(
                structure, lookup, scratch, static_cast<int>(vertices.size()), vertices.data(), store));
        }
        if (!poly)
            continue;
        poly->centreAtom = i;
        poly->style = site->pstyl;
        // Ownership passes to the atom here; until then OwnedPolyhedron frees the record on any
        // early exit.
        atom.polyPtr = poly.release();
        // The label is replaced only when the site changes, which spares a text update for every
        // atom.
        if (site != shownSite) {
            shownSite = site;
            StatusReplaceTextAndValueRes(
                kStrDefiningPolyhedra, static_cast<float>(made), qUtf16Printable(site->label.GetText()));
        }
        ++made;
    }
    AssignSitePolyhedronStyles(structure);
}

// Saves the sites' styles first because AssignSitePolyhedronStyles, and FindBondedSites below it,
// can overwrite them. A style of -1 is put back as -1 too. The structure must not be null, since
// it is read before DefinePolyhedra tests it.
void DefinePolyhedraKeepingStyles(StructureRec* structure)
{
    std::vector<int32_t> styles;
    for (int s = 0; s < structure->numSites && structure->sites; ++s)
        styles.push_back(structure->sites[s].pstyl);
    DefinePolyhedra(structure);
    for (int s = 0; s < static_cast<int>(styles.size()) && s < structure->numSites; ++s)
        structure->sites[s].pstyl = styles[static_cast<size_t>(s)];
}

// Searches the cell's atoms and their periodic images for neighbours instead of using the bond
// lists, so it works when no bonded atom is visible. The result has one entry per neighbour found,
// so a site can occur several times, and it stops at the site's CN.
std::vector<int> FindBondedSites(StructureRec* structure, int s)
{
    std::vector<int> found;
    if (!structure || !structure->sites || !structure->atoms || s < 0 || s >= structure->numSites)
        return found;
    SiteRec& site = structure->sites[s];
    const int wanted = site.CN;
    const int64_t cellAtoms = CountCellAtoms(structure);
    for (int t = 0; t < structure->numSites && static_cast<int>(found.size()) < wanted; ++t) {
        const SiteRec& other = structure->sites[t];
        const BondSpecRec* spec = nullptr;
        // Takes the first bond specification that joins the two sites' first elements, in either
        // direction.
        for (int k = 0; k < std::clamp(structure->numBondSpecs, 0, StructureRec::kMaxBondSpecs) && !spec; ++k) {
            const BondSpecRec& b = structure->bondSpecs[k];
            if ((b.elementFrom == site.elements[0] && b.elementTo == other.elements[0])
                || (b.elementFrom == other.elements[0] && b.elementTo == site.elements[0]))
                spec = &b;
        }
        if (!spec)
            continue;
        double extent[3];
        PeriodicSearchExtents(structure, spec->Bmax, cellAtoms, extent);
        const float min2 = spec->Bmin * spec->Bmin;
        const float max2 = spec->Bmax * spec->Bmax;
        const float same2 = kSameSiteDistance * kSameSiteDistance;
        const int cellCount = CellAtomCount(structure, other);
        for (int k = 0; k < cellCount && static_cast<int>(found.size()) < wanted; ++k) {
            const int atom = other.firstAtom + k;
            ForEachImageNear(
                structure, site.fract, structure->atoms[atom].fract, extent, [&](const float*, const float*, float d2) {
                    // Squared distances are compared with squared limits. Within the same site, a
                    // distance below 0.01 is the atom itself and not a bond.
                    if (d2 < min2 || d2 > max2 || (t == s && d2 < same2))
                        return true;
                    found.push_back(t);
                    // A side effect on the structure: a neighbour of the same first element
                    // changes the style of the site being asked about.
                    if (other.elements[0] == site.elements[0])
                        site.pstyl = PolyhedronStyle::kAtomLineBonds;
                    return static_cast<int>(found.size()) < wanted;
                });
        }
    }
    return found;
}

// Reports whether the site is a corner of a neighbour's polyhedron, that is, bonded to a site with
// a higher CN, and whether it bonds to itself. The visible bonds decide; the search through the
// cell is the fallback.
void TestPolyhedralCentre(StructureRec* structure, int s, bool& isVertex, bool& bondsToOwnSite)
{
    isVertex = false;
    bondsToOwnSite = false;
    if (!structure || !structure->sites || s < 0 || s >= structure->numSites)
        return;
    const SiteRec& site = structure->sites[s];
    auto visibleAtom = [structure](int i) { return ValidAtom(structure, i) && structure->atoms[i].visible; };
    bool metVisible = false;
    for (int i = std::max(site.firstAtom, 0); structure->atoms && i <= site.lastAtom && i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        for (int k = 0; k < atom.numBonds && atom.bonds; ++k) {
            const int b = atom.bonds[k];
            if (!visibleAtom(b))
                continue;
            metVisible = true;
            const SiteRec* siteB = SiteOfAtom(structure, b);
            if (!siteB)
                continue;
            if (siteB == &site) {
                bondsToOwnSite = true;
                break;
            }
            // A site with CN 2 bonded to one with CN 4 counts as a corner, unless that neighbour
            // is itself bonded to a visible atom of still higher CN, such as 6. The breaks leave
            // just this atom's bonds, so later atoms of the site are still examined and can change
            // isVertex.
            if (siteB->CN > site.CN) {
                isVertex = true;
                const AtomRec& atomB = structure->atoms[b];
                for (int q = 0; q < atomB.numBonds && atomB.bonds; ++q) {
                    const int c = atomB.bonds[q];
                    const SiteRec* siteC = SiteOfAtom(structure, c);
                    if (c != i && visibleAtom(c) && siteC && siteC->CN > siteB->CN) {
                        isVertex = false;
                        break;
                    }
                }
                break;
            }
            if (isVertex || bondsToOwnSite)
                break;
        }
    }
    // One visible bonded atom is enough to trust the bond lists. A molecule also stops here,
    // because the fallback looks through periodic images.
    if (metVisible || structure->isMolecule)
        return;
    for (int t : FindBondedSites(structure, s)) {
        if (t == s) {
            bondsToOwnSite = true;
            return;
        }
        const SiteRec& other = structure->sites[t];
        if (other.CN <= site.CN)
            continue;
        isVertex = true;
        // The same rule as above, applied to the neighbours found by distance: a neighbour bonded
        // to a site of higher CN than its own withdraws the corner status.
        const std::vector<int> around = FindBondedSites(structure, t);
        const int limit = std::min(other.CN, static_cast<int>(around.size()));
        for (int q = 0; q < limit; ++q) {
            if (around[q] != s && structure->sites[around[q]].CN > other.CN) {
                isVertex = false;
                break;
            }
        }
    }
}

void AssignSitePolyhedronStyles(StructureRec* structure)
{
    if (!structure || !structure->sites)
        return;
    for (int s = 0; s < structure->numSites; ++s) {
        SiteRec& site = structure->sites[s];
        int style = PolyhedronStyle::kAtom;
        // A bond within the site comes first and gives line bonds, then being a corner gives no
        // polyhedron. Otherwise the CN decides: 3 or more gives shaded faces, 1 or 2 line bonds,
        // and 0 leaves the plain atom style.
        if (site.CN > 0) {
            bool isVertex = false;
            bool own = false;
            TestPolyhedralCentre(structure, s, isVertex, own);
            if (own)
                style = PolyhedronStyle::kLineBonds;
            else if (isVertex)
                style = PolyhedronStyle::kNone;
            else
                style = site.CN >= 3 ? PolyhedronStyle::kShadedFaces : PolyhedronStyle::kLineBonds;
        }
        static constexpr int kPolyhedronStyles[] = {2, 3, 4, 7, 8, 9, 12, 13, 14};
        const bool polyhedral = std::find(std::begin(kPolyhedronStyles), std::end(kPolyhedronStyles), site.pstyl)
            != std::end(kPolyhedronStyles);
        // Replaces an unset style (-1) or a polyhedral one on a site with too few neighbours: with
        // style 3, CN 2 is changed and CN 4 is kept. The style is read after TestPolyhedralCentre,
        // so a change made there by FindBondedSites is taken into account.
        if (site.pstyl == -1 || (site.CN < 3 && polyhedral))
            site.pstyl = style;
    }
}

// nVert serves as the limit of the search, so it must be set before this is called; at 0 the list
// is empty.
std::vector<int32_t> GetPolyhedronVertices(const PolyhedronRec* polyhedron)
{
    std::vector<int32_t> out;
    if (polyhedron && polyhedron->nVert > 0)
        CountDistinct(polyhedron, polyhedron->nVert, &out);
    return out;
}

// A record whose faces hold fewer different vertices than nVert counts as not visible. The centre
// atom matters only when it is itself a vertex.
bool IsPolyhedronFullyVisible(const StructureRec* structure, const PolyhedronRec* polyhedron)
{
    if (!polyhedron || polyhedron->nVert <= 0)
        return false;
    const std::vector<int32_t> vertices = GetPolyhedronVertices(polyhedron);
    if (static_cast<int>(vertices.size()) < polyhedron->nVert)
        return false;
    return std::all_of(vertices.begin(), vertices.end(),
        [structure](int32_t v) { return ValidAtom(structure, v) && structure->atoms[v].visible; });
}

PolyhedronRec* RestoreSavedPolyhedron(StructureRec* structure, int atom, const SavedPolyhedronRec& saved)
{
    if (!ValidAtom(structure, atom))
        return nullptr;
    const AtomRec& centre = structure->atoms[atom];
    const SiteRec* site = SiteOfAtom(structure, atom);
    const QString label = site ? site->label.GetText() : QString();
    int faces = 0;
    size_t total = 0;
    for (int j = 0; j < 6; ++j) {
        // Entry j counts the faces with j + 3 corners: two triangles and one quadrilateral give 3
        // faces and 2 * 3 + 1 * 4 = 10 ligand numbers.
        faces += saved.faceCounts[j];
        total += size_t(saved.faceCounts[j]) * size_t(j + 3);
    }
    // Each ligand number that names a bond the atom does not have gets its own alert; a record shorter than its
    // own counts gets one for what is missing. Either way the record is dropped.
    const int bonds = centre.bonds ? std::max(centre.numBonds, 0) : 0;
    const auto alert = [&] {
        CQNXBondReferenceErr error(kExceptionMessage, 0, kBondReferenceLine, int32_t(atom), qUtf16Printable(label));
        error.ReportException();
    };
    // Limits the check to numbers that exist, so a record shorter than its counts is not read past
    // its end.
    const size_t present = std::min(total, saved.ligands.size());
    bool bad = total > present;
    for (size_t k = 0; k < present; ++k) {
        if (saved.ligands[k] >= bonds) {
            alert();
            bad = true;
        }
    }
    if (total > present)
        alert();
    if (bad)
        return nullptr;
    OwnedPolyhedron poly(NewPolyhedron(faces));
    size_t next = 0;
    int f = 0;
    for (int j = 0; j < 6; ++j) {
        const int corners = j + 3;
        for (int q = 0; q < saved.faceCounts[j]; ++q) {
            PolyFaceRec& face = poly->Faces()[f++];
            // NewPolyhedron receives no corner counts here, so each face gets its own vertex
            // array.
            face.vertices = new int32_t[static_cast<size_t>(corners)];
            face.numVertices = corners;
            // Saved numbers are positions in the centre's bond list and are translated to atom
            // numbers. They are used up in the order of the counts, triangles first, then
            // quadrilaterals and so on.
            for (int v = 0; v < corners; ++v)
                face.vertices[v] = centre.bonds[saved.ligands[next++]];
        }
    }
    poly->style = saved.style;
    poly->centreAtom = atom;
    // Must be set before GetPolyhedronVertices, which stops at nVert. If the faces use fewer atoms
    // than there are bonds, a warning is logged and the smaller count is stored, but the
    // polyhedron is kept.
    poly->nVert = bonds;
    const int distinct = static_cast<int>(GetPolyhedronVertices(poly.get()).size());
    if (distinct != poly->nVert) {
        ModelLogRes(kStrBadlySavedPolyhedron, kLogWarningArgb, int32_t(atom), qUtf16Printable(label));
        poly->nVert = distinct;
    }
    // The record is handed to the caller and is not attached to the atom here.
    return poly.release();
}
