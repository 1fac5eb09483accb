/*
 * Keeps the bond lists of atoms: blocks of atom indices whose header records how many entries fit.
 * An atom owns its list through `bonds`, with `numBonds` entries in use. SetBondList replaces a
 * list and AppendBonds grows it, while AddBondToAtom and RemoveBondFromAtom edit one end of a
 * bond. LinkAtoms and UnlinkAtoms work on both ends, so that two atoms name each other, and then
 * bring the CN of a molecule's sites up to date.
 */
#include "model/record_arrays.h"

#include "model/list_store.h"
#include "model/model_globals.h"
#include "model/record_array_checks.h"
#include "model/record_blocks.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

// Atom indices handed in as negative numbers mean the same atom.
int AbsoluteIndex(int i)
{
    // std::abs of the smallest int would overflow; -1 instead is an index that no atom has.
    return i == std::numeric_limits<int>::min() ? -1 : std::abs(i);
}

void UpdateMoleculeCN(StructureRec* structure, int atomIndex)
{
    if (!structure->isMolecule || !model_records::ValidAtom(structure, atomIndex))
        return;
    const AtomRec& atom = structure->atoms[atomIndex];
    if (model_records::ValidSite(structure, atom.site))
        structure->sites[atom.site].CN = atom.numBonds;
}

} // namespace

namespace {

// A bond list is the payload of a list block whose header holds its room.
int32_t* NewList(CListStore* store, int room)
{
    ListBlockHeader* header = NewListBlock(store, sizeof(ListBlockHeader) + sizeof(int32_t) * size_t(room));
    header->capacity = room;
    return PayloadOf<int32_t>(header);
}

void FreeList(int32_t*& list)
{
    if (list)
        FreeListBlock(HeaderOf(list));
    list = nullptr;
}

int RoomOf(const int32_t* list)
{
    return list ? HeaderOf(list)->capacity : 0;
}

} // namespace

void SetBondList(AtomRec& atom, const int32_t* bonds, int n, CListStore* store)
{
    int32_t* list = nullptr;
    // The new list is filled before the old one is freed, so `bonds` may point into the atom's own
    // list.
    if (bonds && n > 0) {
        // From a store the list gets exactly its length: a list that grows later moves to the heap.
        list = NewList(store, store ? n : model_blocks::BlockCapacity(n));
        std::copy(bonds, bonds + n, list);
    }
    FreeList(atom.bonds);
    atom.bonds = list;
    atom.numBonds = list ? n : 0;
}

void AppendBonds(AtomRec& atom, const int32_t* bonds, int n)
{
    if (!bonds || n <= 0)
        return;
    // A null list counts as empty, whatever numBonds says.
    const int count = atom.bonds ? std::max(atom.numBonds, 0) : 0;
    // Tested by subtraction, because count + n could itself overflow.
    if (n > std::numeric_limits<int>::max() - count)
        throw std::bad_alloc();
    const int total = count + n;
    // A list that still has room is extended in place; otherwise it moves to a heap block, even if
    // the old one came from a store.
    if (total > RoomOf(atom.bonds)) {
        int32_t* grown = NewList(nullptr, model_blocks::BlockCapacity(total));
        std::copy(atom.bonds, atom.bonds + count, grown);
        FreeList(atom.bonds);
        atom.bonds = grown;
    }
    std::copy(bonds, bonds + n, atom.bonds + count);
    atom.numBonds = total;
}

void FreeBondList(AtomRec& atom)
{
    FreeList(atom.bonds);
    atom.numBonds = 0;
}

// Drops the pointers without freeing them, for an atom whose lists now belong to another record.
void ReleaseAtomLists(AtomRec& atom)
{
    atom.polyPtr = nullptr;
    atom.bonds = nullptr;
    atom.numBonds = 0;
}

void MoveAtom(AtomRec& to, AtomRec& from)
{
    if (&to == &from)
        return;
    // `to` is cleared before the assignment overwrites its list pointers. After it both records
    // name the same lists, so `from` drops them before it is reset.
    ClearAtom(to);
    to = from;
    ReleaseAtomLists(from);
    from = gDefaultAtom;
}

void AddBondToAtom(AtomRec& atom, int index)
{
    const int count = atom.bonds ? std::max(atom.numBonds, 0) : 0;
    if (std::find(atom.bonds, atom.bonds + count, index) != atom.bonds + count)
        return;
    const int32_t value = index;
    AppendBonds(atom, &value, 1);
}

bool RemoveBondFromAtom(AtomRec& atom, int index)
{
    const int count = atom.bonds ? std::max(atom.numBonds, 0) : 0;
    // The entry that names the atom, however a document signed it.
    int32_t* found = std::find_if(
        atom.bonds, atom.bonds + count, [index](int32_t entry) { return AbsoluteIndex(entry) == index; });
    if (found == atom.bonds + count)
        return false;
    // Closes the gap and keeps the order: removing 7 from 3, 7, 9 leaves 3, 9.
    std::move(found + 1, atom.bonds + count, found);
    atom.numBonds = count - 1;
    if (atom.numBonds == 0)
        FreeList(atom.bonds);
    return true;
}

void LinkAtoms(StructureRec* structure, int i, int j)
{
    i = AbsoluteIndex(i);
    j = AbsoluteIndex(j);
    if (!model_records::ValidAtom(structure, i) || !model_records::ValidAtom(structure, j))
        return;
    AddBondToAtom(structure->atoms[i], j);
    AddBondToAtom(structure->atoms[j], i);
    UpdateMoleculeCN(structure, i);
    UpdateMoleculeCN(structure, j);
}

bool UnlinkAtoms(StructureRec* structure, int i, int j)
{
    i = AbsoluteIndex(i);
    j = AbsoluteIndex(j);
    if (!model_records::ValidAtom(structure, i))
        return false;
    // A partner index past the end still leaves i's list, so that stale bonds can be cleared.
    const bool first = RemoveBondFromAtom(structure->atoms[i], j);
    // Computed apart from `first`, since joining the two calls with || would skip j's list once
    // i's had changed.
    const bool second = model_records::ValidAtom(structure, j) && RemoveBondFromAtom(structure->atoms[j], i);
    UpdateMoleculeCN(structure, i);
    UpdateMoleculeCN(structure, j);
    return first || second;
}

bool AtomsBonded(const StructureRec* structure, int a, int b)
{
    if (!structure || !structure->atoms || a < 0 || a >= structure->numAtoms)
        return false;
    const AtomRec& atom = structure->atoms[a];
    for (int k = 0; atom.bonds && k < atom.numBonds; ++k)
        if (std::abs(atom.bonds[k]) == b)
            return true;
    return false;
}
