/*
 * Carries what was set on single atoms over to a newly generated atom block, in two ways.
 * RestoreAtomStates matches old and new atoms by site index and fractional position, so it needs
 * unchanged site numbers, and it also redirects the vectors. CollectVisibleAtoms and
 * ApplyVisibleAtoms match by site label and view position instead, which still works when the
 * sites have been reordered; the first runs before the rebuild, the second after it.
 */
#include "model/record_arrays.h"

#include "model/record_array_checks.h"

#include <algorithm>
#include <vector>

namespace {

bool SameLabel(const CSiteLabel& a, const CSiteLabel& b)
{
    // The lengths are compared first, so the text comparison never runs past the shorter label.
    return a.length() == b.length() && std::equal(a.Text(), a.Text() + a.length(), b.Text());
}

} // namespace

void RestoreAtomStates(const AtomRec* oldAtoms, int oldCount, StructureRec* structure)
{
    if (!oldAtoms || oldCount <= 0 || !structure || !structure->atoms)
        return;
    std::vector<char> marked(static_cast<size_t>(oldCount), 0);
    bool anyMarked = false;
    for (int k = 0; k < oldCount; ++k) {
        const AtomRec& old = oldAtoms[k];
        // An atom is compared with the one before it in the same site: spheres 3, 3, 5, 3 mark the
        // third atom and also the fourth.
        const bool ownSphere = k > 0 && old.site == oldAtoms[k - 1].site && old.sphere != oldAtoms[k - 1].sphere;
        marked[k] = old.selected || old.labelShown || old.hasVectors || ownSphere;
        anyMarked = anyMarked || marked[k];
    }
    // Vectors need no remapping here either, since an atom with hasVectors set would have been
    // marked.
    if (!anyMarked)
        return;

    struct SiteRun {
        int site;
        int first;
    };
    // Start of each stretch of atoms with the same site, so that each marked atom searches only
    // its own site. The lookup takes the first stretch, so a site's atoms must be contiguous to be
    // reached.
    std::vector<SiteRun> runs;
    for (int i = 0; i < structure->numAtoms; ++i)
        if (i == 0 || structure->atoms[i].site != structure->atoms[i - 1].site)
            runs.push_back({structure->atoms[i].site, i});

    std::vector<int> remap(static_cast<size_t>(oldCount), -1);
    for (int k = 0; k < oldCount; ++k) {
        if (!marked[k])
            continue;
        const AtomRec& old = oldAtoms[k];
        auto run = std::find_if(runs.begin(), runs.end(), [&](const SiteRun& r) { return r.site == old.site; });
        if (run == runs.end())
            continue;
        for (int i = run->first; i < structure->numAtoms && structure->atoms[i].site == old.site; ++i) {
            AtomRec& atom = structure->atoms[i];
            if (model_records::WithinTolerance(atom.fract, old.fract, kAtomMatchTolerance, true)) {
                atom.selected = old.selected;
                atom.sphere = old.sphere;
                atom.labelShown = old.labelShown;
                atom.hasVectors = old.hasVectors;
                remap[k] = i;
                break;
            }
        }
    }
    // Each vector is mapped once from its old index, so a new index is never taken for an old one.
    for (int v = 0; v < structure->numVectors && structure->vectors; ++v) {
        int32_t& atom = structure->vectors[v].atom;
        if (atom >= 0 && atom < oldCount && remap[atom] >= 0)
            atom = remap[atom];
    }
}

void CollectVisibleAtoms(const StructureRec* structure, std::vector<VisibleAtomRec>& atoms)
{
    atoms.clear();
    if (!structure || !structure->atoms)
        return;
    for (int i = 0; i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        if (!atom.visible)
            continue;
        VisibleAtomRec entry;
        // Without a valid site the label stays as constructed; ApplyVisibleAtoms does the same, so
        // such atoms can still match.
        if (const SiteRec* site = model_records::SiteOfAtom(structure, atom))
            entry.label = site->label;
        std::copy_n(atom.view, 3, entry.view);
        entry.selected = atom.selected;
        atoms.push_back(entry);
    }
}

bool MatchCollectedAtom(
    const float point[3], const CSiteLabel& label, std::vector<VisibleAtomRec>& atoms, uint8_t& selected)
{
    for (VisibleAtomRec& entry : atoms) {
        if (entry.used || !model_records::WithinTolerance(entry.view, point, kAtomMatchTolerance, false)
            || !SameLabel(entry.label, label))
            continue;
        selected = entry.selected;
        // An entry serves one atom only, so two atoms with the same label and place need two
        // entries. `selected` is written only on a match.
        entry.used = 1;
        return true;
    }
    return false;
}

// Can only hide atoms, not show them: hidden ones are skipped, so the rebuild must have made the
// wanted atoms visible. The matches use up the list, which therefore serves a single call.
void ApplyVisibleAtoms(StructureRec* structure, std::vector<VisibleAtomRec>& atoms)
{
    if (!structure || !structure->atoms)
        return;
    for (int i = 0; i < structure->numAtoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        if (!atom.visible)
            continue;
        CSiteLabel label;
        if (const SiteRec* site = model_records::SiteOfAtom(structure, atom))
            label = site->label;
        uint8_t selected = 0;
        if (MatchCollectedAtom(atom.view, label, atoms, selected))
            atom.selected = selected;
        else
            atom.visible = 0;
    }
}
