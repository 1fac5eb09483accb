#pragma once

// Shaded atom sprites: the per-pixel sphere shader, the dot patterns of clouds (and of the stipple style), and
// the builders that fill an atom sphere's sprite cache for the current plot scale.
#include <cstdint>

#include "model/structure_rec.h"
#include "platform/gdiplus/gdiplus.h"

// One reflectance set of the lighting model (diffuse, ambient, specular, Phong exponent).
struct ReflectanceRec {
    float kD = 0;
    float kA = 0;
    float kS = 0;
    int N = 1;
};

// The light: ambient intensity, point-source intensity and direction in view axes (x right, y up, z towards the
// viewer), used as stored.
struct LightingRec {
    float Ia = 0;
    float Ip = 0;
    float L[3] = {0, 0, 1};
};

// The structure's reflectance set of a kind (atoms, bonds, clouds) and its light.
ReflectanceRec ReflectanceOf(const StructureRec* structure, ReflectanceKind kind);
LightingRec LightingOf(const StructureRec* structure);

// base^n by repeated squaring over the bits of n (n >= 0): the specular power of the lighting model.
float IntegerPower(float base, int n);

// Half the side of a sprite less one: ceil(plotScale x radius), at least 1. The sprite is (2f+1) pixels square
// with the sphere's centre at (f, f).
int SpriteHalfSize(float plotScale, float radius);

// The shade of one point of a sphere of radius r (pixels) at offset (x, y) from its centre (screen y down):
// opaque ARGB.
Gdiplus::ARGB ShadeSpherePoint(
    Gdiplus::ARGB colour, float r, float x, float y, const ReflectanceRec& set, const LightingRec& light);

// Shades the disc of radius r about (cx, cy). With a bitmap the pixels are written into its memory (only those
// within r of the centre on both axes); without one they are drawn one by one into the graphics. With a bitmap
// and no graphics nothing but the bitmap is touched, so discs of different bitmaps may be shaded in parallel.
void ShadeSpherePixels(Gdiplus::ARGB colour, int r, int cx, int cy, const ReflectanceRec& set, const LightingRec& light,
    Gdiplus::Graphics* graphics, Gdiplus::Bitmap* bitmap);

// Random dots, densest at the centre and fading to nothing at the rim (cloud type 1 and atom style 12).
void DrawStippledDisc(
    int cx, int cy, int r, float density, Gdiplus::ARGB colour, Gdiplus::Graphics* graphics, Gdiplus::Bitmap* bitmap);

// Dotted latitude circles about the light, front half only (cloud type 2).
void DrawDotCircleCloud(int cx, int cy, int r, float density, Gdiplus::ARGB colour, const float light[3],
    Gdiplus::Graphics* graphics, Gdiplus::Bitmap* bitmap);

// The stick end's look from the first bond specification that names the sphere's element (blank bonds
// skipped); without one the sphere's own style and the structure's first bond colour.
void GetAtomBondSpecStyle(
    const StructureRec* structure, const AtomSphereRec& sphere, Gdiplus::ARGB* colour, int* style);

// Rebuilds the sphere's atom sprite (offAtom, atomRect, atomRgn) at its displayRadius for drawing into
// `target`. The caller has released the old offAtom. Allocation failures are thrown.
void ShadeAtomSprites(AtomSphereRec& sphere, Gdiplus::ARGB colour, int style, const ReflectanceRec& set,
    Gdiplus::Graphics* target, StructureRec* structure);
// The sphere's own colour and style with the atom reflectance set.
void ShadeAtomSprite(Gdiplus::Graphics* target, StructureRec* structure, AtomSphereRec& sphere);
// A stick end: look from the bond specifications, bond reflectance without highlight; a stick end drawn as
// lines gets displayRadius 0 and no sprite.
void ShadeStickSprite(Gdiplus::Graphics* target, StructureRec* structure, AtomSphereRec& sphere);
// Rebuilds the sphere's cloud sprite (offCloud, offCloud2, cloudRect, cloudRgn).
void ShadeCloudSprite(Gdiplus::Graphics* target, StructureRec* structure, AtomSphereRec& sphere);
