#pragma once

// The rings of the ellipsoid mesh being drawn, all in one block: ring r starts at start[r] and has count[r]
// points. Its arrays keep their capacity from one ellipsoid to the next; it belongs to a render context, so that
// each thread that paints has its own.
#include <vector>

#include "core/vector3.h"
#include "platform/gdiplus/gdiplus_types.h"

struct EllipsoidScratch {
    std::vector<Vector3> points;
    std::vector<int> start;
    std::vector<int> count;
    // The points projected to the picture.
    std::vector<Gdiplus::PointF> projected;
};
