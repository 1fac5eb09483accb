#pragma once

// Solid and dotted lines in the renderer's screen quality, and turning a transform about a point.
#include "platform_ui/gdiplus/gdiplus.h"

// A line of whole pixels from `start` to `end`, `width` in world units, smoothed by the screen-quality rule;
// the graphics' smoothing and compositing come back as they were.
void DrawSolidLine(const Gdiplus::Point& end, Gdiplus::ARGB colour, float width, Gdiplus::Graphics* graphics,
    const Gdiplus::Point& start);
// The same dotted, with round dots.
void DrawDashedLine(const Gdiplus::Point& end, Gdiplus::ARGB colour, float width, Gdiplus::Graphics* graphics,
    const Gdiplus::Point& start);

// Prepends a turn by `degrees` about `centre`: translate(centre), rotate, translate(-centre).
inline void RotateMatrixAbout(Gdiplus::Matrix* matrix, float degrees, const Gdiplus::PointF& centre)
{
    if (matrix)
        matrix->RotateAt(degrees, centre, Gdiplus::MatrixOrderPrepend);
}
