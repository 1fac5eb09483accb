/*
 * Maintains the lattice plane of a StructureRec, cuts it to a polygon and paints it. The plane is
 * held as indices in planeFaceNormal, as a normal in view and fractional form, and as a pivot in
 * view coordinates; setting it by indices, by normal, by rotation or by a fit to the selected
 * atoms brings these back into step and then cuts the polygon anew. The fractional corners are the
 * lasting ones: ordering, moving and painting derive the view positions from them with the current
 * orientation. Code that writes normalView itself must call LatticePlaneFromNormal afterwards, as
 * the fit does, or the indices and corners stay those of the old plane.
 */
#include "render/lattice_plane.h"

#include "core/linear_algebra.h"
#include "core/log_feed.h"
#include "core/perf_timer.h"
#include "core/shared_constants.h"
#include "model/crystal_geometry.h"
#include "model/float3.h"
#include "model/orientation.h"
#include "model/plot_range.h"
#include "model/polyhedra.h"
#include "model/projection.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/drawing_quality.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Bounds the stored corner count wherever it is used as an index, and sizes the local array in
// OrderLatticePlaneVertices.
constexpr int kMaxVertices = 6;
// Edges closer to parallel than this, and points nearer to the plane, count as lying in it (Angstrom).
constexpr float kInPlane = 1e-5f;
// Corners of the polygon nearer to each other than this are one corner (Angstrom).
constexpr float kSameCorner = 1e-3f;
// Limits on the mean-plane refinement. A pass runs three component searches, so the two limits
// together allow at most 250 x 3 x 10000 = 7.5 million evaluations of the residual.
constexpr int kMaxPasses = 250;
constexpr int kMaxSteps = 10000;

// The stored count clamped to 0..6, so that a count out of range in the record cannot lead a loop
// past the corner arrays.
int VertexCount(const StructureRec* structure)
{
    return std::clamp<int>(structure->numPlaneVertices, 0, kMaxVertices);
}

// The box the plane is cut by: the visible atoms' fractional bounds, or the plot range on an axis where they
// span less than 2 Angstrom.
void PlaneBox(const StructureRec* structure, float low[3], float high[3])
{
    // The test is made in Angstrom, axis by axis. A flat layer from 0.49 to 0.51 on an axis of 10
    // Angstrom spans 0.2, which would leave almost no box to cut there, so that axis takes its
    // plot range while the other two may keep the atoms' bounds.
    GetVisibleAtomBounds(structure, low, high);
    const float lengths[3] = {structure->a, structure->b, structure->c};
    for (int axis = 0; axis < 3; ++axis)
        if ((high[axis] - low[axis]) * lengths[axis] < 2.0f) {
            low[axis] = structure->range[2 * axis];
            high[axis] = structure->range[2 * axis + 1];
        }
}

// Sum of squared distances of the points from the plane through `pivot` with unit normal `n`.
double SumOfSquares(const std::vector<Vector3>& points, const Vector3& pivot, const Vector3& n)
{
    // Summed in double although the coordinates are float: the refinement stops on relative
    // changes of a millionth, which a float sum could not resolve. The distances are true ones
    // only while n has unit length.
    double sum = 0;
    for (const Vector3& p : points) {
        const double d = (pivot - p).Dot(n);
        sum += d * d;
    }
    return sum;
}

// One component search of the mean-plane refinement: turns the normal in the plane of components i and j in
// steps that halve and reverse whenever the residual grows, until it changes by less than a millionth.
void SearchComponents(const std::vector<Vector3>& points, const Vector3& pivot, Vector3& n, int i, int j,
    double negligible, double& sum, int& cycles)
{
    // The length of the normal's part in the i-j plane. It stays fixed during the search, so the
    // normal keeps its length and its third component. A part shorter than about 0.003 has no
    // usable angle, and the division by c below would fail at zero.
    const float c = SqrtF(n[i] * n[i] + n[j] * n[j]);
    if (c * c <= 1e-5f)
        return;
    // acos yields 0 to 180 degrees and so loses the sign of n[j]; it is kept apart and put back
    // when the components are rebuilt. For n = (0.6, 0.8, 0) with i = 0 and j = 1, c is 1 and the
    // angle 53.13; the first step to 53.18 gives (0.5993, 0.8005, 0).
    const float sign = n[j] < 0 ? -1.0f : 1.0f;
    double angle = std::acos(std::clamp(static_cast<double>(n[i] / c), -1.0, 1.0)) * 180.0 / kPi;
    double step = 0.05;
    double direction = 1;
    for (int k = 0; k < kMaxSteps && sum > negligible; ++k) {
        angle += direction * step;
        const double radians = angle * kPi / 180.0;
        n[i] = c * static_cast<float>(std::cos(radians));
        n[j] = sign * c * static_cast<float>(std::sin(radians));
        const double next = SumOfSquares(points, pivot, n);
        ++cycles;
        const double change = std::fabs(next - sum);
        const bool grew = next > sum;
        // The new residual becomes the reference even when it grew. The step is not undone; the
        // next one goes back half as far, so after a bad step of 0.05 degrees the search returns
        // by 0.025.
        sum = next;
        // The test against `negligible` comes first, which keeps a zero residual out of the
        // division.
        if (next <= negligible || change * 100.0 / next < 1e-4)
            break;
        if (grew) {
            direction = -direction;
            step *= 0.5;
        }
    }
}

} // namespace

// Derives the normal from the indices in planeFaceNormal and puts the plane through the plot
// centre, so an earlier displacement is dropped. Indices that give no direction are replaced by
// (0, 0, 1) before the throw; the stored normal, pivot and polygon are then still the previous
// ones.
void SetLatticePlaneFromIndices(StructureRec* structure)
{
    if (!structure)
        return;
    Matrix3x3 g;
    std::copy(structure->metricTensor, structure->metricTensor + 9, g.m);
    Vector3 fract;
    LatticePlaneNormal(g, ToVector3(structure->planeFaceNormal), fract);
    const Matrix3x3 orientation = OrientationOf(structure);
    const Vector3 n = orientation * fract;
    // Written as a negated comparison so that a NaN length is refused along with zero.
    if (!(n.LengthSquared() > 0)) {
        StoreVector3(structure->planeFaceNormal, Vector3(0, 0, 1));
        throw CQNXZeroVector(kExceptionMessage, 0, 0);
    }
    // Unit length matters: the cutting and moving code reads dot products with this normal as
    // distances in Angstrom.
    StoreVector3(structure->latticePlane.normalView, n / n.Length());
    StoreVector3(structure->latticePlane.normalFract,
        Invert3x3OrIdentity(orientation) * ToVector3(structure->latticePlane.normalView));
    std::copy(structure->plotCentre, structure->plotCentre + 3, structure->planePivot);
    BuildLatticePlanePolygon(structure);
}

// Takes normalView as given and derives the rest from it. The polygon is cut with the plane at the
// plot centre and then shifted along the normal to the old pivot, so its outline is that of the
// central cut.
void LatticePlaneFromNormal(StructureRec* structure)
{
    if (!structure)
        return;
    // Copied first because planePivot is overwritten with the plot centre before the plane is
    // moved back.
    float oldPivot[3];
    std::copy(structure->planePivot, structure->planePivot + 3, oldPivot);
    const Matrix3x3 orientation = OrientationOf(structure);
    const Vector3 n = ToVector3(structure->latticePlane.normalView);
    StoreVector3(structure->latticePlane.normalFract, Invert3x3OrIdentity(orientation) * n);
    const float lengths[3] = {structure->a, structure->b, structure->c};
    // An index is the projection of a cell axis on the normal, axis length times cosine, so the
    // results are real numbers in the right ratio and not reduced integers. In a cubic cell of 5
    // Angstrom the normal (1, 1, 0)/sqrt 2 gives (3.54, 3.54, 0).
    for (int axis = 0; axis < 3; ++axis) {
        const Vector3 u = orientation.Column(axis);
        const float lengthProduct = n.Length() * u.Length();
        const float cosine = lengthProduct > 0 ? std::clamp(n.Dot(u) / lengthProduct, -1.0f, 1.0f) : 1.0f;
        structure->planeFaceNormal[axis] = lengths[axis] * cosine;
    }
    std::copy(structure->plotCentre, structure->plotCentre + 3, structure->planePivot);
    BuildLatticePlanePolygon(structure);
    // If the old pivot already lies in the plane through the plot centre, this does nothing and
    // the pivot stays at the plot centre. The plane is the same, but its reference point is
    // another.
    MoveLatticePlaneThrough(structure, oldPivot);
}

// Intersects the plane with the twelve edges of the box and returns the number of corners kept.
// The count is cleared at the start, so an early return leaves no polygon behind.
int BuildLatticePlanePolygon(StructureRec* structure)
{
    if (!structure)
        return 0;
    structure->numPlaneVertices = 0;
    const Vector3 n = ToVector3(structure->latticePlane.normalView);
    // A plane without a normal would find every box edge "in plane".
    if (!(n.LengthSquared() > 1e-12f))
        return 0;
    // The plane is the set of points x with n.x = k, in view coordinates.
    const float k = n.Dot(ToVector3(structure->planePivot));
    float low[3], high[3];
    PlaneBox(structure, low, high);
    const Matrix3x3 orientation = OrientationOf(structure);
    // Bits 0, 1 and 2 of the corner number choose the high bound on the first, second and third
    // axis: corner 5 is high, low, high. The box is set up in fractions and turned into view
    // space, where it is generally oblique.
    Vector3 corners[8];
    for (int c = 0; c < 8; ++c)
        corners[c]
            = orientation * Vector3(c & 1 ? high[0] : low[0], c & 2 ? high[1] : low[1], c & 4 ? high[2] : low[2]);

    // A corner of the box met by several edges, or an edge lying in the plane, yields its point more than once:
    // each corner of the polygon is kept once.
    std::vector<Vector3> found;
    auto add = [&](const Vector3& p) {
        for (const Vector3& q : found)
            if ((p - q).LengthSquared() < kSameCorner * kSameCorner)
                return;
        found.push_back(p);
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int c = 0; c < 8; ++c) {
            // An edge runs from a corner whose bit for this axis is clear to the one where it is
            // set, which gives four edges per axis and visits none twice.
            if (c & (1 << axis))
                continue;
            const Vector3& a = corners[c];
            const Vector3& b = corners[c | (1 << axis)];
            const float d = n.Dot(b - a);
            // A parallel edge has no single crossing and would make the division below blow up. It
            // adds both its ends if it lies in the plane and nothing otherwise.
            if (std::fabs(d) < kInPlane) {
                if (std::fabs(n.Dot(a) - k) < kInPlane) {
                    add(a);
                    add(b);
                }
                continue;
            }
            // The crossing as a fraction of the edge. With n = (0, 0, 1), k = 2.5 and an edge
            // rising from z = 0 to 5, t is 0.5. Both ends are included, so a plane through a box
            // corner still finds it; the repeats are dropped by `add`.
            const float t = (k - n.Dot(a)) / d;
            if (t >= 0 && t <= 1)
                add(a + (b - a) * t);
        }
    if (found.empty())
        return 0;
    // A plane cuts a box in at most six corners; more can only come from rounding.
    const int count = std::min<int>(static_cast<int>(found.size()), kMaxVertices);
    const Matrix3x3 inverse = Invert3x3OrIdentity(orientation);
    for (int v = 0; v < count; ++v) {
        PlaneVertexRec& vertex = structure->latticePlane.vertices[v];
        StoreVector3(vertex.view, found[v]);
        StoreVector3(vertex.fract, inverse * found[v]);
    }
    // Must be set before the ordering, which takes its number of corners from the record.
    structure->numPlaneVertices = static_cast<int16_t>(count);
    OrderLatticePlaneVertices(structure);
    return structure->numPlaneVertices;
}

// Puts the corners in sequence round the outline, so that joining neighbours does not cross the
// polygon. The view positions are refreshed from the fractions first, and this happens even when
// there are too few corners to sort.
void OrderLatticePlaneVertices(StructureRec* structure)
{
    if (!structure)
        return;
    const int count = VertexCount(structure);
    const Matrix3x3 orientation = OrientationOf(structure);
    std::vector<Vector3> points;
    for (int v = 0; v < count; ++v) {
        PlaneVertexRec& vertex = structure->latticePlane.vertices[v];
        StoreVector3(vertex.view, orientation * ToVector3(vertex.fract));
        points.push_back(ToVector3(vertex.view));
    }
    if (count < 4)
        return; // fewer corners are in order already
    // The sorter works on the faces of a polyhedron, so the polygon is wrapped as a polyhedron
    // with one face whose vertex numbers start as 0, 1, 2... and come back permuted.
    const OwnedPolyhedron polygon(NewPolyhedron(1));
    PolyFaceRec& face = polygon->Faces()[0];
    face.numVertices = count;
    face.vertices = new int32_t[count];
    for (int v = 0; v < count; ++v)
        face.vertices[v] = v;
    polygon->nVert = count;
    SortFaceVertices(points, polygon.get());
    // Collected in a separate array, since permuting in place would overwrite corners that are
    // still to be read.
    PlaneVertexRec ordered[kMaxVertices];
    for (int v = 0; v < count; ++v)
        ordered[v] = structure->latticePlane.vertices[face.vertices[v]];
    std::copy(ordered, ordered + count, structure->latticePlane.vertices);
}

// Shifts the plane along its normal until it holds the point, and returns the number of corners
// moved. The polygon keeps its shape and is not cut by the box again. Without a distance to cover
// it returns 0 and leaves the pivot alone.
int MoveLatticePlaneThrough(StructureRec* structure, const float point[3])
{
    if (!structure || !point)
        return 0;
    const Vector3 n = ToVector3(structure->latticePlane.normalView);
    // The signed distance from the point to the pivot along the normal. For pivot (0, 0, 5), point
    // (1, 2, 3) and normal (0, 0, 1) it is 2, so the corners move by (0, 0, -2), while the pivot
    // becomes the point itself.
    const float s = (ToVector3(structure->planePivot) - ToVector3(point)).Dot(n);
    if (!(std::fabs(s) > 0))
        return 0;
    std::copy(point, point + 3, structure->planePivot);
    const Matrix3x3 orientation = OrientationOf(structure);
    const Vector3 shift = Invert3x3OrIdentity(orientation) * (n * -s);
    for (int v = 0; v < VertexCount(structure); ++v) {
        PlaneVertexRec& vertex = structure->latticePlane.vertices[v];
        StoreVector3(vertex.fract, ToVector3(vertex.fract) + shift);
        StoreVector3(vertex.view, orientation * ToVector3(vertex.fract));
    }
    return VertexCount(structure);
}

// Turns the plane about its pivot by angles in degrees round the view axes. The corners are turned
// first, and normal and indices are then read off the first three of them.
void RotateLatticePlane(StructureRec* structure, float rx, float ry, float rz)
{
    // The new normal comes from three corners: a polygon with fewer has none to turn.
    if (!structure || VertexCount(structure) < 3)
        return;
    const double toRadians = kPi / 180.0;
    const float cx = CosF(static_cast<float>(rx * toRadians)), sx = SinF(static_cast<float>(rx * toRadians));
    const float cy = CosF(static_cast<float>(ry * toRadians)), sy = SinF(static_cast<float>(ry * toRadians));
    const float cz = CosF(static_cast<float>(rz * toRadians)), sz = SinF(static_cast<float>(rz * toRadians));
    // The product Rz Ry Rx: the turn about x acts first, then y, then z. The order matters as soon
    // as two angles differ from zero.
    const Matrix3x3 r(cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx, sz * cy, sz * sy * sx + cz * cx,
        sz * sy * cx - cz * sx, -sy, cy * sx, cy * cx);
    const Matrix3x3 orientation = OrientationOf(structure);
    const Matrix3x3 inverse = Invert3x3OrIdentity(orientation);
    const Vector3 pivot = ToVector3(structure->planePivot);
    for (int v = 0; v < VertexCount(structure); ++v) {
        PlaneVertexRec& vertex = structure->latticePlane.vertices[v];
        const Vector3 turned = pivot + r * (ToVector3(vertex.view) - pivot);
        StoreVector3(vertex.view, turned);
        StoreVector3(vertex.fract, inverse * turned);
    }
    const PlaneVertexRec* p = structure->latticePlane.vertices;
    Vector3 n = (ToVector3(p[2].view) - ToVector3(p[1].view)).Cross(ToVector3(p[0].view) - ToVector3(p[1].view));
    if (n.Length() > 0)
        n = n / n.Length();
    if (n.z < 0) // more than 90 degrees from the view axis: face the viewer
        n = -n;
    StoreVector3(structure->latticePlane.normalView, n);
    StoreVector3(structure->latticePlane.normalFract, inverse * n);
    const Vector3 f0 = ToVector3(p[0].fract), f1 = ToVector3(p[1].fract), f2 = ToVector3(p[2].fract);
    // The cross product of two edges in fractional coordinates is proportional to the plane's
    // indices: corners (0,0,0), (1,0,0) and (1,1,0) give (0, 0, 1). Its size depends on the
    // polygon, so the ratios count and not the values.
    StoreVector3(structure->planeFaceNormal, (f1 - f0).Cross(f2 - f1));
    // The turned corners no longer lie on the edges of the box, so the polygon is cut afresh from
    // the new normal and the unchanged pivot.
    BuildLatticePlanePolygon(structure);
}

// Copies the depth-sorted items on one side of the plane, in their existing order, into a new
// array that the caller takes over. A positive side means the viewer's side, zero or less the far
// side. The array has room for the whole list, so `count` tells how many entries are filled; it
// can be 0 with a non-null result.
ZSortItemRec* SplitZSortListByPlane(const StructureRec* structure, int side, int& count)
{
    count = 0;
    if (!structure || structure->numZSortItems <= 0)
        return nullptr;
    ZSortItemRec* items = NewZSortItemArray(structure->numZSortItems);
    const Vector3 n = ToVector3(structure->latticePlane.normalView);
    const Vector3 pivot = ToVector3(structure->planePivot);
    // Makes `side` refer to the viewer rather than to the normal's direction. With normal (0, 0,
    // 1), pivot at z = 0 and an item at z = 2, s is -2 and flip is false for side 1, so the item
    // is taken; for side 0 flip is true and it is left out.
    const bool flip = (side <= 0) != (n.z < 0);
    for (int i = 0; i < structure->numZSortItems; ++i) {
        float p[3];
        if (!GetZSortItemPosition(structure, i, p))
            continue;
        const float s = (pivot - ToVector3(p)).Dot(n);
        // An item exactly in the plane has s = 0 and goes to just one of the two sides, so drawing
        // both lists does not repeat it.
        if (flip != (s < 0))
            items[count++] = structure->zSortItems[i];
    }
    return items;
}

namespace {

// The polygon projected into the paint rectangle (the vertices keep their pixel positions); false without one.
bool LatticePlanePath(const CQNRect& paint, StructureRec* structure, Gdiplus::GraphicsPath& path)
{
    const int count = VertexCount(structure);
    if (count < 1)
        return false;
    // The orientation may have changed since the polygon was cut, so the view positions are worked
    // out again before projecting. The pixels are relative to the paint rectangle's corner; the
    // painter adds the offset by a translation.
    const Matrix3x3 orientation = OrientationOf(structure);
    const Gdiplus::Rect& r = paint.IntForm();
    std::vector<Gdiplus::Point> points;
    for (int v = 0; v < count; ++v) {
        PlaneVertexRec& vertex = structure->latticePlane.vertices[v];
        StoreVector3(vertex.view, orientation * ToVector3(vertex.fract));
        ProjectPoint(structure, vertex.view, vertex.pixelX, vertex.pixelY, r.Width, r.Height);
        points.emplace_back(vertex.pixelX, vertex.pixelY);
    }
    path.AddLines(points.data(), static_cast<Gdiplus::INT>(points.size()));
    path.CloseFigure();
    return true;
}

// Fills (unless `outlineOnly`) and outlines the polygon in the plane's colour.
void PaintLatticePlane(const CQNRect& paint, Gdiplus::Graphics* graphics, StructureRec* structure, bool outlineOnly)
{
    Gdiplus::GraphicsPath path;
    if (!graphics || !structure || !LatticePlanePath(paint, structure, path))
        return;
    // Saved and restored so that the translation and smoothing mode do not carry over to what the
    // caller draws next.
    const Gdiplus::GraphicsState state = graphics->Save();
    graphics->TranslateTransform(paint.FloatForm().X, paint.FloatForm().Y);
    graphics->SetSmoothingMode(ResolutionSmoothing());
    const uint32_t colour = structure->display.latticePlaneColor.GetValue() & 0x00FFFFFFu;
    if (!outlineOnly) {
        // Transparency is turned into alpha and cut down to a whole number: 0.5 gives 127.5 and so
        // 127. The clamp keeps the value within the eight bits it is shifted into.
        const float opacity = std::clamp(1.0f - structure->display.latticePlaneTransparency, 0.0f, 1.0f);
        const uint32_t alpha = static_cast<uint32_t>(std::trunc(opacity * 255.0f));
        Gdiplus::SolidBrush fill{Gdiplus::Color(colour | (alpha << 24))};
        graphics->FillPath(&fill, &path);
    }
    // The plane's edge is opaque; the outline alone, drawn over the picture while the plane is dragged, keeps
    // the colour's own alpha.
    const uint32_t edge = outlineOnly ? structure->display.latticePlaneColor.GetValue() : colour | 0xFF000000u;
    Gdiplus::Pen outline(Gdiplus::Color(edge), 1.0f);
    graphics->DrawPath(&outline, &path);
    graphics->Restore(state);
}

} // namespace

void DrawLatticePlane(const CQNRect& paint, Gdiplus::Graphics* graphics, StructureRec* structure)
{
    PaintLatticePlane(paint, graphics, structure, false);
}

void DrawLatticePlaneOutline(const CQNRect& paint, Gdiplus::Graphics* graphics, StructureRec* structure)
{
    PaintLatticePlane(paint, graphics, structure, true);
}

// Lays the plane through the selected, visible atoms. Three selected atoms define it directly;
// otherwise the starting normal comes from the scatter matrix and is refined by small turns.
// Throws CQNXNoMeanPlane, with the structure unchanged, when there are fewer than three such atoms
// or no three span a plane.
MeanPlaneFit ViewNormalToBestFitPlane(StructureRec* structure)
{
    MeanPlaneFit fit;
    if (!structure)
        return fit;
    std::vector<Vector3> points;
    // Counts hidden atoms too, unlike `points`, so the three-atom shortcut below goes by the
    // selection and not by the atoms used.
    int selected = 0;
    for (int i = 0; structure->atoms && i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        selected += atom.selected != 0;
        if (atom.selected && atom.visible)
            points.push_back(ToVector3(atom.view));
    }
    Vector3 mean;
    for (const Vector3& p : points)
        mean += p;
    if (!points.empty())
        mean = mean / static_cast<float>(points.size());
    // The first triple of atoms that spans a plane.
    Vector3 normal;
    // The search ends at the first triple with a normal. Atoms on one line are the slow case, as
    // each triple is tried: 100 of them make 161700. With more than three atoms selected the
    // result merely proves that a plane exists.
    const size_t n = points.size();
    for (size_t i = 0; i < n && normal.LengthSquared() == 0; ++i)
        for (size_t j = i + 1; j < n && normal.LengthSquared() == 0; ++j)
            for (size_t k = j + 1; k < n && normal.LengthSquared() == 0; ++k)
                PlaneNormal(points[i], points[j], points[k], normal);
    if (normal.LengthSquared() == 0)
        throw CQNXNoMeanPlane(kExceptionMessage, 0, 306);
    if (normal.x < 0)
        normal = -normal;
    // The pivot moves only once a plane is found: a failed command leaves the plane where it was, and a pivot
    // moved off that plane would make the next plane-tool move, turn or split jump the plane to the atoms' mean.
    StoreVector3(structure->planePivot, mean);
    fit.atoms = static_cast<int>(n);

    const Matrix3x3 inverse = Invert3x3OrIdentity(OrientationOf(structure));
    if (selected == 3) {
        StoreVector3(structure->latticePlane.normalView, normal);
        StoreVector3(structure->latticePlane.normalFract, inverse * normal);
        LatticePlaneFromNormal(structure);
    } else {
        CPerfTimer timer(true);
        // The mean outer product of the atoms' offsets from their centre. Its eigenvector with the
        // smallest eigenvalue is the direction in which the atoms spread least, which is the
        // least-squares normal. For atoms at equal z that eigenvalue is 0 and the direction is z.
        Matrix3x3 scatter;
        for (const Vector3& p : points) {
            const Vector3 d = p - mean;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    scatter(r, c) += d[r] * d[c] / static_cast<float>(n);
        }
        float eigenvalues[3];
        Matrix3x3 eigenvectors;
        JacobiEigen3(scatter, eigenvalues, eigenvectors);
        int smallest = 0;
        for (int e = 1; e < 3; ++e)
            if (eigenvalues[e] <= eigenvalues[smallest])
                smallest = e;
        Vector3 best = eigenvectors.Column(smallest);
        StoreVector3(structure->latticePlane.normalView, best);
        LatticePlaneFromNormal(structure);

        // A residual this small is zero as far as the coordinates tell: the atoms lie on one plane.
        double spread = 0;
        for (const Vector3& p : points)
            spread += static_cast<double>((p - mean).LengthSquared());
        // Relative to the atoms' spread, so the limit follows the size of the group: a spread of
        // 100 square Angstrom makes it 1e-8.
        const double negligible = 1e-10 * spread;
        // Read back from the record because LatticePlaneFromNormal may have left the plot centre
        // there; the refinement has to turn the plane about the point that is stored.
        const Vector3 pivot = ToVector3(structure->planePivot);
        double sum = SumOfSquares(points, pivot, best);
        fit.converged = sum <= negligible;
        for (int pass = 0; pass < kMaxPasses && !fit.converged; ++pass) {
            const double before = sum;
            // The three calls turn the normal about the third, second and first view axis in turn.
            // They share `best`, `sum` and `cycles`, so each search starts from the result of the
            // one before.
            SearchComponents(points, pivot, best, 0, 1, negligible, sum, fit.cycles);
            SearchComponents(points, pivot, best, 0, 2, negligible, sum, fit.cycles);
            SearchComponents(points, pivot, best, 1, 2, negligible, sum, fit.cycles);
            fit.converged = sum <= negligible || std::fabs(before - sum) * 100.0 / sum < 1e-4;
        }
        fit.sumOfSquares = sum;
        fit.seconds = timer.Stop();
        if (!fit.converged)
            SendLogStringColorFmt(QStringLiteral("Warning: Refinement failed to converge!"), 0xFFFF0000u);
        // The refined normal is stored even when the passes ran out; the caller learns of that
        // from fit.converged and the log warning.
        StoreVector3(structure->latticePlane.normalView, best);
        LatticePlaneFromNormal(structure);
    }
    structure->showLatticePlane = 1;
    int positive = 0, negative = 0;
    for (float h : structure->planeFaceNormal) {
        positive += h > 0;
        negative += h < 0;
    }
    // Opposite index triples name the same set of planes, so the one with more positive members is
    // shown: (-3.5, -3.5, 0) becomes (3.5, 3.5, 0). The stored normals keep their direction.
    if (positive < negative)
        for (float& h : structure->planeFaceNormal)
            h = -h;
    SendLogStringFmt(QStringLiteral("Best-fit plane through %ld atoms: (%f %f %f). Sum-of-squares: %.3f Å² (%d "
                                    "cycles, %.5f seconds)"),
        static_cast<int32_t>(fit.atoms), static_cast<double>(structure->planeFaceNormal[0]),
        static_cast<double>(structure->planeFaceNormal[1]), static_cast<double>(structure->planeFaceNormal[2]),
        fit.sumOfSquares, fit.cycles, fit.seconds);
    SendLogSubtitleNewOutput();
    return fit;
}
