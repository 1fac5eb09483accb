#pragma once

// The painting passes' whole-atom drawer (sprite or atom style, then the label) and the atom-label drawer, which
// the polyhedral drawers call for the atoms at and around a polyhedron. Both live above the polyhedral drawers,
// with the painting passes and the labels, and are installed by them; until they are, the atoms and labels the
// polyhedral drawers ask for are left out. UI thread only.
#include "core/colour.h"
#include "model/structure_rec.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/region.h"

using AtomDrawer = void (*)(
    Gdiplus::Graphics* graphics, StructureRec* structure, float depth, int atom, const Gdiplus::Region* clip);
using AtomLabelDrawer
    = void (*)(Gdiplus::Graphics* graphics, StructureRec* structure, int atom, QNGraphics::CColor colour, float depth);

// Null leaves that part out.
void SetAtomPassDrawers(AtomDrawer atom, AtomLabelDrawer label);

void DrawPassAtom(
    Gdiplus::Graphics* graphics, StructureRec* structure, float depth, int atom, const Gdiplus::Region* clip = nullptr);
void DrawPassAtomLabel(
    Gdiplus::Graphics* graphics, StructureRec* structure, int atom, QNGraphics::CColor colour, float depth);
