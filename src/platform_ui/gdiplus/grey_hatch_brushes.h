#pragma once

namespace Gdiplus {
class Brush;
}

// The six shared black-and-white brushes that stand in for grey on one-bit output, from white to black:
// 0 solid white, 1 to 4 the 20 %, 40 %, 60 % and 80 % black hatches on white, 5 solid black.
// Made once when the drawing layer starts and read only afterwards; null before that.
constexpr int kGreyHatchBrushCount = 6;
extern Gdiplus::Brush* g_greyHatchBrushes[kGreyHatchBrushCount];
