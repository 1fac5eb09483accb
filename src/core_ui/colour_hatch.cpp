// The grey hatch brushes of CColor: the rest of the class is pure colour arithmetic in core, these hand out
// drawing brushes.
#include "core/colour.h"

#include "platform_ui/gdiplus/grey_hatch_brushes.h"

namespace QNGraphics {

int CColor::GetGreyHatchIndex() const
{
    // 59999 rather than 60000 keeps white in the last bucket.
    const int k = GetLuminanceByte() * 59999 / 25500 / 100;
    return kGreyHatchBrushCount - 1 - k;
}

Gdiplus::Brush* CColor::GetGreyHatchBrush() const
{
    return g_greyHatchBrushes[GetGreyHatchIndex()];
}

} // namespace QNGraphics
