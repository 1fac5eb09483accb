#pragma once

// Atoms drawn in their atom style with vector primitives: straight into the picture, or into a sphere's sprite
// for the styles that the sprite shader does not shade itself.
#include "model/structure_rec.h"
#include "platform/gdiplus/gdiplus.h"
#include "render/sphere_shading.h"

struct AtomStyleArgs {
    StructureRec* structure = nullptr;
    Gdiplus::ARGB colour = 0; // depth-cued already when drawn into the picture
    int style = 0; // QNTypes::AtomStyle
    float radius = 0; // Angstrom (the sphere's displayRadius)
    float z = 0; // view depth, for perspective
    Gdiplus::Point centre; // pixels
    bool selected = false;
    const Gdiplus::Region* clip = nullptr; // the atom's visible part, or none
};

// One atom in its style; `target` is the sprite bitmap when drawing into one (the stipple writes into it).
void DrawAtomStyled(Gdiplus::Bitmap* target, Gdiplus::Graphics* graphics, const AtomStyleArgs& args);

// Each of red, green and blue taken to c/2 + 0.5, alpha kept: the pastel of a colour.
Gdiplus::ARGB PastelOf(Gdiplus::ARGB colour);

// The rim width of the styles in pixels of the current target: one screen pixel.
float StyleRimWidth();

// The disc inscribed in `rect` in the rim colour with the disc of the rectangle deflated by the rim width in
// the fill colour; a disc too small for a rim (inner width below 3) is filled with the fill colour alone. With
// `outerDisc` the outer disc region is handed to the caller.
void FillRimmedDisc(Gdiplus::ARGB fill, Gdiplus::ARGB rim, Gdiplus::Region** outerDisc, Gdiplus::Graphics* graphics,
    const Gdiplus::Rect& rect, float rimWidth);
void DrawBlackRimDisc(Gdiplus::ARGB fill, Gdiplus::Graphics* graphics, const Gdiplus::Rect& rect);
void DrawContrastRimDisc(
    Gdiplus::Graphics* graphics, Gdiplus::ARGB atom, Gdiplus::ARGB contrast, const Gdiplus::Rect& rect);
// A globe: rimmed disc with a meridian and an equator arc in the rim colour.
void DrawGlobeDisc(Gdiplus::Graphics* graphics, Gdiplus::ARGB rim, Gdiplus::ARGB fill, const Gdiplus::Rect& rect);
// Pastel disc with an atom-colour rim and 45 degree hatching (directions 1 or 2), kept inside the disc and inside
// the caller's clip.
void DrawHatchedDisc(
    Gdiplus::Graphics* graphics, Gdiplus::ARGB atom, Gdiplus::ARGB pastel, const Gdiplus::Rect& rect, int directions);
void DrawDashedRimDisc(
    Gdiplus::Graphics* graphics, Gdiplus::ARGB pastel, const Gdiplus::Rect& rect, Gdiplus::ARGB atom);
void DrawHighlightDisc(Gdiplus::Graphics* graphics, Gdiplus::ARGB atom, Gdiplus::ARGB contrast,
    const Gdiplus::Rect& rect, const float light[3]);
// A white spot about the shine point (the light, or up and to the left) on a sphere of the rectangle's size.
void FillShineSpot(Gdiplus::Graphics* graphics, const Gdiplus::Rect& rect, const float light[3]);

// Left half in the first colour, right half in the second: style 15 shaded (vector: banded; otherwise per
// pixel), style 10 flat with a contrast rim.
void DrawHalvedSphere(StructureRec* structure, Gdiplus::Graphics* graphics, Gdiplus::ARGB first, Gdiplus::ARGB second,
    const Gdiplus::Rect& rect, int style, bool vector, const Gdiplus::Region* extraClip);

struct QuarteredSphereArgs {
    Gdiplus::ARGB first = 0;
    Gdiplus::ARGB second = 0;
    Gdiplus::Rect rect;
    int style = 19; // 19 shaded, 20 flat
    bool vector = false;
    const Gdiplus::Region* extraClip = nullptr;
};
// Top-left and bottom-right quarters in the first colour, the other two in the second.
void DrawQuarteredSphere(const QuarteredSphereArgs& args, Gdiplus::Graphics* graphics, StructureRec* structure);

// The vector shaded sphere: an ambient disc and nested bands about the light, each in the shade of one of its
// points.
void DrawBandedSphere(Gdiplus::Graphics* graphics, Gdiplus::ARGB colour, int r, const Gdiplus::Point& centre,
    const ReflectanceRec& set, const LightingRec& light);
