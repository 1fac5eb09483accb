#pragma once

// One atom as the painting passes and the polyhedral drawers put it on the picture: from its sphere's sprite, or
// in its atom style with vector primitives, then its label.
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/graphics.h"
#include "render/visible_disc.h"

// `depth` is the atom's normalised depth; `clip` its visible part or null (a clip that shows nothing draws
// nothing, not even the label).
void DrawAtom(
    Gdiplus::Graphics* graphics, StructureRec* structure, float depth, int atom, const CVisibleDisc* clip = nullptr);

// The atom in its sphere's style and depth-cued colour with vector primitives, without its label; in the stick
// model an atom with bonds takes the look of its bond specification.
void DrawAtomInStyle(
    Gdiplus::Graphics* graphics, StructureRec* structure, float depth, int atom, const CVisibleDisc* clip);
