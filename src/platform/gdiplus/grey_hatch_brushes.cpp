/*
 * Defines the shared brush table, whose entries all start null.
 */
#include "platform/gdiplus/grey_hatch_brushes.h"

Gdiplus::Brush* g_greyHatchBrushes[kGreyHatchBrushCount] = {};
