/*
 * Allocates custom bond, cell point and z-sort arrays, and installs the first and last kind in a
 * structure together with their counts. A z-sort array can be taken out, which passes ownership to
 * the caller, and handed back through ReplaceZSortItems. An item is resolved to a view position
 * through the atom or cell point it indexes.
 */
#include "model/record_arrays.h"

#include "model/model_globals.h"
#include "model/record_array_checks.h"
#include "model/record_blocks.h"

#include <algorithm>
#include <utility>

CustomBondRec* NewCustomBondArray(int n)
{
    return model_blocks::NewFilledBlock(n, gDefaultCustomBond);
}

void ReplaceCustomBondArray(StructureRec* structure, int n)
{
    if (!structure)
        return;
    model_blocks::FreeBlock(structure->customBonds);
    model_blocks::InstallBlock(structure->customBonds, structure->numCustomBonds, NewCustomBondArray(n), n);
}

CellPointRec* NewCellPointArray(int n)
{
    return model_blocks::NewFilledBlock(n, gDefaultCellPoint);
}

ZSortItemRec* NewZSortItemArray(int n)
{
    return model_blocks::NewBlock<ZSortItemRec>(n);
}

// Takes ownership of items even when the structure is null, so the caller must not delete them
// afterwards. They must not be the array still held, which is freed first.
void ReplaceZSortItems(StructureRec* structure, ZSortItemRec* items, int count)
{
    if (!structure) {
        delete[] items;
        return;
    }
    model_blocks::FreeBlock(structure->zSortItems);
    model_blocks::InstallBlock(structure->zSortItems, structure->numZSortItems, items, count);
}

ZSortItemRec* TakeZSortItems(StructureRec* structure, int& count)
{
    count = 0;
    if (!structure)
        return nullptr;
    ZSortItemRec* items = std::exchange(structure->zSortItems, nullptr);
    const int32_t held = std::exchange(structure->numZSortItems, 0);
    // A null array reports 0, whatever count was stored beside it.
    count = items ? held : 0;
    return items;
}

bool GetZSortItemPosition(const StructureRec* structure, int item, float point[3])
{
    if (!structure || !structure->zSortItems || item < 0 || item >= structure->numZSortItems)
        return false;
    const ZSortItemRec& entry = structure->zSortItems[item];
    // Stays null for another kind or an index outside its array; point is then left untouched.
    const float* from = nullptr;
    if (entry.kind == kZSortAtom && model_records::ValidAtom(structure, entry.index))
        from = structure->atoms[entry.index].view;
    else if (entry.kind == kZSortCellPoint && structure->cellPoints && entry.index >= 0
        && entry.index < structure->numCellPoints)
        from = structure->cellPoints[entry.index].view;
    if (!from)
        return false;
    std::copy_n(from, 3, point);
    return true;
}
