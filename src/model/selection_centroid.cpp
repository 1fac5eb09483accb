/*
 * Averages the fractional and view coordinates of the selected atoms in one pass, rounding to
 * float only at the end.
 */
#include "model/selection_centroid.h"

#include <algorithm>

int SelectionCentroid(const StructureRec* structure, float fract[3], float view[3])
{
    // Summed in double: a selection may hold millions of atoms.
    double sumFract[3] = {};
    double sumView[3] = {};
    int count = 0;
    for (int i = 0; structure && structure->atoms && i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        if (!atom.selected)
            continue;
        for (int k = 0; k < 3; ++k) {
            sumFract[k] += atom.fract[k];
            sumView[k] += atom.view[k];
        }
        ++count;
    }
    for (int k = 0; k < 3; ++k) {
        // An empty selection takes the zero branch, which avoids dividing 0 by 0 and handing NaN
        // to the caller.
        fract[k] = count ? static_cast<float>(sumFract[k] / count) : 0.0f;
        view[k] = count ? static_cast<float>(sumView[k] / count) : 0.0f;
    }
    return count;
}
