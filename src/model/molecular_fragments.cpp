/*
 * Hides or completes bonded groups of atoms by changing the atoms' visibility and, where bonds
 * lead out of the drawn region, the plot range. The two repair functions search the bonds, note
 * which atoms are shown, call SetPlotRange and then find the noted atoms again by site and shifted
 * position, because indices are not relied on across that call. ShowMoleculesInUnitCell builds on
 * RepairAllFragments and keeps the fragments centred in one cell. The atoms' `selected` flag
 * doubles as a working mark in these last two, so the user's selection does not survive them.
 */
#include "model/molecular_fragments.h"

#include "core/linear_algebra.h"
#include "core/status.h"
#include "model/bond_search.h"
#include "model/bonded_selection.h"
#include "model/model_view_host.h"
#include "model/plot_range.h"
#include "model/polyhedra.h"
#include "model/projection.h"
#include "model/record_array_checks.h"
#include "model/selection.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kStrOptimizingRange = 6528;
constexpr uint32_t kStrSingleUnitCell = 6546;
// Just under 1, so that atoms on the far cell faces, which repeat those at 0, stay out of the
// range.
constexpr float kUnitCellTop = 0.99999f;

using model_records::ValidAtom;

// Relies on the atoms of a site lying at consecutive indices, firstAtom to lastAtom inclusive.
// Both ends are clamped to the atom array, and a site whose lastAtom is below its firstAtom gives
// no calls.
template <class F> void ForEachAtomOfSiteIndex(StructureRec* structure, int site, F&& f)
{
    const SiteRec& s = structure->sites[site];
    for (int i = std::max(s.firstAtom, 0); i <= s.lastAtom && i < structure->numAtoms; ++i)
        f(i);
}

// Moves `b` by `shift` before comparing. Whole-cell differences are not folded away, so the caller
// must supply the shift that the range change caused.
bool SamePosition(const float a[3], const float b[3], const float shift[3])
{
    for (int k = 0; k < 3; ++k)
        if (std::fabs(a[k] - (b[k] + shift[k])) >= kSameFractionalPosition)
            return false;
    return true;
}

// The longest bond any specification allows to the element.
float LongestBondOf(const StructureRec* structure, QNTypes::CQNElement element)
{
    // Stays 0 when no specification names the element; RepairSelectionBonding then has no distance
    // by which to extend the range.
    float longest = 0;
    for (int i = 0; i < structure->numBondSpecs; ++i) {
        const BondSpecRec& spec = structure->bondSpecs[i];
        if (spec.elementFrom == element || spec.elementTo == element)
            longest = std::max(longest, spec.Bmax);
    }
    return longest;
}

// What is carried over a range change for one visible atom: its position, to find it again, and
// the state to put back.
struct KeptAtomRec {
    float fract[3];
    uint8_t selected;
    int32_t sphere;
    uint8_t labelShown;
    uint8_t hasVectors;
};

} // namespace

// Returns how many atoms were hidden. It makes one pass in site order, so an atom hidden early can
// influence the tests of later sites, but earlier sites are not looked at again.
int HideStrandedAtoms(StructureRec* structure)
{
    if (!structure || !structure->atoms)
        return 0;
    int hidden = 0;
    for (int s = 0; s < structure->numSites; ++s) {
        if (structure->sites[s].CN <= 0)
            continue;
        bool isCorner = false;
        bool bondsToOwnSite = false;
        TestPolyhedralCentre(structure, s, isCorner, bondsToOwnSite);
        ForEachAtomOfSiteIndex(structure, s, [&](int i) {
            const AtomRec& atom = structure->atoms[i];
            if (!atom.visible)
                return;
            bool hide;
            // Three cases. Where a site bonds to itself, an atom goes only if it has no bonds at
            // all; a corner atom is judged by the centres it is bonded to; any other atom must be
            // fully bonded itself.
            if (bondsToOwnSite) {
                hide = atom.numBonds == 0;
            } else if (isCorner) {
                // One visible, fully bonded partner is enough to keep a corner, and the loop stops
                // there. A corner without bonds never enters the loop and is hidden.
                hide = true;
                for (int k = 0; k < atom.numBonds && hide; ++k) {
                    const int b = atom.bonds[k];
                    hide = !(ValidAtom(structure, b) && structure->atoms[b].visible && IsAtomFullyBonded(structure, b));
                }
            } else {
                hide = !IsAtomFullyBonded(structure, i);
            }
            if (hide) {
                HideAtom(structure, i);
                ++hidden;
            }
        });
    }
    return hidden;
}

// Returns true once the hiding has run, even if no atom had to go; false means nothing was shown
// or the structure is not molecular.
bool HideIncompleteFragments(StructureRec* structure)
{
    if (!structure || !structure->atoms)
        return false;
    int shown = 0;
    int last = -1;
    for (int i = 0; i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        if (model_records::AtomShown(structure, atom)) {
            ++shown;
            last = i;
        }
    }
    if (shown == 0)
        return false;
    // If the component grown from one shown atom already has as many atoms as are shown, there are
    // no separate fragments to choose between, and the structure is reported as not molecular.
    if (static_cast<int>(CollectBondedComponent(structure, last).size()) >= shown) {
        CQNXNotMolecularCrystal error(kExceptionMessage, 0, 115);
        ModelViewHost().Report(error);
        return false;
    }
    // Repeats until a pass hides nothing, because each hidden atom takes a partner from its
    // neighbours. An atom with CN 4 and 3 visible partners goes; a neighbour with CN 1 that had
    // only this partner then counts 0 and goes too. Visible atoms only become fewer, so the loop
    // ends.
    bool hid = true;
    while (hid) {
        hid = false;
        for (int s = 0; s < structure->numSites; ++s) {
            const int cn = structure->sites[s].CN;
            if (cn <= 0)
                continue;
            ForEachAtomOfSiteIndex(structure, s, [&](int i) {
                AtomRec& atom = structure->atoms[i];
                if (!atom.visible)
                    return;
                int partners = 0;
                for (int k = 0; k < atom.numBonds; ++k)
                    partners += ValidAtom(structure, atom.bonds[k]) && structure->atoms[atom.bonds[k]].visible;
                if (partners < cn) {
                    atom.visible = 0;
                    hid = true;
                }
            });
        }
    }
    return true;
}

// Returns true when a partner was shown or a selected atom lacked bonds, and false when nothing
// needed repair or the new range was refused. The old range is copied first because SetPlotRange
// changes the one in the record.
bool RepairSelectionBonding(StructureRec* structure)
{
    if (!structure || structure->isMolecule || !structure->atoms)
        return false;
    float range[6];
    std::copy(structure->range, structure->range + 6, range);
    bool nothingFound = false;
    SearchCoordination(structure, nothingFound);

    const float edges[3] = {structure->a, structure->b, structure->c};
    float low[3] = {};
    float high[3] = {};
    bool changed = false;
    bool openBond = false;
    bool haveElement = false;
    QNTypes::CQNElement lastElement;
    float longest = 0;
    for (int i = 0; i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        if (!atom.visible || !atom.selected || atom.site < 0 || atom.site >= structure->numSites)
            continue;
        const SiteRec& site = structure->sites[atom.site];
        if (site.CN <= 0)
            continue;
        for (int k = 0; k < atom.numBonds; ++k) {
            const int b = atom.bonds[k];
            if (ValidAtom(structure, b) && !structure->atoms[b].visible) {
                ShowAtom(structure, b);
                changed = true;
            }
        }
        if (atom.numBonds >= site.CN)
            continue;
        changed = true;
        openBond = true;
        // The longest bond is looked up again only when the first listed element differs from that
        // of the previous open atom.
        if (!haveElement || !(site.elements[0] == lastElement)) {
            lastElement = site.elements[0];
            haveElement = true;
            longest = LongestBondOf(structure, lastElement);
        }
        if (longest <= 0)
            continue;
        for (int k = 0; k < 3; ++k) {
            // The bond length becomes a fraction of the cell edge, and the part that sticks out
            // beyond each face is kept as the largest over all open atoms. With a bond of 2, an
            // edge of 10 and an atom 0.05 above the minimum, reach is 0.2 and the range must grow
            // by 0.15 on that side.
            const float reach = longest / edges[k];
            const float x = atom.fract[k];
            if (reach > x - range[2 * k])
                low[k] = std::max(low[k], reach - (x - range[2 * k]));
            if (reach > range[2 * k + 1] - x)
                high[k] = std::max(high[k], reach - (range[2 * k + 1] - x));
        }
    }
    if (!changed)
        return false;
    if (openBond) {
        std::vector<std::vector<KeptAtomRec>> kept(static_cast<size_t>(structure->numSites));
        for (int i = 0; i < structure->numAtoms; ++i) {
            const AtomRec& atom = structure->atoms[i];
            if (atom.visible && atom.site >= 0 && atom.site < structure->numSites)
                kept[atom.site].push_back({{atom.fract[0], atom.fract[1], atom.fract[2]}, atom.selected, atom.sphere,
                    atom.labelShown, atom.hasVectors});
        }
        const float requested[6] = {range[0] - low[0], range[1] + high[0], range[2] - low[1], range[3] + high[1],
            range[4] - low[2], range[5] + high[2]};
        if (!SetPlotRange(
                structure, requested[0], requested[1], requested[2], requested[3], requested[4], requested[5]))
            return false;
        // The range comes back moved by whole cells; the kept atoms move with it. Measured from the requested
        // minimum, since an extension of more than half a cell can move the range by a cell more than it seems
        // to move from the old minimum.
        float shift[3];
        // For example, a requested minimum of -0.6 that comes back as 0.4 gives a shift of 1, so
        // an atom kept at 0.2 is looked for at 1.2.
        for (int k = 0; k < 3; ++k)
            shift[k] = static_cast<float>(RoundHalfAway(structure->range[2 * k] - requested[2 * k]));
        for (int i = 0; i < structure->numAtoms; ++i) {
            AtomRec& atom = structure->atoms[i];
            if (!atom.visible)
                continue;
            const KeptAtomRec* match = nullptr;
            if (atom.site >= 0 && atom.site < structure->numSites)
                for (const KeptAtomRec& copy : kept[atom.site])
                    if (SamePosition(atom.fract, copy.fract, shift)) {
                        match = &copy;
                        break;
                    }
            if (match) {
                atom.selected = match->selected;
                atom.sphere = match->sphere;
                atom.labelShown = match->labelShown;
                atom.hasVectors = match->hasVectors;
            } else {
                // No kept atom lies here, so this one was hidden before or came in with the wider
                // range.
                atom.visible = 0;
            }
        }
        // Needs a pass of its own after the matching: a partner shown during that loop would, if
        // its index came later, find no match and be hidden again.
        for (int i = 0; i < structure->numAtoms; ++i) {
            const AtomRec& atom = structure->atoms[i];
            if (atom.visible && atom.selected)
                for (int k = 0; k < atom.numBonds; ++k)
                    if (ValidAtom(structure, atom.bonds[k]) && !structure->atoms[atom.bonds[k]].visible)
                        ShowAtom(structure, atom.bonds[k]);
        }
    }
    DefinePolyhedra(structure);
    return true;
}

// Shows each fragment that has at least one atom visible beforehand, completed as far as one extra
// cell on every side allows. Returns false if no atom is left. The range stays widened on success.
bool RepairAllFragments(StructureRec* structure)
{
    if (!structure || !structure->atoms)
        return false;
    bool nothingFound = false;
    SearchCoordination(structure, nothingFound);
    float range[6];
    std::copy(structure->range, structure->range + 6, range);
    struct KeptPosition {
        int32_t site;
        float fract[3];
    };
    std::vector<KeptPosition> kept;
    for (int i = 0; i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        if (atom.visible)
            kept.push_back({atom.site, {atom.fract[0], atom.fract[1], atom.fract[2]}});
    }
    if (!SetPlotRange(structure, range[0] - 1, range[1] + 1, range[2] - 1, range[3] + 1, range[4] - 1, range[5] + 1))
        return false;
    float shift[3];
    // The range grows equally on both sides, so its centre moves only if the whole range was
    // moved. From 0..1 the request is -1..2 with centre 0.5; if 0..3 comes back, the centre is 1.5
    // and the shift 1.
    for (int k = 0; k < 3; ++k)
        shift[k] = (structure->range[2 * k] + structure->range[2 * k + 1]) / 2 - (range[2 * k] + range[2 * k + 1]) / 2;
    for (const KeptPosition& position : kept) {
        if (position.site < 0 || position.site >= structure->numSites)
            continue;
        const SiteRec& site = structure->sites[position.site];
        for (int i = std::max(site.firstAtom, 0); i <= site.lastAtom && i < structure->numAtoms; ++i) {
            AtomRec& atom = structure->atoms[i];
            // Skipping atoms already selected lets two kept atoms at the same position mark two
            // different atoms.
            if (atom.visible && !atom.selected && SamePosition(atom.fract, position.fract, shift)) {
                atom.selected = 1;
                break;
            }
        }
    }
    // The marked atoms are the seeds; the selection spreads from them over the bonds, and whatever
    // it does not reach is hidden below.
    ExtendSelectionOverBonds(structure);
    int keptCount = 0;
    for (int i = 0; i < structure->numAtoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        if (!atom.visible)
            continue;
        if (atom.selected) {
            atom.selected = 0;
            ++keptCount;
        } else {
            atom.visible = 0;
        }
    }
    return keptCount > 0;
}

bool ShowMoleculesInUnitCell(StructureRec* structure)
{
    if (!structure || !structure->atoms)
        return false;
    ClearSelection(structure, false);
    for (int s = 0; s < structure->numSites; ++s)
        structure->sites[s].visible = 1;
    if (!SetPlotRange(structure, 0, kUnitCellTop, 0, kUnitCellTop, 0, kUnitCellTop) || !RepairAllFragments(structure))
        return false;
    float centre[3];
    // The small offset decides ties between copies one cell apart. Around a centre of 0.5, a
    // fragment with its mean at 0 is just under half a cell away and stays, while its copy at 1 is
    // just over and goes.
    for (int k = 0; k < 3; ++k)
        centre[k] = (structure->range[2 * k] + structure->range[2 * k + 1]) / 2 - kSameFractionalPosition;
    {
        CProgress<float> progress(kStrOptimizingRange, 0.0f, 0.0f, static_cast<float>(structure->numAtoms));
        for (int i = 0; i < structure->numAtoms; ++i) {
            const AtomRec& atom = structure->atoms[i];
            // A selected atom belongs to a fragment already accepted and a hidden one may belong
            // to a fragment already rejected, so each fragment is judged once, at its first atom.
            if (!atom.visible || atom.selected)
                continue;
            const std::vector<int32_t> component = CollectBondedComponent(structure, i);
            double sum[3] = {};
            for (int32_t j : component)
                for (int k = 0; k < 3; ++k)
                    sum[k] += structure->atoms[j].fract[k];
            bool outside = false;
            for (int k = 0; k < 3; ++k)
                outside = outside || std::fabs(sum[k] / double(component.size()) - centre[k]) > 0.5;
            // The fragment is kept or hidden as a whole, by the mean of its atoms' coordinates, so
            // a kept molecule may reach beyond the cell.
            for (int32_t j : component) {
                if (outside)
                    structure->atoms[j].visible = 0;
                else
                    structure->atoms[j].selected = 1;
            }
            StatusSetValue(static_cast<float>(i));
        }
        StatusSetText(kStrSingleUnitCell);
    }
    float low[3];
    float high[3];
    for (int i = 0; i < structure->numAtoms; ++i)
        structure->atoms[i].selected = 0;
    GetVisibleAtomBounds(structure, low, high);
    // Bounds with low above high mean no visible atom, and the range is then left alone. Otherwise
    // it is written directly instead of through SetPlotRange, leaving the choice of visible atoms
    // as just made.
    if (low[0] <= high[0])
        for (int k = 0; k < 3; ++k) {
            structure->range[2 * k] = low[k];
            structure->range[2 * k + 1] = high[k];
        }
    structure->display.showUnitCell = 1;
    structure->display.singleUnitCell = 1;
    // Polyhedra and scale come last because they depend on the final visibility and range.
    DefinePolyhedra(structure);
    AutoScaleStructure(structure, true, true, true);
    return true;
}
