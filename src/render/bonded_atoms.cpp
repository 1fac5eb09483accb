#include "render/bonded_atoms.h"
#include "model/record_array_checks.h"

namespace {

using model_records::ValidAtom;

// Shown neighbours of `atom` whose z passes the test against `z`.
template <typename Test> int Collect(const StructureRec* structure, int atom, float z, int* out, Test test)
{
    if (!ValidAtom(structure, atom))
        return 0;
    const AtomRec& a = structure->atoms[atom];
    int count = 0;
    for (int i = 0; i < a.numBonds && a.bonds; ++i) {
        const int other = a.bonds[i];
        if (IsAtomShown(structure, other) && test(structure->atoms[other].view[2], z))
            out[count++] = other;
    }
    return count;
}

} // namespace

bool IsAtomShown(const StructureRec* structure, int atom)
{
    if (!ValidAtom(structure, atom))
        return false;
    const AtomRec& a = structure->atoms[atom];
    if (!a.visible)
        return false;
    return a.site >= 0 && a.site < structure->numSites && structure->sites && structure->sites[a.site].visible;
}

int BondedAtomsNotInFront(const StructureRec* structure, int atom, int* out)
{
    if (!ValidAtom(structure, atom))
        return 0;
    return Collect(structure, atom, structure->atoms[atom].view[2], out, [](float z, float ref) { return z <= ref; });
}

int BondedAtomsInFront(const StructureRec* structure, int atom, int* out)
{
    if (!ValidAtom(structure, atom))
        return 0;
    return Collect(structure, atom, structure->atoms[atom].view[2], out, [](float z, float ref) { return z > ref; });
}

int BondedAtomsNotInFrontOf(const StructureRec* structure, int a, int b, int* out)
{
    if (!ValidAtom(structure, a))
        return 0;
    return Collect(structure, b, structure->atoms[a].view[2], out, [](float z, float ref) { return z <= ref; });
}

int ShownBondedAtomCount(const StructureRec* structure, int atom)
{
    if (!ValidAtom(structure, atom))
        return 0;
    const AtomRec& a = structure->atoms[atom];
    int count = 0;
    for (int i = 0; i < a.numBonds && a.bonds; ++i)
        count += IsAtomShown(structure, a.bonds[i]);
    return count;
}
