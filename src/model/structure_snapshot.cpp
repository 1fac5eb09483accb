/*
 * Keeps a private copy of a structure record until one Restore moves it back; after that the copy
 * is null and further calls do nothing.
 */
#include "model/structure_snapshot.h"

#include <utility>

CStructureSnapshot::CStructureSnapshot(const StructureRec& structure)
    : copy_(std::make_unique<StructureRec>(&structure))
{
}

CStructureSnapshot::~CStructureSnapshot() = default;

void CStructureSnapshot::Restore(StructureRec& structure)
{
    if (!copy_)
        return;
    // Set aside before TakeFrom and put back after it, so these four come from the live structure
    // and not from the copy.
    const CUuid guid = structure.guid;
    const QString title = structure.title;
    CFileCacheEntry* cacheEntry = structure.cacheEntry;
    OwnedCacheObject backPicture = std::move(structure.backPicture);
    structure.TakeFrom(*copy_);
    structure.guid = guid;
    structure.title = title;
    structure.cacheEntry = cacheEntry;
    structure.backPicture = std::move(backPicture);
    copy_.reset();
}
