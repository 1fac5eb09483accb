#pragma once

// Minimal forms of two drawing helpers that another branch builds in full (depth cueing and the marker disc).
// Only what the sprite drawer needs of them; removed when those land, with `pending::` dropped at the callers.
#include <QString>

#include "model/structure_rec.h"
#include "platform/gdiplus/gdiplus.h"

namespace pending {

// The colour to draw with at normalised depth d and the opacity factor of the front ramp.
void ApplyDepthCueing(
    const StructureRec* structure, Gdiplus::ARGB* colourOut, float d, float* opacityOut, Gdiplus::ARGB colourIn);

// A marker disc over a rectangle: outline ring, optional translucent fill and halo; no text.
void DrawMarkerDisc(const Gdiplus::Rect& rect, Gdiplus::Graphics* graphics, Gdiplus::ARGB outline, bool fill,
    Gdiplus::ARGB fillColour, bool text, Gdiplus::ARGB textColour, const QString& label, bool halo);

} // namespace pending
