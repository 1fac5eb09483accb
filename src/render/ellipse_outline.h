#pragma once

// The polygon of an ellipse on the picture, as the thermal-ellipsoid outline fills and strokes it. An ellipse
// that lies in the visible area gets about two points per pixel of its largest semi-axis; one that reaches out
// of it (an ellipsoid far larger than the picture) is followed finely only where it crosses the visible area and
// is cut to that area, so its point count is bounded by the pixels it can cover there, whatever its size.
#include <vector>

#include "platform_ui/gdiplus/gdiplus.h"

struct ScreenEllipse {
    Gdiplus::PointF centre;
    float a = 0; // semi-axis along the direction theta
    float b = 0; // semi-axis across it
    float theta = 0; // radians, turning x towards y of the picture
};

// The outline, starting at the end of the first semi-axis; empty for an ellipse without size or position, or
// when `visible` is empty. Points of a cut outline lie within `visible` grown by `margin` on each side.
std::vector<Gdiplus::PointF> EllipseOutline(const ScreenEllipse& ellipse, const Gdiplus::RectF& visible, float margin);
