#pragma once

// The selection mark of atoms drawn as wire frames and sticks: a yellow dot 6 pixels across whose bounding
// square's corner is 3 pixels up and left of the atom's pixel position.
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/graphics.h"

void DrawSelectionDot(Gdiplus::Graphics* graphics, const StructureRec* structure, int atom);
