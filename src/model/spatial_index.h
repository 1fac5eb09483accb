#pragma once

// The neighbour index that every bond and coordination search shares: entries {atom, view position} kept in a
// uniform grid of cubic cells (a cell list), so that the entries near a point are found by visiting the few
// cells around it. Building and querying cost time in proportion to the number of entries; the grid never
// has many more cells than entries, whatever the spread of the positions or the search radius.
//
// For a crystal the index can hold periodic images of the unit cell's atoms around one central copy of the
// cell, so that bonds across cell faces are found.
#include "core/core_exceptions.h"
#include "model/bulk_memory.h"
#include "model/structure_rec.h"

#include <cmath>
#include <cstdint>
#include <vector>

// The cell's edges and angles span no volume, so no search can reach across its faces.
QN_DECLARE_EXCEPTION(CQNXDegenerateCell, CQNXGraphicsWnd, 23146);
// A search distance so large that the periodic images it needs would not fit in memory.
QN_DECLARE_EXCEPTION(CQNXSearchDistanceTooLarge, CQNXGraphicsWnd, 23147);

// The most periodic images a search may need (entries of the index, or atom images tried by a direct search):
// far more than any real structure needs, and few enough that the index stays within a few hundred megabytes.
constexpr int64_t kMaxPeriodicImages = int64_t(1) << 23;

class CSpatialIndex {
public:
    struct Entry {
        int32_t atom = 0;
        float x = 0, y = 0, z = 0;
    };

    int size() const { return static_cast<int>(entries_.size()); }
    const Entry& EntryAt(int position) const { return entries_[static_cast<size_t>(position)]; }

    void Clear();
    void Add(int atom, const float view[3]);

    // One entry per atom: a molecule's every atom, a crystal's atoms inside the plot range (bounds included).
    void BuildAtomIndex(const StructureRec* structure);
    // The same over the atoms first..last (clamped to the atom array).
    void BuildRangeIndex(const StructureRec* structure, int first, int last);
    // The unit-cell atoms of the sites first..last and their periodic images from `radius` below the central
    // copy of the cell (the copy translated by CentralShift) up to the last translation tried, ceil(e) cells
    // above it, where e = radius x |a*| along a (likewise b, c). Throws CQNXDegenerateCell
    // for a cell without volume and CQNXSearchDistanceTooLarge when the images would exceed
    // kMaxPeriodicImages.
    void BuildPeriodicIndex(const StructureRec* structure, int firstSite, int lastSite, float radius);
    // The same images added to the present entries (the radius must be the same for every call).
    void AddPeriodicImages(const StructureRec* structure, int firstSite, int lastSite, float radius);
    // The whole-cell translation that carries a fractional position in [0, 1] into the central copy.
    const int* CentralShift() const { return shift_; }
    // The view position of a fractional position (brought into [0, 1] first) inside the central copy.
    void CentralViewPosition(const StructureRec* structure, const float fract[3], float view[3]) const;

    // Lays the entries out in the grid; `reach` is the half-width the queries will mostly use.
    void SortIndex(float reach);

    // Calls visit(position) for every entry within the cube of half-width h around the point (a superset of
    // the sphere: callers test the distance). Entries come cell by cell.
    template <class Visit> void ForEachCandidate(const float point[3], float h, Visit&& visit) const;
    // The same, collected; returns the count.
    int FindIndexCandidates(const float point[3], float h, std::vector<int>& out) const;
    // A lower bound of the entries within `radius` of the point, from the cells that lie wholly inside the
    // sphere: costs a visit per cell, not per entry, so a search can be judged before it is run.
    int64_t CountEntriesSurelyWithin(const float point[3], float radius) const;

private:
    struct Cell {
        float x, y, z;
        int32_t position;
    };
    // The last grid position along the axis whose start is not above the value: 0 below the grid, the last one
    // above it.
    int FindIndexPosition(int axis, double value) const;

    BulkVector<Entry> entries_;
    // Grid.
    BulkVector<Cell> sorted_; // the entries in cell order
    BulkVector<int32_t> cellStart_; // per cell, its first entry in sorted_; one more at the end
    float origin_[3] = {};
    double high_[3] = {}; // the highest coordinates of the entries
    bool allFinite_ = true;
    float cellSize_ = 1.0f;
    double invCellSize_ = 1.0;
    int dims_[3] = {0, 0, 0};
    int shift_[3] = {0, 0, 0};
};

template <class Visit> void CSpatialIndex::ForEachCandidate(const float point[3], float h, Visit&& visit) const
{
    if (sorted_.empty() || !(h >= 0))
        return;
    int lo[3], hi[3];
    for (int axis = 0; axis < 3; ++axis) {
        lo[axis] = FindIndexPosition(axis, double(point[axis]) - h);
        hi[axis] = FindIndexPosition(axis, double(point[axis]) + h);
    }
    for (int k = lo[2]; k <= hi[2]; ++k) {
        for (int j = lo[1]; j <= hi[1]; ++j) {
            const int row = (k * dims_[1] + j) * dims_[0];
            const int begin = cellStart_[static_cast<size_t>(row + lo[0])];
            const int end = cellStart_[static_cast<size_t>(row + hi[0] + 1)];
            for (int s = begin; s < end; ++s) {
                const Cell& c = sorted_[static_cast<size_t>(s)];
                if (std::fabs(c.x - point[0]) <= h && std::fabs(c.y - point[1]) <= h && std::fabs(c.z - point[2]) <= h)
                    visit(c.position);
            }
        }
    }
}

// How many of the site's unit-cell atoms (firstAtom .. firstAtom + numInCell - 1) exist in the atom array:
// the count a loop over them may take, whatever the site record claims.
int CellAtomCount(const StructureRec* structure, const SiteRec& site);
// The sum of CellAtomCount over all sites.
int64_t CountCellAtoms(const StructureRec* structure);

// For direct searches around one point: how far, in cells, a sphere of `radius` reaches along each axis
// (radius x |a*| ...). Throws CQNXDegenerateCell for a cell without volume, and CQNXSearchDistanceTooLarge
// when trying `atoms` atoms under every translation the sphere needs would pass kMaxPeriodicImages.
void PeriodicSearchExtents(const StructureRec* structure, float radius, int64_t atoms, double extent[3]);

// Calls visit(image, delta, d2) for every whole-cell translation of the fractional position `atom` that lies
// within the extents of `centre` along each axis: the translated position, its fractional difference from
// the centre and its squared view distance (orientation applied). visit returns false to stop; so does this.
template <class Visit>
bool ForEachImageNear(
    const StructureRec* structure, const float centre[3], const float atom[3], const double extent[3], Visit&& visit)
{
    int lo[3], hi[3];
    for (int axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(centre[axis]) || !std::isfinite(atom[axis]))
            return true;
        lo[axis] = static_cast<int>(std::ceil(centre[axis] - extent[axis] - atom[axis]));
        hi[axis] = static_cast<int>(std::floor(centre[axis] + extent[axis] - atom[axis]));
    }
    const float* o = structure->orientation;
    for (int l = lo[0]; l <= hi[0]; ++l) {
        for (int m = lo[1]; m <= hi[1]; ++m) {
            for (int n = lo[2]; n <= hi[2]; ++n) {
                const float image[3] = {atom[0] + float(l), atom[1] + float(m), atom[2] + float(n)};
                const float delta[3] = {image[0] - centre[0], image[1] - centre[1], image[2] - centre[2]};
                float d2 = 0;
                for (int r = 0; r < 3; ++r) {
                    const float v = o[3 * r] * delta[0] + o[3 * r + 1] * delta[1] + o[3 * r + 2] * delta[2];
                    d2 += v * v;
                }
                if (!visit(image, delta, d2))
                    return false;
            }
        }
    }
    return true;
}
