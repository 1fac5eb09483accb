#include "relax/relax_data.h"

int32_t RelaxMoleculeData::FindAtomIndex(int32_t id) const
{
    if (id >= 0 && id < atomCount() && atoms[id].id == id)
        return id;
    for (int32_t i = 0; i < atomCount(); ++i) {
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
