/*
 * Defines the one shared array of brush pointers, zero-initialised.
 */
#include "platform_ui/gdiplus/grey_hatch_brushes.h"

Gdiplus::Brush* g_greyHatchBrushes[kGreyHatchBrushCount] = {};
