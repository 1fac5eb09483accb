#pragma once

// Which atom types need a sprite in the current model, at which drawn radius and of which kind; and the clip
// regions that give intersecting space-filling spheres and clouds their true intersection outline.
#include "model/model_style.h"
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/gdiplus.h"

#include <memory>

class CVisibleDisc;

// Shades the sprites of the structure's model (and clouds with `overlaySurface`) and records the smallest drawn
// radius of the paint. False when clouds were wanted and none could be made. When shading fails the sphere
// caches are dropped, the structure's model becomes the wire frame, "Unable to draw atoms." is reported for
// each failure, and the rest of this paint is drawn as a wire frame too (PaintedModel).
bool PrepareAtomSprites(Gdiplus::Graphics* graphics, StructureRec* structure);

// Style preparers: the number of atom types shaded, 0 after a failure.
int PrepareBallAndStickSprites(Gdiplus::Graphics* graphics, StructureRec* structure);
int PreparePolyhedralSprites(Gdiplus::Graphics* graphics, StructureRec* structure);
int PrepareStickSprites(Gdiplus::Graphics* graphics, StructureRec* structure);
// Drawn radii of the thermal-ellipsoid model from the ellipsoids' axes; the number of sites measured.
int PrepareEllipsoidRadii(StructureRec* structure);
// True when at least one cloud sprite was made.
bool PrepareCloudSprites(Gdiplus::Graphics* graphics, StructureRec* structure);

// The failure path: caches freed, this paint in wire frame, the user told once.
void AbandonAtomSprites(StructureRec* structure);

// The model code the current paint draws: the wire frame after atoms could not be shaded, else the structure's.
ModelStyle PaintedModel(const StructureRec* structure);

// The shading entry points the preparers call (ShadeAtomSprite, ShadeStickSprite, ShadeCloudSprite unless
// replaced; tests put in ones that fail, for the paints of the render context current on the calling thread).
// Null restores them.
struct SpriteShadersRec {
    void (*atom)(Gdiplus::Graphics*, StructureRec*, AtomSphereRec&);
    void (*stick)(Gdiplus::Graphics*, StructureRec*, AtomSphereRec&);
    void (*cloud)(Gdiplus::Graphics*, StructureRec*, AtomSphereRec&);
};
void SetSpriteShaders(const SpriteShadersRec* shaders);

// How much perspective shrinks what lies at view depth z (1 at the front reference, and without perspective).
float PerspectiveFactor(const StructureRec* structure, float z);

// A new region covering the atom's projected disc at `factor` times its type's radius: the disc of whole pixels
// in an odd square of side 2 max(1, ceil(r)) + 1 about its pixel (a 3 x 3 square when that small), the same
// disc as the sprite of that radius. Null when the atom has no type.
std::unique_ptr<Gdiplus::Region> AtomDiscRegion(const StructureRec* structure, int atom, float factor);

// Removes from `region` (atom a's disc) the pixels where sphere b lies in front of sphere a; empties it when a
// lies wholly inside b. Coincident centres (closer than 0.01 Angstrom) leave it alone.
void SphereIntersectionClip(
    const StructureRec* structure, int a, float factor, int b, int width, int height, Gdiplus::Region* region);

// Makes `visible` the part of a space-filling atom's disc that its bonded neighbours leave showing; false, with
// `visible` untouched, when no bonded neighbour can hide any of it (the whole disc shows).
bool BuildSpaceFillingClip(const StructureRec* structure, int atom, float factor, CVisibleDisc& visible);
// The visible part of an atom's cloud (null when no cloud comes near); the caller owns the region. It reads the
// z-sort list in its sorted order.
void BuildCloudClip(
    Gdiplus::Graphics* graphics, const StructureRec* structure, int atom, Gdiplus::Region** out, float factor);
