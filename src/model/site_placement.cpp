/*
 * Moves one site and the atoms made from it, carrying visibility and selection along. PlaceSite
 * works in two passes: the first places the atoms and notes where the selected ones were dragged,
 * the second hands each selection to a shown atom. Its result tells the caller whether
 * RebondPlacedSites is needed.
 */
#include "model/site_placement.h"

#include "model/bond_search.h"
#include "model/float3.h"
#include "model/orientation.h"
#include "model/polyhedra.h"
#include "model/record_arrays.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// Wider than any rounding of a fractional coordinate, far below a cell.
constexpr float kSameImage = 1e-3f;

} // namespace

bool PlaceSite(StructureRec* structure, int siteIndex, const float reduced[3], const float displacement[3])
{
    SiteRec& site = structure->sites[siteIndex];
    const Matrix3x3 orientation = OrientationOf(structure);
    const int first = std::max(0, site.firstAtom);
    // Without an atom array last is -1, so no atom is visited and only the site's own coordinates
    // change.
    const int last = std::min(site.lastAtom, structure->atoms ? structure->numAtoms - 1 : -1);
    std::vector<Vector3> selectedTargets;
    bool otherImages = false;
    for (int i = first; i <= last; ++i) {
        AtomRec& atom = structure->atoms[i];
        if (atom.site != siteIndex)
            continue;
        const Vector3 before = ToVector3(atom.fract);
        if (atom.selected)
            selectedTargets.push_back(before + ToVector3(displacement));
        // Along one axis, before 1.9, reduced 0.1 and displacement 0.2 put the atom at 1.1 and its
        // target at 2.1; shift is -0.8 and wrap -1, so another image is reported.
        Vector3 after;
        for (int k = 0; k < 3; ++k)
            after[k] = std::floor(before[k]) + reduced[k];
        // The ellipsoid's axes are end points: they move with the atom, so that its shape and size stay.
        const Vector3 shift = after - before;
        for (int e = 0; structure->hasADP && e < 3; ++e)
            StoreVector3(atom.ellipsoidAxes + 3 * e, ToVector3(atom.ellipsoidAxes + 3 * e) + shift);
        StoreVector3(atom.fract, after);
        StoreVector3(atom.view, orientation * after);
        const uint8_t visible = site.visible && AtomInPlotRange(structure, atom) ? 1 : 0;
        const Vector3 wrap = shift - ToVector3(displacement);
        otherImages = otherImages || visible != atom.visible
            || std::max({std::fabs(wrap.x), std::fabs(wrap.y), std::fabs(wrap.z)}) > kSameImage;
        atom.visible = visible;
        atom.selected = 0;
    }
    std::copy(reduced, reduced + 3, site.fract);
    // Waits for the first pass to finish, since it compares the new positions and visibility of
    // the site's atoms. Two targets may choose the same atom, and with none shown the selection is
    // dropped.
    for (const Vector3& target : selectedTargets) {
        int nearest = -1;
        float best = FLT_MAX;
        for (int i = first; i <= last; ++i) {
            const AtomRec& atom = structure->atoms[i];
            if (atom.site != siteIndex || !atom.visible)
                continue;
            // Measured with the orientation applied, since fractional differences are not lengths.
            const float d = (orientation * (ToVector3(atom.fract) - target)).Length();
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        if (nearest >= 0)
            structure->atoms[nearest].selected = 1;
    }
    return otherImages;
}

// One call can serve several placed sites, as neither step takes a site index.
void RebondPlacedSites(StructureRec* structure)
{
    SearchAllBonds(structure);
    DefinePolyhedraKeepingStyles(structure);
}
