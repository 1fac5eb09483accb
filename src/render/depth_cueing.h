#pragma once

// Depth cueing: items fade with their depth. Towards the back their colour blends into the background colour;
// towards the front they become transparent. Between the two plateau ends nothing changes.
#include "core/colour.h"

struct StructureRec;

// The colour to draw an item of colour `in` with at normalised depth `depth` (1 front, 0 one maximum dimension
// behind), opaque unless the front fade makes it translucent, and the opacity factor that sprite drawing
// applies instead of the alpha. The input's alpha is ignored. Without depth cueing the colour comes back opaque
// with factor 1. Either output may be null.
void ApplyDepthCueing(
    const StructureRec* structure, QNGraphics::CColor* out, float depth, float* opacityFactor, QNGraphics::CColor in);

// The same for callers that hold plain ARGB words (the drawing layer's colours).
void ApplyDepthCueing(const StructureRec* structure, uint32_t* out, float depth, float* opacityFactor, uint32_t in);
