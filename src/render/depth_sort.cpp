/*
 * Turns view-space positions into pixel positions and builds the far-to-near list of atoms and
 * cell points for painting. BuildZSortList stores the record arrays and the radius in the current
 * render context's scratch and refreshes the front and back reference depths before it fills and
 * sorts the list, because the fade test and the sort key read them. CompareZSortItems later works
 * from the same scratch, so it needs an earlier build in that context. The pixel position serial
 * is separate from this and shared by every structure.
 */
#include "render/depth_sort.h"

#include "model/record_arrays.h"
#include "render/band_painting.h"
#include "render/depth_sort_scratch.h"
#include "render/render_context.h"
#include "render/render_state.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

DepthSortScratch& Sorting()
{
    return CurrentRenderContext().DepthSort();
}

bool CellIsDepthSorted(const StructureRec* structure)
{
    // A molecule's cell points stay out of both the list and the front reference, whatever its
    // display flags say.
    return !structure->isMolecule && structure->display.showUnitCell && structure->display.unitCellOverlapCorrection;
}

float ZSortKey(const DepthSortScratch& sort, const ZSortItemRec& item)
{
    // The index is checked against the stored counts, so an item that no longer fits its array
    // gets key 0 instead of reading past the end.
    if (item.kind == kZSortAtom && sort.atoms && item.index >= 0 && item.index < sort.numAtoms)
        return sort.atoms[item.index].view[2];
    if (item.kind == kZSortCellPoint && sort.cellPoints && item.index >= 0 && item.index < sort.numCellPoints)
        return sort.cellPoints[item.index].view[2] - sort.minRadius;
    return 0;
}

// The first and one past the last atom of a site, inside the atom array.
bool SiteAtomRange(const StructureRec* structure, const SiteRec& site, int& first, int& end)
{
    // lastAtom is inclusive, so one is added before clamping: atoms 2 to 9 in an array of 8 give
    // first 2 and end 8. The outputs are meaningful only when the result is true.
    first = std::max(site.firstAtom, 0);
    end = std::min(site.lastAtom + 1, structure->numAtoms);
    return structure->atoms && first < end;
}

// A float key as an unsigned integer of the same order (-0 counts as +0, as it compares equal).
uint32_t OrderedBits(float key)
{
    const uint32_t bits = std::bit_cast<uint32_t>(key + 0.0f);
    // Negative floats grow in bits as they fall in value, so all their bits are flipped; the
    // others only get the top bit set, which puts them above. Thus -2 gives 0x3FFFFFFF, -1 gives
    // 0x407FFFFF and 1 gives 0xBF800000.
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

using SortEntry = DepthSortScratch::Entry;

// Sorts the items by key, ascending and stable: a least-significant-digit radix sort of the keys in three
// passes of 11 bits, so that the time grows with the number of items and not faster.
void StableSortByKey(ZSortItemRec* items, int count)
{
    // At least one item is required, since the passes look at the first entry.
    const size_t n = static_cast<size_t>(count);
    DepthSortScratch& sort = Sorting();
    std::vector<SortEntry>& entries = sort.entries;
    std::vector<SortEntry>& scratch = sort.spare;
    entries.resize(n);
    scratch.resize(n);
    for (int i = 0; i < count; ++i)
        entries[i] = SortEntry{OrderedBits(ZSortKey(sort, items[i])), i};
    constexpr int kBits = 11;
    constexpr uint32_t kBuckets = 1u << kBits;
    // The shifts are 0, 11 and 22; the last pass sees only the 10 bits that remain.
    for (int shift = 0; shift < 32; shift += kBits) {
        // Counts go one slot up, so that after the running sum offsets[d] is where digit d starts:
        // counts 3 and 2 for digits 0 and 1 give starts 0 and 3.
        uint32_t offsets[kBuckets + 1] = {};
        for (const SortEntry& e : entries)
            ++offsets[((e.key >> shift) & (kBuckets - 1)) + 1];
        if (offsets[((entries[0].key >> shift) & (kBuckets - 1)) + 1] == static_cast<uint32_t>(count))
            continue; // every key has the same digit here
        for (uint32_t b = 0; b < kBuckets; ++b)
            offsets[b + 1] += offsets[b];
        // Entries are placed in their present order, which keeps equal digits stable; without that
        // a later pass would undo the earlier ones.
        for (const SortEntry& e : entries)
            scratch[offsets[(e.key >> shift) & (kBuckets - 1)]++] = e;
        // The newest order is thus in entries after every pass, also when some passes were
        // skipped.
        entries.swap(scratch);
    }
    // Items are gathered into a separate array, because writing them straight back would overwrite
    // some that are still to be read.
    sort.sorted.resize(n);
    for (size_t i = 0; i < n; ++i)
        sort.sorted[i] = items[entries[i].position];
    std::copy(sort.sorted.begin(), sort.sorted.end(), items);
}

} // namespace

float NormalisedDepth(const StructureRec* structure, float viewZ)
{
    // Needs the depths set by ComputeFrontReferenceZ. With a front of 10 and a maximum dimension
    // of 40 the back is -30, so a view z of 0 gives 0.75.
    return (viewZ - structure->backZ) / structure->maxDim;
}

namespace {
uint64_t gPixelPositionsSerial = 0;
} // namespace

uint64_t PixelPositionsSerial()
{
    return gPixelPositionsSerial;
}

void MarkPixelPositionsChanged()
{
    ++gPixelPositionsSerial;
}

void ProjectAllPoints(StructureRec* structure)
{
    if (!structure)
        return;
    MarkPixelPositionsChanged();
    const int width = CurrentRenderState().paintWidth, height = CurrentRenderState().paintHeight;
    // Tips are projected whether or not their atom is visible.
    for (int i = 0; structure->vectors && i < structure->numVectors; ++i) {
        VectorRec& vector = structure->vectors[i];
        ProjectPoint(structure, vector.tipView, vector.tipPixelX, vector.tipPixelY, width, height);
    }
    // A missing array or a negative count becomes an empty range, so the pieces below need no
    // checks of their own.
    const int atoms = structure->atoms ? std::max(structure->numAtoms, 0) : 0;
    const int points = structure->cellPoints ? std::max(structure->numCellPoints, 0) : 0;
    // The records of a large block are spread over the band painting's workers: each writes its own.
    const int pieces = WorkerPiecesFor(int64_t(atoms) + points);
    RunOnBandWorkers(pieces, [&](int piece) {
        const auto [firstAtom, endAtom] = PieceOfRange(atoms, piece, pieces);
        for (int i = firstAtom; i < endAtom; ++i) {
            AtomRec& atom = structure->atoms[i];
            if (atom.visible)
                ProjectPoint(structure, atom.view, atom.pixelX, atom.pixelY, width, height);
        }
        const auto [firstPoint, endPoint] = PieceOfRange(points, piece, pieces);
        for (int i = firstPoint; i < endPoint; ++i) {
            CellPointRec& point = structure->cellPoints[i];
            ProjectPoint(structure, point.view, point.pixelX, point.pixelY, width, height);
        }
    });
}

void ComputeFrontReferenceZ(StructureRec* structure)
{
    if (!structure)
        return;
    if (structure->numSites <= 0 || !structure->sites) {
        structure->frontZ = 0;
        return;
    }
    // Starting from the lowest float lets a structure that lies wholly at negative view z find its
    // true front.
    float front = -std::numeric_limits<float>::max();
    if (CellIsDepthSorted(structure))
        for (int i = 0; structure->cellPoints && i < structure->numCellPoints; ++i)
            front = std::max(front, structure->cellPoints[i].view[2]);
    for (int s = 0; s < structure->numSites; ++s) {
        const SiteRec& site = structure->sites[s];
        int first = 0, end = 0;
        if (!site.visible || !SiteAtomRange(structure, site, first, end))
            continue;
        for (int i = first; i < end; ++i)
            if (structure->atoms[i].visible)
                front = std::max(front, structure->atoms[i].view[2]);
    }
    // A vector with a hidden atom or an atom index out of range does not move the front.
    for (int v = 0; structure->vectors && v < structure->numVectors; ++v) {
        const VectorRec& vector = structure->vectors[v];
        if (structure->atoms && vector.atom >= 0 && vector.atom < structure->numAtoms
            && structure->atoms[vector.atom].visible)
            front = std::max(front, vector.tipView[2]);
    }
    structure->frontZ = front;
    structure->backZ = front - structure->maxDim;
}

void BuildZSortList(StructureRec* structure, float smallestRadius)
{
    if (!structure)
        return;
    DepthSortScratch& sort = Sorting();
    sort.minRadius = smallestRadius;
    sort.atoms = structure->atoms;
    sort.numAtoms = structure->atoms ? structure->numAtoms : 0;
    sort.cellPoints = structure->cellPoints;
    sort.numCellPoints = structure->cellPoints ? structure->numCellPoints : 0;
    ComputeFrontReferenceZ(structure);

    // The old list is dropped first, so the structure holds no items of the previous build while
    // the new ones are gathered.
    ReplaceZSortItems(structure, nullptr, 0);
    const int capacity = sort.numAtoms + sort.numCellPoints;
    ZSortItemRec* items = NewZSortItemArray(capacity);
    int count = 0;
    if (CellIsDepthSorted(structure))
        for (int i = 0; i < sort.numCellPoints; ++i)
            items[count++] = ZSortItemRec{i, kZSortCellPoint};

    // The ramp as stored: an atom that the cueing would fade out entirely is not worth drawing.
    const DepthCueRec& ramp = structure->display.depthCue;
    // Only atoms are tested against the ramp; cell points are listed however deep they lie.
    const bool cueing = structure->display.useDepthCueing != 0;
    for (int s = 0; structure->sites && s < structure->numSites; ++s) {
        const SiteRec& site = structure->sites[s];
        int first = 0, end = 0;
        if (!site.visible || !SiteAtomRange(structure, site, first, end))
            continue;
        for (int i = first; i < end; ++i) {
            const AtomRec& atom = structure->atoms[i];
            if (!atom.visible)
                continue;
            if (cueing) {
                const float d = NormalisedDepth(structure, atom.view[2]);
                // With an upper base of 0.8 and an upper opacity of 0, an atom at depth 0.9 is
                // left out and one at 0.8 stays.
                if ((d > ramp.depthBaseUpper && ramp.depthOpacityUpper < 0.01f)
                    || (d < ramp.depthBaseLower && ramp.depthOpacityLower < 0.01f))
                    continue;
            }
            // A site range that overlaps another's would list an atom twice; the array has room for each once.
            if (count < capacity)
                items[count++] = ZSortItemRec{i, kZSortAtom};
        }
    }
    ReplaceZSortItems(structure, items, count);
    // The array already belongs to the structure's list here and is sorted in place.
    if (count > 1)
        StableSortByKey(items, count);
}

int CompareZSortItems(const ZSortItemRec& a, const ZSortItemRec& b)
{
    const DepthSortScratch& sort = Sorting();
    // The keys are read from the records at the time of the call, so view positions changed since
    // the build count with their new values.
    const float ka = ZSortKey(sort, a), kb = ZSortKey(sort, b);
    if (ka > kb)
        return 1;
    if (ka < kb)
        return -1;
    return 0;
}
