#pragma once

// How the paint in progress draws text: the scale of text sizes, the colour of text halos and whether text is
// antialiased in grey whatever the font smoothing. It lives in a render context (render_context.h), so that the
// bands of a frame, painted side by side, each read their own copy and a text call that changes it for a while
// (rotated text, a measurement label) disturbs no other band.
#include "platform_ui/gdiplus/gdiplus.h"

// The halo colour text outlines start with: white, three quarters opaque.
constexpr Gdiplus::ARGB kDefaultOutlineColor = 0xBFFFFFFF;

struct TextLookRec {
    // Factor applied to text sizes in points when a call asks for scaling (set while printing or exporting).
    float outputScale = 1.0f;
    // ARGB colour of text outlines (kTextOutline) and of the halos of measurement marks.
    Gdiplus::ARGB outlineColor = kDefaultOutlineColor;
    // Set while rotated text is drawn: text then always gets greyscale antialiasing.
    bool forceGreyScaleText = false;
};

// The text look of the render context current on the calling thread.
TextLookRec& CurrentTextLook();

// A length times the output scale of the text look (1 on screen) when `apply` is set, else as it is.
float ApplyOutputScale(bool apply, float length);
