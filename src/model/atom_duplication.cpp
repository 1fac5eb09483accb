/*
 * Adds shifted copies of the selected atoms, turning the offset from view axes into fractional
 * coordinates with the inverse orientation. For a molecule it builds larger atom and site blocks,
 * links the copies to each other and swaps the blocks in. For a crystal it adds sites and lets the
 * rebuild generate their atoms; sorting may move the new sites, so they are found again by
 * position. The crystal path also records which atoms are shown before the rebuild and applies
 * that record afterwards.
 */
#include "model/atom_duplication.h"

#include "core/matrix3x3.h"
#include "core/status.h"
#include "model/cell_transform.h"
#include "model/float3.h"
#include "model/model_globals.h"
#include "model/orientation.h"
#include "model/plot_range.h"
#include "model/rebuild_pipeline.h"
#include "model/record_arrays.h"
#include "model/record_blocks.h"
#include "model/selection.h"
#include "model/site_appearance.h"

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kDuplicatingText = 6516;
// Below this on every axis an offset counts as none.
constexpr float kLeastOffset = 1.0f / 1024.0f;
constexpr float kSmallestShift = 0.001f;
// Serves both to snap a coordinate to 0 and to recognise the copied sites after the rebuild.
constexpr float kSamePlaceForCopy = 0.00001f;
// Widens the plot range on both sides, so that an atom which rounding puts just outside a bound
// still counts as inside.
constexpr float kRangeMargin = 0.001f;

} // namespace

float WrapCopyCoordinate(float value)
{
    // 2.3 becomes 0.3 and -0.25 becomes 0.75. Exactly 1 passes both branches unchanged, and -2
    // becomes 1; the last test turns both into 0.
    if (value > 1.0f)
        value -= std::trunc(value);
    else if (value < 0.0f)
        value = value - std::trunc(value) + 1.0f;
    if (value > 0.99999f || value < kSamePlaceForCopy)
        value = 0.0f;
    return value;
}

int DuplicateMoleculeAtoms(StructureRec* s, const float offset[3])
{
    // Equal counts are required because one index is used below for an atom and for its site.
    if (!s || !s->isMolecule || !s->atoms || !s->sites || s->numAtoms != s->numSites)
        return 0;
    const int old = s->numAtoms;
    // Where each selected atom's copy goes: old count + the number of selected atoms before it.
    std::vector<int> copyOf(static_cast<size_t>(old), -1);
    // With five atoms of which 1 and 3 are selected, copyOf[1] is 5 and copyOf[3] is 6; the others
    // keep -1.
    int n = 0;
    for (int i = 0; i < old; ++i)
        if (s->atoms[i].selected)
            copyOf[static_cast<size_t>(i)] = old + n++;
    if (n == 0)
        return 0;
    if (static_cast<long long>(old) + n > kMaxGeneratedAtoms)
        throw CQNXPlotRangeTooLarge(kExceptionMessage, 0, 55);
    CStatus status(kDuplicatingText);
    const Matrix3x3 m = OrientationOf(s);
    Matrix3x3 inverse;
    // Inverted before the new blocks exist, so an orientation that cannot be inverted throws with
    // nothing to release.
    Invert3x3(m, inverse);
    const Vector3 v = ToVector3(offset);

    int grown = 0;
    AtomRec* atoms = NewAtomArray(old + n, 0, 0, 0, grown);
    SiteRec* sites = NewSiteArray(old + n);
    // The copied records point to the same bond lists and polyhedra as the old ones until the old
    // blocks are freed, so those lists must not be freed in between.
    std::copy(s->atoms, s->atoms + old, atoms);
    std::copy(s->sites, s->sites + old, sites);
    for (int i = 0; i < old; ++i) {
        const int h = copyOf[static_cast<size_t>(i)];
        if (h < 0)
            continue;
        const AtomRec& source = atoms[i];
        AtomRec& atom = atoms[h];
        // Starts from the default record, not from the source, so that the copy never shares the
        // source's bond list or polyhedron.
        atom = gDefaultAtom;
        atom.site = h;
        atom.sphere = source.sphere;
        atom.visible = 1;
        atom.selected = 1;
        atom.labelShown = source.labelShown;
        atom.hasVectors = 0;
        atom.polyPtr = nullptr;
        atom.bonds = nullptr;
        atom.numBonds = 0;
        const Vector3 view = ToVector3(source.view) + v;
        StoreVector3(atom.view, view);
        StoreVector3(atom.fract, inverse * view);
        atom.pixelX = source.pixelX;
        atom.pixelY = source.pixelY;
        // Each ellipsoid point is taken to view coordinates, shifted by the offset there and
        // brought back, just like the atom's position.
        if (s->hasADP)
            for (int k = 0; k < 3; ++k)
                StoreVector3(atom.ellipsoidAxes + 3 * k, inverse * (m * ToVector3(source.ellipsoidAxes + 3 * k) + v));
        CopySite(sites[h], sites[i]);
        sites[h].firstAtom = sites[h].lastAtom = h;
        StoreVector3(sites[h].fract, ToVector3(atom.fract));
        for (int b = 0; source.bonds && b < source.numBonds; ++b) {
            // The sign of a bond entry is ignored. A selected k has an entry in copyOf, so the new
            // bond runs from copy to copy and never back to a source.
            const int k = std::abs(source.bonds[b]);
            if (k < old && atoms[k].visible && atoms[k].selected)
                AddBondToAtom(atom, copyOf[static_cast<size_t>(k)]);
        }
    }
    // Waits until all copies are made, because the bond test above reads the sources' selected
    // flags from this same block.
    for (int i = 0; i < old; ++i)
        atoms[i].selected = 0;
    // The old blocks' bond lists and polyhedra now belong to the new atoms.
    model_blocks::FreeBlock(s->atoms);
    model_blocks::FreeBlock(s->sites);
    s->atoms = atoms;
    s->sites = sites;
    s->numAtoms = s->numSites = s->numAtomsInCell = old + n;
    return n;
}

bool DuplicateCrystalSites(StructureRec* s, const QString& title, const float offset[3])
{
    if (!s || s->isMolecule || !s->sites)
        return false;
    bool asked = false;
    // Comes before the selection is read, so even a call that then finds nothing selected, and
    // returns true, has already discarded the symmetry.
    if (!DiscardSymmetry(s, asked))
        return false;
    CStatus status(kDuplicatingText);
    Vector3 v = ToVector3(offset);
    // Only x is replaced, and only when all three parts are below about 0.00098; small y and z
    // values stay.
    if (std::fabs(v.x) < kLeastOffset && std::fabs(v.y) < kLeastOffset && std::fabs(v.z) < kLeastOffset)
        v.x = kSmallestShift;
    Matrix3x3 inverse;
    Invert3x3(OrientationOf(s), inverse);
    const Vector3 f = inverse * v;

    std::vector<SiteRec> copies;
    for (int i = 0; i < s->numSites; ++i) {
        const SiteRec& site = s->sites[i];
        bool selected = false;
        // One selected atom is enough to copy the site. The bounds are clamped to the atoms that
        // exist.
        for (int a = std::max(site.firstAtom, 0); a <= site.lastAtom && a < s->numAtoms && !selected; ++a)
            selected = s->atoms[a].selected;
        if (!selected)
            continue;
        SiteRec& copy = copies.emplace_back();
        CopySite(copy, site);
        const Vector3 moved = ToVector3(site.fract) + f;
        copy.fract[0] = WrapCopyCoordinate(moved.x);
        copy.fract[1] = WrapCopyCoordinate(moved.y);
        copy.fract[2] = WrapCopyCoordinate(moved.z);
    }
    if (copies.empty())
        return true;
    // Deselecting precedes collecting because each collected entry stores the selected flag;
    // otherwise ApplyVisibleAtoms would select the sources again.
    DeselectAllAtoms(s);
    std::vector<VisibleAtomRec> shown;
    CollectVisibleAtoms(s, shown);

    const int old = s->numSites;
    const int n = static_cast<int>(copies.size());
    SiteRec* sites = NewSiteArray(old + n);
    std::copy(s->sites, s->sites + old, sites);
    std::copy(copies.begin(), copies.end(), sites + old);
    model_blocks::FreeBlock(s->sites);
    s->sites = sites;
    s->numSites = old + n;
    SortSitesByLabel(s);
    // Not rescaled to the view: the user's zoom stays, so that the copies appear beside the atoms they copy at the
    // size those had, instead of everything shrinking to make room for them.
    PlotStructure(s, title, false, false, false, false, true);
    const float* r = s->range;
    SetPlotRange(s, r[0] - kRangeMargin, r[1] + kRangeMargin, r[2] - kRangeMargin, r[3] + kRangeMargin,
        r[4] - kRangeMargin, r[5] + kRangeMargin);
    // The rebuild and the new range show every atom inside it, which would undo every atom the user hid (work
    // that copying a few atoms must not cost): the atoms shown before stay shown and the others hidden; the copies
    // are shown below.
    ApplyVisibleAtoms(s, shown);

    // Positions, not indices, identify the copies after the sort. A site counts as a copy when it
    // is within 0.00001 of one on all three axes; the stored coordinates were already wrapped, so
    // they compare directly.
    for (int i = 0; i < s->numSites; ++i) {
        const SiteRec& site = s->sites[i];
        bool isCopy = false;
        for (const SiteRec& copy : copies) {
            isCopy = std::fabs(site.fract[0] - copy.fract[0]) < kSamePlaceForCopy
                && std::fabs(site.fract[1] - copy.fract[1]) < kSamePlaceForCopy
                && std::fabs(site.fract[2] - copy.fract[2]) < kSamePlaceForCopy;
            if (isCopy)
                break;
        }
        if (!isCopy)
            continue;
        ShowSiteInRange(s, i);
        for (int a = std::max(site.firstAtom, 0); a <= site.lastAtom && a < s->numAtoms; ++a)
            SetAtomSelected(s, a, true);
    }
    return true;
}
