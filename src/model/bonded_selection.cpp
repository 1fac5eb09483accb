#include "model/bonded_selection.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The atom at the other end of bond b of `atom`, or -1 when the entry names no atom of the structure.
int Partner(const StructureRec* structure, const AtomRec& atom, int b)
{
    const int partner = std::abs(atom.bonds[b]);
    return partner < structure->numAtoms ? partner : -1;
}

int BondCount(const AtomRec& atom)
{
    return atom.bonds ? std::max(atom.numBonds, 0) : 0;
}

bool OnVisibleSite(const StructureRec* structure, const AtomRec& atom)
{
    return atom.site >= 0 && atom.site < structure->numSites && structure->sites[atom.site].visible;
}

} // namespace

int ExtendSelectionOverBonds(StructureRec* structure)
{
    if (!structure || !structure->atoms || !structure->sites)
        return 0;
    int total = 0;
    for (int added = 1; added > 0; total += added) {
        added = 0;
        for (int s = 0; s < structure->numSites; ++s) {
            const SiteRec& site = structure->sites[s];
            if (!site.visible)
                continue;
            const int last = std::min(site.lastAtom, structure->numAtoms - 1);
            for (int i = std::max(site.firstAtom, 0); i <= last; ++i) {
                const AtomRec& atom = structure->atoms[i];
                if (!atom.visible || !atom.selected)
                    continue;
                for (int b = 0; b < BondCount(atom); ++b) {
                    const int j = Partner(structure, atom, b);
                    if (j < 0)
                        continue;
                    AtomRec& other = structure->atoms[j];
                    if (other.visible && !other.selected && OnVisibleSite(structure, other)) {
                        other.selected = 1;
                        ++added;
                    }
                }
            }
        }
    }
    return total;
}

int SelectBondedNeighbours(StructureRec* structure)
{
    if (!structure || !structure->atoms)
        return 0;
    std::vector<int> before;
    for (int i = 0; i < structure->numAtoms; ++i)
        if (structure->atoms[i].selected)
            before.push_back(i);
    int added = 0;
    for (int i : before) {
        const AtomRec& atom = structure->atoms[i];
        for (int b = 0; b < BondCount(atom); ++b) {
            const int j = Partner(structure, atom, b);
            if (j >= 0 && !structure->atoms[j].selected) {
                structure->atoms[j].selected = 1;
                ++added;
            }
        }
    }
    return added + static_cast<int>(before.size());
}

void CollectBondedComponent(const StructureRec* structure, int start, int32_t* indices, int& count)
{
    if (!structure || !structure->atoms || start < 0 || start >= structure->numAtoms || count < 0)
        return;
    const int capacity = structure->numAtoms;
    std::vector<bool> collected(static_cast<size_t>(capacity), false);
    for (int k = 0; k < std::min(count, capacity); ++k)
        if (indices[k] >= 0 && indices[k] < capacity)
            collected[static_cast<size_t>(indices[k])] = true;
    // The walk keeps its own stack: a chain of a million atoms would overflow the thread's stack by recursion.
    // Each entry resumes an atom's bond list where it stopped, so the order is that of a recursive walk.
    struct Frame {
        int atom;
        int nextBond;
    };
    std::vector<Frame> stack{{start, 0}};
    while (!stack.empty() && count < capacity) {
        Frame& frame = stack.back();
        const AtomRec& atom = structure->atoms[frame.atom];
        if (frame.nextBond >= BondCount(atom)) {
            stack.pop_back();
            continue;
        }
        const int j = Partner(structure, atom, frame.nextBond++);
        if (j < 0 || collected[static_cast<size_t>(j)] || !structure->atoms[j].visible)
            continue;
        collected[static_cast<size_t>(j)] = true;
        indices[count++] = j;
        stack.push_back({j, 0});
    }
}
