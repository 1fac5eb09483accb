#pragma once

// The tables one cylinder bond is built in: its cross-sections, the edges its bands run between, the shade of
// every sample and the outlines handed to the filler. Every cylinder overwrites them and nothing reads them after
// it is drawn; they belong to a render context, so that each thread that paints has its own.
#include "core/colour.h"
#include "core/vector3.h"
#include "platform/gdiplus/gdiplus_types.h"
#include "render/bond_style.h"
#include "render/shaded_cylinder_raster.h"

// One sample of a cylinder cross-section: view coordinates (Angstrom) and its pixel in the target.
struct BondSampleRec {
    float x = 0, y = 0, z = 0;
    float sx = 0, sy = 0;

    Vector3 View() const { return {x, y, z}; }
    Gdiplus::PointF Pixel() const { return {sx, sy}; }
};

// The shaded colour of a sample in each of the bond's two colours, with its luminance.
struct BondSampleColourRec {
    QNGraphics::CColor colour[2] = {QNGraphics::CColor(0xFF000000u), QNGraphics::CColor(0xFF000000u)};
    int luminance[2] = {};
};

struct BondCylinderScratch {
    BondSampleRec startSection[kBondSampleCapacity];
    BondSampleRec startMirror[kBondSampleCapacity];
    BondSampleRec endSection[kBondSampleCapacity];
    Gdiplus::PointF startEdge[kBondSampleCapacity];
    Gdiplus::PointF endEdge[kBondSampleCapacity];
    BondSampleColourRec sampleColours[kBondSampleCapacity];
    Vector3 startCentre;
    float tilt = 0; // towards the viewer along the bond, per unit of its length
    // The shading profile of each colour half, as the bands' strips are painted, and its table.
    CylinderStripRec strips[2][kBondSampleCapacity];
    CylinderProfileScratch profile;
    QNGraphics::CColor capColour{0xFF000000u};
    Gdiplus::PointF clipQuad[4];
    // Outlines of flat cylinders and caps: two runs of samples and a closing point.
    Gdiplus::PointF outline[2 * kBondSampleCapacity + 2];
};
