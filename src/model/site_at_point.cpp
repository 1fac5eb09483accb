/*
 * Turns a view position into a new single-element crystal site and rebuilds the crystal around it.
 * Control runs in a fixed order: check the record, invert the orientation, discard the symmetry,
 * enlarge the site array, then sort, replot and restore which atoms are shown. Sorting can move
 * the new site from the end of the array, so it is found again by its coordinates.
 */
#include "model/site_at_point.h"

#include "core/matrix3x3.h"
#include "model/atom_duplication.h"
#include "model/cell_transform.h"
#include "model/float3.h"
#include "model/model_globals.h"
#include "model/orientation.h"
#include "model/rebuild_pipeline.h"
#include "model/record_arrays.h"
#include "model/record_blocks.h"
#include "model/selection.h"
#include "model/site_appearance.h"

#include <cmath>
#include <vector>

namespace {

// Compared per fractional axis: 0.25 matches 0.250005 but not 0.25002.
constexpr float kSamePlace = 0.00001f;

} // namespace

int AddCrystalSiteAtPoint(StructureRec* s, QNTypes::CQNElement element, const float view[3], const QString& title)
{
    if (!s || s->isMolecule || s->numSites < 0 || (s->numSites > 0 && !s->sites))
        return -1;
    // Inverted before the symmetry is touched, so that a throw here leaves the structure as it
    // was.
    Matrix3x3 inverse;
    Invert3x3Checked(OrientationOf(s), inverse);
    bool asked = false;
    if (!DiscardSymmetry(s, asked))
        return -1;
    const Vector3 f = inverse * ToVector3(view);
    const float fract[3] = {WrapCopyCoordinate(f.x), WrapCopyCoordinate(f.y), WrapCopyCoordinate(f.z)};

    const int old = s->numSites;
    SiteRec* sites = NewSiteArray(old + 1);
    std::copy(s->sites, s->sites + old, sites);
    SiteRec& site = sites[old];
    site = gDefaultSite;
    site.elements[0] = element;
    site.occupancies[0] = 1.0f;
    site.label = element.GetSymbol();
    site.firstAtom = site.lastAtom = old;
    site.numInCell = 1;
    std::copy(fract, fract + 3, site.fract);
    site.sphere = SphereOfElement(s, element);
    model_blocks::FreeBlock(s->sites);
    s->sites = sites;
    s->numSites = old + 1;

    // Recorded before the sort and the rebuild, for ApplyVisibleAtoms to put back afterwards.
    std::vector<VisibleAtomRec> shown;
    CollectVisibleAtoms(s, shown);
    SortSitesByLabel(s);
    // Laid out afresh as after any edit of the sites: centred on the crystal and fitted to the view.
    PlotStructure(s, title, false, true, false, true, true);
    ApplyVisibleAtoms(s, shown);
    for (int i = 0; i < s->numSites; ++i) {
        const float* at = s->sites[i].fract;
        if (std::fabs(at[0] - fract[0]) < kSamePlace && std::fabs(at[1] - fract[1]) < kSamePlace
            && std::fabs(at[2] - fract[2]) < kSamePlace) {
            ShowSiteInRange(s, i);
            return i;
        }
    }
    return -1;
}
