/*
 * Sets the plot range to the bounding box of the sites' fractional coordinates, then shows or
 * hides each site's atoms by whether they lie at the site's own position.
 */
#include "model/asymmetric_unit.h"

#include "core/linear_algebra.h"
#include "model/plot_range.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kOwnPosition = 0.001f;

} // namespace

bool ShowAsymmetricUnit(StructureRec* structure)
{
    if (!structure || structure->numSites <= 0 || !structure->sites)
        return false;
    // The limits start inverted, so that the first site with coordinates between -10 and 10
    // replaces both.
    float low[3] = {10.0f, 10.0f, 10.0f};
    float high[3] = {-10.0f, -10.0f, -10.0f};
    for (int s = 0; s < structure->numSites; ++s)
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], structure->sites[s].fract[k]);
            high[k] = std::max(high[k], structure->sites[s].fract[k]);
        }
    if (!SetPlotRange(structure, low[0], high[0], low[1], high[1], low[2], high[2]))
        return false;
    // The range may have moved by whole cells; the sites' own atoms moved with it.
    float shift[3];
    // If the lowest site is at -0.2 and the range now starts at 0.8, the shift is 1, and a site at
    // 0.3 is matched by its atom at 1.3.
    for (int k = 0; k < 3; ++k)
        shift[k] = static_cast<float>(RoundHalfAway(structure->range[2 * k] - low[k]));
    for (int s = 0; s < structure->numSites; ++s) {
        const SiteRec& site = structure->sites[s];
        for (int i = std::max(site.firstAtom, 0); i <= site.lastAtom && i < structure->numAtoms; ++i) {
            AtomRec& atom = structure->atoms[i];
            bool own = true;
            for (int k = 0; k < 3; ++k)
                own = own && std::fabs(atom.fract[k] - (site.fract[k] + shift[k])) <= kOwnPosition;
            atom.visible = own;
        }
    }
    return true;
}
