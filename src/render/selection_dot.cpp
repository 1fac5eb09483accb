/*
 * Marks one atom at its stored pixel position. A null argument or an index out of range, such as
 * -1, draws nothing.
 */
#include "render/selection_dot.h"

#include "platform_ui/gdiplus/brush.h"

void DrawSelectionDot(Gdiplus::Graphics* graphics, const StructureRec* structure, int atom)
{
    if (!graphics || !structure || !structure->atoms || atom < 0 || atom >= structure->numAtoms)
        return;
    const AtomRec& a = structure->atoms[atom];
    Gdiplus::SolidBrush yellow(Gdiplus::Color(0xFFFFFF00u));
    graphics->FillEllipse(&yellow, Gdiplus::Rect(a.pixelX - 3, a.pixelY - 3, 6, 6));
}
