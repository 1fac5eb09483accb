#include "model/record_arrays.h"

#include "model/model_globals.h"
#include "model/record_array_checks.h"
#include "model/record_blocks.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace model_blocks;
using namespace model_records;

namespace {

// Atom indices handed in as negative numbers mean the same atom.
int AbsoluteIndex(int i)
{
    return i == std::numeric_limits<int>::min() ? -1 : std::abs(i);
}

void UpdateMoleculeCN(StructureRec* structure, int atomIndex)
{
    if (!structure->isMolecule || !ValidAtom(structure, atomIndex))
        return;
    const AtomRec& atom = structure->atoms[atomIndex];
    if (ValidSite(structure, atom.site))
        structure->sites[atom.site].CN = atom.numBonds;
}

} // namespace

void SetBondList(AtomRec& atom, const int32_t* bonds, int n)
{
    int32_t* list = bonds ? CopyBlock(bonds, n) : nullptr;
    FreeBlock(atom.bonds);
    atom.bonds = list;
    atom.numBonds = list ? n : 0;
}

void AppendBonds(AtomRec& atom, const int32_t* bonds, int n)
{
    if (!bonds)
        return;
    int count = atom.numBonds;
    AppendToBlock(atom.bonds, count, bonds, n);
    atom.numBonds = count;
}

void FreeBondList(AtomRec& atom)
{
    FreeBlock(atom.bonds);
    atom.numBonds = 0;
}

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
    int32_t* found = std::find(atom.bonds, atom.bonds + count, index);
    if (found == atom.bonds + count)
        return false;
    int newCount = count;
    RemoveFromBlock(atom.bonds, newCount, static_cast<int>(found - atom.bonds), 1);
    atom.numBonds = newCount;
    return true;
}

void LinkAtoms(StructureRec* structure, int i, int j)
{
    i = AbsoluteIndex(i);
    j = AbsoluteIndex(j);
    if (!ValidAtom(structure, i) || !ValidAtom(structure, j))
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
    if (!ValidAtom(structure, i))
        return false;
    // A partner index past the end still leaves i's list, so that stale bonds can be cleared.
    const bool first = RemoveBondFromAtom(structure->atoms[i], j);
    const bool second = ValidAtom(structure, j) && RemoveBondFromAtom(structure->atoms[j], i);
    UpdateMoleculeCN(structure, i);
    UpdateMoleculeCN(structure, j);
    return first || second;
}
