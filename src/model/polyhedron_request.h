#pragma once

// What the polyhedron generation dialog asks the structure window to build around the centre of the selected
// atoms: the centre's element and site label, whether the symmetry-related copies of the new site are shown, and
// how the centre is bonded (kPolyBondsBySpecification, kPolyBondsToEquivalents, kPolyBondsToSelection, or none).
#include "core/element.h"
#include "core/site_label.h"

struct PolyhedronRequest {
    QNTypes::CQNElement element;
    CSiteLabel label;
    bool showSymmetryRelated = true;
    int bondOption = 0;
};
