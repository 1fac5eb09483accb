/*
 * Walks the atoms' bond lists to grow the selection until it stops spreading, to add one shell of
 * neighbours, or to gather a connected component. The two selection functions write the atoms'
 * `selected` flags in place, while the component search keeps its own marks and leaves the
 * structure untouched. Bond targets are checked with ValidAtom before they are used as indices.
 */
#include "model/bonded_selection.h"

#include "model/record_array_checks.h"

namespace {

using model_records::ValidAtom;

} // namespace

int ExtendSelectionOverBonds(StructureRec* structure)
{
    if (!structure || !structure->atoms)
        return 0;
    int total = 0;
    while (structure->numSites > 0) {
        int added = 0;
        for (int s = 0; s < structure->numSites; ++s) {
            const SiteRec& site = structure->sites[s];
            if (!site.visible)
                continue;
            for (int i = site.firstAtom; i <= site.lastAtom && ValidAtom(structure, i); ++i) {
                const AtomRec& atom = structure->atoms[i];
                if (!atom.visible || !atom.selected)
                    continue;
                for (int k = 0; k < atom.numBonds; ++k) {
                    const int b = atom.bonds[k];
                    if (!ValidAtom(structure, b) || !model_records::AtomShown(structure, structure->atoms[b])
                        || structure->atoms[b].selected)
                        continue;
                    // The flag takes effect within the running pass: an atom further on in the
                    // scan spreads the selection at once, an earlier one only in the next pass,
                    // hence the outer loop.
                    structure->atoms[b].selected = 1;
                    ++added;
                }
            }
        }
        total += added;
        if (added == 0)
            break;
    }
    return total;
}

int SelectBondedNeighbours(StructureRec* structure)
{
    if (!structure || !structure->atoms)
        return 0;
    // The list is fixed before flags change, so the selection grows by one bond only: in a chain
    // 0-1-2 with atom 0 selected, atom 1 is added and the result is 2.
    std::vector<int32_t> selected;
    for (int i = 0; i < structure->numAtoms; ++i)
        if (structure->atoms[i].selected)
            selected.push_back(i);
    int added = 0;
    for (int32_t i : selected) {
        const AtomRec& atom = structure->atoms[i];
        for (int k = 0; k < atom.numBonds; ++k) {
            const int b = atom.bonds[k];
            if (ValidAtom(structure, b) && !structure->atoms[b].selected) {
                structure->atoms[b].selected = 1;
                ++added;
            }
        }
    }
    return added + static_cast<int>(selected.size());
}

std::vector<int32_t> CollectBondedComponent(const StructureRec* structure, int start)
{
    std::vector<int32_t> component;
    if (!structure || !ValidAtom(structure, start))
        return component;
    // An explicit stack in place of recursion: a framework's component can hold millions of atoms.
    std::vector<uint8_t> reached(static_cast<size_t>(structure->numAtoms), 0);
    struct Frame {
        int32_t atom;
        int32_t nextBond;
    };
    std::vector<Frame> stack{{start, 0}};
    reached[start] = 1;
    component.push_back(start);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const AtomRec& atom = structure->atoms[frame.atom];
        if (frame.nextBond >= atom.numBonds) {
            stack.pop_back();
            continue;
        }
        // The index moves on before the push below, which can reallocate the stack and leave
        // `frame` dangling.
        const int b = atom.bonds[frame.nextBond++];
        if (!ValidAtom(structure, b) || reached[b] || !structure->atoms[b].visible)
            continue;
        reached[b] = 1;
        component.push_back(b);
        stack.push_back({b, 0});
    }
    return component;
}
