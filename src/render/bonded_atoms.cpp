/*
 * Walks an atom's bond list through a frame reader and keeps the shown neighbours that pass a
 * depth test. The three list functions share Collect and differ in whose bonds are walked, whose
 * depth is the reference and which test is used; they validate their atoms before asking the
 * reader about them. The two tests exclude each other, so no neighbour is both in front and not in
 * front.
 */
#include "render/bonded_atoms.h"
#include "model/record_array_checks.h"
#include "render/frame_atoms.h"

namespace {

using model_records::ValidAtom;

// Shown neighbours of `atom` whose z passes the test against `z`.
template <typename Test> int Collect(const CFrameAtomReader& reader, int atom, float z, int* out, Test test)
{
    const int32_t* bonds = reader.Bonds(atom);
    const int numBonds = reader.NumBonds(atom);
    int count = 0;
    for (int i = 0; i < numBonds; ++i) {
        const int other = bonds[i];
        if (reader.Shown(other) && test(reader.Z(other), z))
            out[count++] = other;
    }
    return count;
}

bool NotAbove(float z, float ref)
{
    return z <= ref;
}

bool Above(float z, float ref)
{
    return z > ref;
}

} // namespace

bool IsAtomShown(const StructureRec* structure, int atom)
{
    return CFrameAtomReader(structure).Shown(atom);
}

int BondedAtomsNotInFront(const StructureRec* structure, int atom, int* out)
{
    if (!ValidAtom(structure, atom))
        return 0;
    const CFrameAtomReader reader(structure);
    return Collect(reader, atom, reader.Z(atom), out, NotAbove);
}

int BondedAtomsInFront(const StructureRec* structure, int atom, int* out)
{
    if (!ValidAtom(structure, atom))
        return 0;
    const CFrameAtomReader reader(structure);
    return Collect(reader, atom, reader.Z(atom), out, Above);
}

// The bonds are b's but the reference depth is a's. When a is itself a shown neighbour of b it is
// level with the reference, so it is in the result.
int BondedAtomsNotInFrontOf(const StructureRec* structure, int a, int b, int* out)
{
    if (!ValidAtom(structure, a) || !ValidAtom(structure, b))
        return 0;
    const CFrameAtomReader reader(structure);
    return Collect(reader, b, reader.Z(a), out, NotAbove);
}

int ShownBondedAtomCount(const StructureRec* structure, int atom)
{
    if (!ValidAtom(structure, atom))
        return 0;
    const CFrameAtomReader reader(structure);
    const AtomRec& a = structure->atoms[atom];
    int count = 0;
    // A null bond list counts as no bonds, whatever numBonds says.
    for (int i = 0; i < a.numBonds && a.bonds; ++i)
        count += reader.Shown(a.bonds[i]);
    return count;
}
