#pragma once

#include "platform/system/win_types.h"

// The system colour `colorId` (SystemColourIndex) as a COLORREF, taken from the application's palette (the
// desktop theme is the palette). An unknown index gives the window colour.
COLORREF PaletteSysColor(int colorId);
