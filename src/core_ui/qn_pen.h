#pragma once

#include "core/colour.h"
#include "platform_ui/gdiplus/pen.h"

namespace QNGraphics {

// The program's pen: its width is given for the screen and grows with the resolution being drawn for
// (PlotRes() / ScreenRes()), so lines keep their look in print and in exported pictures. The stroke of a closed
// figure lies inside its outline. A pen that cannot be made keeps the failure in its last status.
class CQNPen : public Gdiplus::Pen {
public:
    // One screen pixel wide.
    explicit CQNPen(const CColor& colour);
    // `width` screen pixels wide when `scale` is set, else exactly `width` wide.
    CQNPen(float width, const CColor& colour, bool scale);
    CQNPen(const CColor& colour, int width);
    virtual ~CQNPen();

    // Keeps the pen's colour and sets its alpha to int(255 × opacity), low 8 bits; a pen without a solid
    // colour becomes black first. Callers pass 0..1; nothing is clamped.
    Gdiplus::Status SetOpacity(float opacity);

    // The width for `pixels` screen pixels at the current resolutions.
    static float ScaledWidth(float pixels);
};

} // namespace QNGraphics
