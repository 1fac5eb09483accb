#pragma once

// Conversions of the settings of older preference sets into the current keys.
#include "core/colour.h"

#include <cstdint>

// The gradient code of old sets as the current style, angle and scale: 1 and 2 a style-5 gradient at 0 degrees,
// 3 and 4 a style-8 gradient at 45 degrees, each at scale 1; 2 and 3 also exchange the colours. Other codes
// change nothing.
void ConvertLegacyGradientStyle(int32_t legacyCode, QNGraphics::CColor& start, QNGraphics::CColor& stop, int32_t& style,
    float& angle, float& scale);

// Old sets kept the overview's tab as 0, 1 or 2; the current key holds the tab's id, or 0xFFFFFFFF for none.
uint32_t ConvertLegacyCacheTab(int32_t legacyTab);

// Old sets kept the model font size as a whole number, 0 or less meaning "not set" (8 points).
float ConvertLegacyFontSize(int16_t legacySize);
