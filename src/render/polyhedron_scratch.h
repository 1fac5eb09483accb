#pragma once

// The state of the polyhedron being drawn: which one it is, how its faces lie in the view, its lighting, and the
// corners of the face being filled. Its arrays keep their capacity from one polyhedron to the next; it belongs to
// a render context, so that each thread that paints has its own.
#include <vector>

#include "platform/gdiplus/gdiplus_types.h"
#include "render/polyhedron_drawing.h"

struct PolyhedronScratch {
    // Lighting of the polyhedron: the centre sphere's colour under the polyhedron reflectance set.
    struct Light {
        float ambient[3] = {};
        float diffuse[3] = {};
        int exponent = 0;
        float cutoff = 0;
        float coefficient = 0;
    };

    const PolyhedronRec* polyhedron = nullptr;
    PolyhedronViewRec view;
    Light light;
    std::vector<Gdiplus::PointF> faceCorners;
};
