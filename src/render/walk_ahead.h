#pragma once

// The depth-sort list reaches the records in depth order, all over memory, and what a pass reads of an atom comes
// in a chain: its record and packed copy, through the copy its bond list, through the list its bonded atoms'
// copies. While one item is drawn, the records of the items a few places on are fetched, each link of the chain
// a few items before the drawing reaches it, once the link before it has come.
#include <vector>

#include "model/structure_rec.h"
#include "render/frame_atoms.h"

class CWalkAhead {
public:
    // `items`: the positions in the depth-sort list the walk draws, in order. Without `cellPoints` the cell points'
    // records are not asked for: the walk draws them from a copy of its own.
    CWalkAhead(const StructureRec* structure, const std::vector<int>& items, bool cellPoints = true);
    // Fetches ahead of the k-th item of the walk.
    void Fetch(size_t k) const;

private:
    const ZSortItemRec* Item(size_t k) const;

    const StructureRec* structure_;
    const std::vector<int>& items_;
    const FrameAtomRec* frame_;
    bool cellPoints_;
};

// The positions in the depth-sort list, in order, that `reaches` lets through, into `items`.
template <typename Reaches> void ListWalkItems(int count, Reaches reaches, std::vector<int>& items)
{
    items.clear();
    items.reserve(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        if (reaches(i))
            items.push_back(i);
}
