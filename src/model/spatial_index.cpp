#include "model/spatial_index.h"

#include "model/crystal_geometry.h"
#include "model/record_arrays.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// No axis of the grid gets more cells than this, and the whole grid no more than about two per entry.
constexpr int kMaxCellsPerAxis = 1 << 20;
constexpr int64_t kMinGridCells = 64;
// Slack on the image window, so that rounding never drops an image on its edge.
constexpr double kImageSlack = 1e-5;

// A fractional coordinate brought into [0, 1]; 0 and 1 stay as they are, anything not finite becomes 0.
double IntoUnitRange(double u)
{
    if (!std::isfinite(u))
        return 0;
    if (u < 0 || u > 1)
        u -= std::floor(u);
    return u;
}

void FractToView(const StructureRec* structure, const double u[3], float view[3])
{
    const float* o = structure->orientation;
    for (int r = 0; r < 3; ++r)
        view[r] = static_cast<float>(o[3 * r] * u[0] + o[3 * r + 1] * u[1] + o[3 * r + 2] * u[2]);
}

// How far, in cells, a sphere of the radius reaches along each axis (radius x |a*| ...). Not r / a: in an oblique cell
// a sphere reaches further than r / a cells along an axis, and a range cut at r / a misses real neighbours (a = c = 5,
// beta = 120 degrees, r = 4.8: an image 4.77 away). Returns the radius
// made usable: a negative one reaches nowhere, not-a-number everywhere (and is refused by the caller's count).
float SphereExtents(const StructureRec* structure, float radius, double extent[3])
{
    ReciprocalCellRec reciprocal;
    if (!ReciprocalCell(structure, reciprocal))
        throw CQNXDegenerateCell(kExceptionMessage, 0, 41);
    if (!(radius >= 0))
        radius = std::isnan(radius) ? std::numeric_limits<float>::infinity() : 0.0f;
    const double stars[3] = {reciprocal.a, reciprocal.b, reciprocal.c};
    for (int axis = 0; axis < 3; ++axis)
        extent[axis] = double(radius) * stars[axis];
    return radius;
}

} // namespace

void CSpatialIndex::Clear()
{
    entries_.clear();
    sorted_.clear();
    cellStart_.clear();
    dims_[0] = dims_[1] = dims_[2] = 0;
    shift_[0] = shift_[1] = shift_[2] = 0;
}

void CSpatialIndex::Add(int atom, const float view[3])
{
    entries_.push_back(Entry{atom, view[0], view[1], view[2]});
}

void CSpatialIndex::BuildAtomIndex(const StructureRec* structure)
{
    Clear();
    if (!structure || !structure->atoms)
        return;
    for (int i = 0; i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        if (structure->isMolecule || AtomInPlotRange(structure, atom))
            Add(i, atom.view);
    }
}

void CSpatialIndex::BuildRangeIndex(const StructureRec* structure, int first, int last)
{
    Clear();
    if (!structure || !structure->atoms)
        return;
    first = std::max(first, 0);
    last = std::min(last, structure->numAtoms - 1);
    for (int i = first; i <= last; ++i)
        Add(i, structure->atoms[i].view);
}

void CSpatialIndex::BuildPeriodicIndex(const StructureRec* structure, int firstSite, int lastSite, float radius)
{
    Clear();
    AddPeriodicImages(structure, firstSite, lastSite, radius);
}

void CSpatialIndex::AddPeriodicImages(const StructureRec* structure, int firstSite, int lastSite, float radius)
{
    if (!structure || !structure->atoms || !structure->sites)
        return;
    double extent[3];
    radius = SphereExtents(structure, radius, extent);
    firstSite = std::max(firstSite, 0);
    lastSite = std::min(lastSite, structure->numSites - 1);
    std::vector<int> cellAtoms;
    for (int s = firstSite; s <= lastSite; ++s) {
        const SiteRec& site = structure->sites[s];
        const int count = CellAtomCount(structure, site);
        for (int k = 0; k < count; ++k)
            cellAtoms.push_back(site.firstAtom + k);
    }
    double imageCount = 1;
    for (int axis = 0; axis < 3; ++axis)
        imageCount *= 2 * std::ceil(extent[axis]) + 1;
    if (!(imageCount * double(std::max<size_t>(cellAtoms.size(), 1)) + double(entries_.size())
            <= double(kMaxPeriodicImages)))
        throw CQNXSearchDistanceTooLarge(kExceptionMessage, 0, 115, double(radius));
    int translations[3];
    for (int axis = 0; axis < 3; ++axis) {
        shift_[axis] = static_cast<int>(std::ceil(extent[axis]));
        translations[axis] = 2 * shift_[axis] + 1;
    }

    // From the reach below the central copy up to every translation tried: images beyond the reach above the
    // central copy stay in. Below, the window opens at ceil(e) - e, the same as 1 - frac(e) for any e that is not
    // whole; for a whole e the latter would close out images within reach of the central copy.
    double lo[3], hi[3];
    for (int axis = 0; axis < 3; ++axis) {
        lo[axis] = shift_[axis] - extent[axis] - kImageSlack;
        hi[axis] = 2 * shift_[axis] + extent[axis] + kImageSlack;
    }
    for (int atom : cellAtoms) {
        double base[3];
        for (int axis = 0; axis < 3; ++axis)
            base[axis] = IntoUnitRange(structure->atoms[atom].fract[axis]);
        for (int i = 0; i < translations[0]; ++i) {
            const double u = base[0] + i;
            if (u < lo[0] || u > hi[0])
                continue;
            for (int j = 0; j < translations[1]; ++j) {
                const double v = base[1] + j;
                if (v < lo[1] || v > hi[1])
                    continue;
                for (int k = 0; k < translations[2]; ++k) {
                    const double w = base[2] + k;
                    if (w < lo[2] || w > hi[2])
                        continue;
                    const double image[3] = {u, v, w};
                    float view[3];
                    FractToView(structure, image, view);
                    Add(atom, view);
                }
            }
        }
    }
}

void CSpatialIndex::CentralViewPosition(const StructureRec* structure, const float fract[3], float view[3]) const
{
    double u[3];
    for (int axis = 0; axis < 3; ++axis)
        u[axis] = IntoUnitRange(fract[axis]) + shift_[axis];
    FractToView(structure, u, view);
}

int CSpatialIndex::FindIndexPosition(int axis, double value) const
{
    const double t = (value - origin_[axis]) * invCellSize_;
    if (!(t > 0))
        return 0;
    if (t >= dims_[axis] - 1)
        return dims_[axis] - 1;
    return static_cast<int>(t);
}

void CSpatialIndex::SortIndex(float reach)
{
    sorted_.clear();
    cellStart_.clear();
    const int64_t n = static_cast<int64_t>(entries_.size());
    if (n == 0)
        return;

    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    bool any = false;
    allFinite_ = true;
    for (const Entry& e : entries_) {
        const float p[3] = {e.x, e.y, e.z};
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
            allFinite_ = false;
            continue;
        }
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = any ? std::min(low[axis], double(p[axis])) : p[axis];
            high[axis] = any ? std::max(high[axis], double(p[axis])) : p[axis];
        }
        any = true;
    }

    // Cells as wide as the reach, widened until the grid has at most about two cells per entry.
    double size = (std::isfinite(reach) && reach > 0) ? reach : 1.0;
    size = std::max(size, 1e-3);
    const int64_t maxCells = std::max(kMinGridCells, 2 * n);
    for (;;) {
        double cells = 1;
        for (int axis = 0; axis < 3; ++axis) {
            const double d = std::floor((high[axis] - low[axis]) / size) + 1;
            dims_[axis] = static_cast<int>(std::min(d, double(kMaxCellsPerAxis)));
            cells *= dims_[axis];
        }
        if (cells <= double(maxCells))
            break;
        size *= 1.25;
    }
    cellSize_ = static_cast<float>(size);
    invCellSize_ = 1.0 / cellSize_;
    for (int axis = 0; axis < 3; ++axis) {
        origin_[axis] = static_cast<float>(low[axis]);
        high_[axis] = high[axis];
    }

    const size_t numCells = size_t(dims_[0]) * size_t(dims_[1]) * size_t(dims_[2]);
    BulkVector<int32_t> cellOf(entries_.size());
    cellStart_.assign(numCells + 1, 0);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        const int cx = FindIndexPosition(0, e.x);
        const int cy = FindIndexPosition(1, e.y);
        const int cz = FindIndexPosition(2, e.z);
        cellOf[i] = (cz * dims_[1] + cy) * dims_[0] + cx;
        ++cellStart_[static_cast<size_t>(cellOf[i]) + 1];
    }
    for (size_t c = 0; c < numCells; ++c)
        cellStart_[c + 1] += cellStart_[c];
    BulkVector<int32_t> next(cellStart_.begin(), cellStart_.end() - 1);
    sorted_.resize(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        sorted_[static_cast<size_t>(next[static_cast<size_t>(cellOf[i])]++)]
            = Cell{e.x, e.y, e.z, static_cast<int32_t>(i)};
    }
}

int CSpatialIndex::FindIndexCandidates(const float point[3], float h, std::vector<int>& out) const
{
    out.clear();
    ForEachCandidate(point, h, [&out](int position) { out.push_back(position); });
    return static_cast<int>(out.size());
}

int64_t CSpatialIndex::CountEntriesSurelyWithin(const float point[3], float radius) const
{
    // Entries that are not numbers sit in the first cell without lying in it.
    if (sorted_.empty() || !allFinite_ || !(radius >= 0))
        return 0;
    int lo[3], hi[3];
    for (int axis = 0; axis < 3; ++axis) {
        lo[axis] = FindIndexPosition(axis, double(point[axis]) - radius);
        hi[axis] = FindIndexPosition(axis, double(point[axis]) + radius);
    }
    // The farthest squared distance from the point to the part of cell c along one axis that entries can occupy,
    // widened a little so that an entry rounded across a cell boundary still counts as inside.
    const auto farthest = [&](int axis, int c) {
        const double slack = 1e-5 * (double(cellSize_) + std::fabs(double(point[axis])));
        const double low = c == 0 ? double(origin_[axis]) : double(origin_[axis]) + c * double(cellSize_);
        const double high = c == dims_[axis] - 1 ? high_[axis] : double(origin_[axis]) + (c + 1) * double(cellSize_);
        const double d = std::max(std::fabs(point[axis] - (low - slack)), std::fabs(point[axis] - (high + slack)));
        return d * d;
    };
    const double r2 = double(radius) * radius * (1 - 1e-6);
    int64_t count = 0;
    for (int k = lo[2]; k <= hi[2]; ++k) {
        const double dz = farthest(2, k);
        for (int j = lo[1]; j <= hi[1]; ++j) {
            const double dyz = dz + farthest(1, j);
            const int row = (k * dims_[1] + j) * dims_[0];
            for (int i = lo[0]; i <= hi[0]; ++i) {
                if (dyz + farthest(0, i) <= r2)
                    count += cellStart_[static_cast<size_t>(row + i + 1)] - cellStart_[static_cast<size_t>(row + i)];
            }
        }
    }
    return count;
}

void PeriodicSearchExtents(const StructureRec* structure, float radius, int64_t atoms, double extent[3])
{
    radius = SphereExtents(structure, radius, extent);
    double tried = double(std::max<int64_t>(atoms, 1));
    for (int axis = 0; axis < 3; ++axis)
        tried *= std::floor(2 * extent[axis]) + 2;
    if (!(tried <= double(kMaxPeriodicImages)))
        throw CQNXSearchDistanceTooLarge(kExceptionMessage, 0, 288, double(radius));
}

int CellAtomCount(const StructureRec* structure, const SiteRec& site)
{
    if (!structure || !structure->atoms || site.firstAtom < 0 || site.firstAtom >= structure->numAtoms)
        return 0;
    return std::clamp(site.numInCell, 0, structure->numAtoms - site.firstAtom);
}

int64_t CountCellAtoms(const StructureRec* structure)
{
    int64_t count = 0;
    for (int s = 0; structure && structure->sites && s < structure->numSites; ++s)
        count += CellAtomCount(structure, structure->sites[s]);
    return count;
}
