#pragma once

// The lighting of bond cylinders, vector shafts and arrowheads: the bond entry of the structure's reflectance
// set under its light.
#include "core/colour.h"
#include "core/vector3.h"
#include "model/structure_rec.h"

// The colour of a surface point with unit normal `normal` on an object sampled `samples` times across (two or
// fewer samples are too few to shade: the colour comes back unchanged). The result is opaque. A Phong exponent
// of 0 means a surface without specular highlight.
QNGraphics::CColor ShadeBondPoint(
    const StructureRec* structure, const Vector3& normal, int samples, QNGraphics::CColor colour);
