#pragma once

// What the depth sort keeps between paints in a render context: the records its comparator reads (set by the
// last sort, kept for later comparisons) and the sort's own arrays, whose capacity a large list keeps.
#include <cstdint>
#include <vector>

#include "model/structure_rec.h"

struct DepthSortScratch {
    float minRadius = 0;
    const AtomRec* atoms = nullptr;
    int numAtoms = 0;
    const CellPointRec* cellPoints = nullptr;
    int numCellPoints = 0;

    struct Entry {
        uint32_t key;
        int32_t position;
    };
    std::vector<Entry> entries;
    std::vector<Entry> spare;
    std::vector<ZSortItemRec> sorted;
};
