#pragma once

// The one region test that the rubber band, the lasso and the polygon of the structure window end in. What is
// inside is judged in the picture's pixels of the last frame (as picking does): an atom or a vector tip by the
// pixel under its position, an annotation by its box (and, with a leader, its anchor point and the leader's
// box) touching the region.
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/gdiplus.h"

// Selects what lies inside the region: with `toggle` (Shift) each item inside flips its selection, otherwise it
// is selected; nothing outside changes. Atoms count when the current model draws them (an atom hidden inside its
// polyhedron does not). Annotations without text are left alone; each one taken announces itself
// ("SelectionChanged"), the rest is for the caller to announce.
void SelectInRegion(StructureRec* structure, const Gdiplus::Region& region, bool toggle);

// The region of a selection path: its closed figures filled (a path that encloses nothing gives an empty region).
Gdiplus::Region SelectionRegionOf(const Gdiplus::GraphicsPath& path);
