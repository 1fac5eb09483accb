/*
 * Looks atoms up by id, and copies or empties a relaxation block. The copy is deep because the
 * lists are vectors, while the block's raw pointers keep pointing at the same objects.
 */
#include "relax/relax_data.h"

#include <cstdio>
#include <new>

int32_t RelaxMoleculeData::FindAtomIndex(int32_t id) const
{
    // An id that equals its index is answered here without a scan.
    if (id >= 0 && id < AtomCount() && atoms[id].id == id)
        return id;
    for (int32_t i = 0; i < AtomCount(); ++i) {
        if (atoms[i].id == id)
            return i;
    }
    return -1;
}

const RelaxAtomRec* RelaxMoleculeData::FindAtom(int32_t id) const
{
    int32_t index = FindAtomIndex(id);
    return index >= 0 ? &atoms[index] : nullptr;
}

std::unique_ptr<RelaxMoleculeData> RelaxMoleculeDataMakeCopy(const RelaxMoleculeData& block)
{
    // Covers the block and the vectors inside it: when an allocation throws, the parts already
    // copied are released during unwinding.
    try {
        return std::make_unique<RelaxMoleculeData>(block);
    } catch (const std::bad_alloc&) {
        std::fputs("malloc() failed at RelaxMoleculeDataMakeCopy()\n", stderr);
        return nullptr;
    }
}

void RelaxMoleculeDataFree(RelaxMoleculeData& block)
{
    // Swapping with empty lists gives the memory back, which clear() would keep.
    std::vector<RelaxAtomRec>().swap(block.atoms);
    std::vector<RelaxPairRec>().swap(block.pairs);
    std::vector<RelaxThreeRec>().swap(block.threes);
    std::vector<RelaxInversionRec>().swap(block.inversions);
    std::vector<RelaxDihedralRec>().swap(block.dihedrals);
    std::vector<RelaxNonBondedRec>().swap(block.nonBonded);
}
