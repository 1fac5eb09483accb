/*
 * Prefetches the records a depth-ordered walk is about to read. For item k, Fetch asks for the
 * record and packed copy 12 items ahead, the bond list 8 ahead and the bonded atoms 4 ahead. The
 * distances must shrink along that chain, since each later step reads memory an earlier one asked
 * for.
 */
#include "render/walk_ahead.h"

#include <cstdlib>

namespace {

// Items ahead of the drawn one at which each link of the chain is fetched.
constexpr size_t kRecordsAhead = 12;
constexpr size_t kBondsAhead = 8;
constexpr size_t kNeighboursAhead = 4;

// An atom's record runs over more than one cache line; the drawing reads it from end to end.
void FetchAtomRecord(const AtomRec& atom)
{
    const char* bytes = reinterpret_cast<const char*>(&atom);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + sizeof(AtomRec) - 1);
}

} // namespace

// The item list is held by reference and has to outlive this object, while the frame pointer is
// taken once, here.
CWalkAhead::CWalkAhead(const StructureRec* structure, const std::vector<int>& items, bool cellPoints)
    : structure_(structure)
    , items_(items)
    , frame_(CurrentFrameAtoms(structure))
    , cellPoints_(cellPoints)
{
}

// Null is the normal answer near the end of the walk, where the look-ahead passes the last item.
const ZSortItemRec* CWalkAhead::Item(size_t k) const
{
    if (k >= items_.size())
        return nullptr;
    const int position = items_[k];
    if (position < 0 || position >= structure_->numZSortItems)
        return nullptr;
    return &structure_->zSortItems[position];
}

void CWalkAhead::Fetch(size_t k) const
{
    const int atoms = structure_->atoms ? structure_->numAtoms : 0;
    // Gives -1 for anything but a valid atom; without an atom array the count is 0, so every index
    // fails.
    const auto atomAt = [&](size_t ahead) {
        const ZSortItemRec* item = Item(k + ahead);
        return item && item->kind == kZSortAtom && item->index >= 0 && item->index < atoms ? item->index : -1;
    };
    if (const ZSortItemRec* item = Item(k + kRecordsAhead)) {
        if (cellPoints_ && item->kind == kZSortCellPoint && item->index >= 0 && item->index < structure_->numCellPoints)
            __builtin_prefetch(&structure_->cellPoints[item->index]);
    }
    if (const int atom = atomAt(kRecordsAhead); atom >= 0) {
        FetchAtomRecord(structure_->atoms[atom]);
        if (frame_)
            __builtin_prefetch(&frame_[atom]);
    }
    if (!frame_)
        return;
    // Reading the bonds pointer touches the copy requested four items earlier.
    if (const int atom = atomAt(kBondsAhead); atom >= 0 && frame_[atom].bonds)
        __builtin_prefetch(frame_[atom].bonds);
    if (const int atom = atomAt(kNeighboursAhead); atom >= 0 && frame_[atom].bonds) {
        const FrameAtomRec& fetched = frame_[atom];
        for (int b = 0; b < fetched.numBonds; ++b) {
            // An entry may be negative and names its atom by absolute value: -7 fetches atom 7.
            const int other = std::abs(fetched.bonds[b]);
            if (other >= 0 && other < atoms) {
                __builtin_prefetch(&frame_[other]);
                FetchAtomRecord(structure_->atoms[other]);
            }
        }
    }
}
