#pragma once

// One atom put on the picture from its sphere's sprite (placed, scaled with perspective, clipped to its disc or
// to its visible part, faded with depth), its cloud in the overlay pass, and the selection marks.
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/gdiplus.h"

class CVisibleDisc;

// `depth` is the atom's normalised depth (the value depth cueing takes); `clip` the atom's visible part or
// null (owned by the caller).
void DrawAtomSprite(
    Gdiplus::Graphics* graphics, StructureRec* structure, float depth, int atom, const CVisibleDisc* clip);
void DrawCloudSprite(
    int atom, const Gdiplus::Region* clip, Gdiplus::Graphics* graphics, StructureRec* structure, float depth);

// The radius (Angstrom) an atom is drawn at in the structure's model; labels are placed by it.
float AtomDrawRadius(const StructureRec* structure, int atom);

// A haloed ring around the rectangle: red on a yellowish atom, yellow on any other.
void DrawSelectionMark(Gdiplus::Graphics* graphics, const Gdiplus::Rect& rect, Gdiplus::ARGB atomColour);
// A band along the inside of the region's outline, most opaque at the outline, in the mark colour.
void DrawSelectionRim(Gdiplus::Graphics* graphics, const Gdiplus::Region* region, Gdiplus::ARGB atomColour);
