#pragma once

// The state of a structure before an operation that may have to be undone as a whole: an operation that fails
// part-way puts the structure back exactly as it was, in place of reloading it from a file cache that this
// program does not keep.
#include "model/structure_rec.h"

#include <memory>

class CStructureSnapshot {
public:
    // A deep copy of `structure` as it is now.
    explicit CStructureSnapshot(const StructureRec& structure);
    ~CStructureSnapshot();
    CStructureSnapshot(const CStructureSnapshot&) = delete;
    CStructureSnapshot& operator=(const CStructureSnapshot&) = delete;

    // Puts the copy's contents into `structure`, which keeps its identity (GUID, title, cache entry) and its
    // background picture. Once only: the copy is handed over.
    void Restore(StructureRec& structure);
    bool IsRestored() const { return !copy_; }

private:
    std::unique_ptr<StructureRec> copy_;
};
