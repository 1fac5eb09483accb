/*
 * Holds two function pointers and passes requests for an atom or a label on to them, so callers
 * need not know who draws.
 */
#include "render/atom_pass_drawers.h"

namespace {

AtomDrawer gAtomDrawer = nullptr;
AtomLabelDrawer gAtomLabelDrawer = nullptr;

} // namespace

void SetAtomPassDrawers(AtomDrawer atom, AtomLabelDrawer label)
{
    // Both pointers are replaced together: to change one drawer, pass the other again.
    gAtomDrawer = atom;
    gAtomLabelDrawer = label;
}

void DrawPassAtom(
    Gdiplus::Graphics* graphics, StructureRec* structure, float depth, int atom, const Gdiplus::Region* clip)
{
    if (gAtomDrawer)
        gAtomDrawer(graphics, structure, depth, atom, clip);
}

void DrawPassAtomLabel(
    Gdiplus::Graphics* graphics, StructureRec* structure, int atom, QNGraphics::CColor colour, float depth)
{
    if (gAtomLabelDrawer)
        gAtomLabelDrawer(graphics, structure, atom, colour, depth);
}
