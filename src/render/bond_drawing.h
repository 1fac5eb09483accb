#pragma once

// Bonds between atoms: lines (plain, dashed, dotted or in coloured pieces), flat cylinders (plain, banded or
// striated) and rendered cylinders shaded band by band. A cylinder is built in view space from its two ends, the
// radii of the atoms that hide them and its own radius, and is sampled into the scratch tables of the current
// render context (kBondSampleCapacity entries): drawing a bond allocates nothing but drawing objects, and one
// thread draws one bond at a time.
#include "core/colour.h"
#include "core/vector3.h"
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/graphics.h"

// The bond between atoms a and b (a the nearer one) in its style: clip radii and bond radius in Angstrom,
// depth the bond's normalised depth for depth cueing. Drawn into the current paint (the render state's size).
void DrawBond(Gdiplus::Graphics* graphics, const StructureRec* structure, int a, int b, float clipA, float clipB,
    float bondRadius, float depth);

// A cylinder from view point p1 (the nearer end, whose cap is drawn when `openEnd`) to p2, in a target of the
// given size. Styles 9 to 12 are flat; the others are shaded. Too thin a cylinder is drawn as a line.
void DrawCylinderBond(Gdiplus::Graphics* graphics, const StructureRec* structure, const Vector3& p1, const Vector3& p2,
    float clip1, float clip2, float radius, float depth, int width, int height, QNGraphics::CColor colour1,
    QNGraphics::CColor colour2, int style, bool openEnd);

// A line between two view points, each end pulled in by its clip radius: style 2 plain, 4 dashed, 6 dotted, 7 in
// two and 8 in eight pieces of alternating colour. Ends that meet on one pixel give that pixel.
void DrawLineBond(Gdiplus::Graphics* graphics, const StructureRec* structure, const Vector3& p1, const Vector3& p2,
    float clip1, float clip2, float depth, int width, int height, QNGraphics::CColor colour1,
    QNGraphics::CColor colour2, int style);

// The bond between atoms a and b as a line for the wire frame: cylinder styles become their line forms, the
// striated style a plain line in the contrast colour, and "Blank" draws nothing.
void DrawWireframeBond(
    Gdiplus::Graphics* graphics, const StructureRec* structure, int a, int b, float clipA, float clipB, float depth);
