#pragma once

// The marker discs that the mouse tools and the selection highlight draw over atoms.
#include "platform_ui/gdiplus/gdiplus.h"

#include <QString>

struct StructureRec;

// A marker over an atom: with `halfSize` below 1 the size of the atom's sprite (shrunk with depth under
// perspective), else a square of side 2 x `halfSize`, centred on the atom's pixel; filled, and with the
// element symbol of the site's first occupant when `showElement` is set.
void DrawAtomMarker(Gdiplus::Graphics* graphics, const StructureRec* structure, int atom, int halfSize,
    Gdiplus::ARGB outline, Gdiplus::ARGB fill, bool showElement, Gdiplus::ARGB textColour);

// The disc itself. A rectangle narrower than 3 pixels becomes a plain opaque rectangle in the outline colour.
// Otherwise an optional translucent fill, an optional ring in the outline colour with a soft halo, and the text
// centred when the rectangle is more than 9 points high.
void DrawMarkerDisc(const Gdiplus::Rect& rect, Gdiplus::Graphics* graphics, Gdiplus::ARGB outline, bool fill,
    Gdiplus::ARGB fillColour, bool text, Gdiplus::ARGB textColour, const QString& label, bool halo);
