#pragma once

// The system colours an owner-drawn control paints with, as the colours a test expects to find in its pixels.
#include "core/colour.h"
#include "core/system_colours.h"

#include <QColor>

namespace testsupport {

inline QColor SysColour(int index)
{
    const COLORREF c = GetThemeSysColor(nullptr, index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The system colour made lighter (percent > 0) or darker (percent < 0), its saturation scaled when that is
// negative.
inline QColor AdjustedSysColour(int index, int lightnessPercent, int saturationPercent = 100)
{
    const COLORREF c = AdjustColorLightSat(GetThemeSysColor(nullptr, index), lightnessPercent, saturationPercent);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace testsupport
