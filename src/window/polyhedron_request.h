#pragma once

// What the polyhedron generation dialog asks the imaging pane to build around the centre of the selected atoms:
// the centre's element and site label, whether the symmetry-related copies of the new site are shown, and how
// the centre is bonded (kPolyBondsBySpecification, kPolyBondsToEquivalents, kPolyBondsToSelection, or none).
#include "core/element.h"
#include "core/site_label.h"

struct PolyhedronRequest {
    QNTypes::CQNElement element;
    CSiteLabel label;
    bool showSymmetryRelated = true;
    int bondOption = 0;
};

class CImagingPane;

// Hands the request to the pane's message queue: the pane builds the polyhedron once the current command has
// returned, and owns the request from then on.
void PostPolyhedronRequest(CImagingPane& pane, const PolyhedronRequest& request);
