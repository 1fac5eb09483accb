#pragma once

#include "model/polyhedron_request.h"

class CImagingPane;

// Hands the request to the pane's message queue: the pane builds the polyhedron once the current command has
// returned, and owns the request from then on.
void PostPolyhedronRequest(CImagingPane& pane, const PolyhedronRequest& request);
