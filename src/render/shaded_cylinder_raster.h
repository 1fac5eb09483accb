#pragma once

// A shaded cylinder bond written straight into the bitmap in one pass: every pixel of its footprint is visited
// once and takes its shade from how far across the bond it lies, through the bond's shading profile, rather than
// from a stack of nested strips painted one over the other. The far end of each length band is cut by the end
// ellipse worked out per pixel, with no clip polygon.
#include <cstdint>
#include <vector>

#include "platform/gdiplus/gdiplus_types.h"

class CSpanFiller;

// One strip of the shading profile: its middle and half width across the bond (pixels from the bond's axis) and
// its colour; later strips lie over earlier ones.
struct CylinderStripRec {
    float centre = 0;
    float halfWidth = 0;
    uint32_t colour = 0;
};

// A cylinder seen without perspective, in pixels of the target (world coordinates of the graphics).
struct ShadedCylinderRec {
    Gdiplus::PointF endCentre; // the middle of the far end's cross-section
    Gdiplus::PointF along; // unit direction from the far end towards the near end
    Gdiplus::PointF across; // unit direction across the bond, in which the profile's positions count
    float length = 0; // from the far end's cross-section to the near end's
    float endRadius = 0; // half the cylinder's width
    int lengthBands = 1; // bands along the bond, the first at the far end
    // Each band's far end is cut to the end ellipse, given as points (across, along) from one side to the other,
    // along counted from the far end's middle towards the near end; without them a band's far end is flat.
    const Gdiplus::PointF* endCurve = nullptr;
    int endCurveCount = 0;
    int firstHalf = 0; // the profile of the first band; the bands alternate
    const CylinderStripRec* strips[2] = {nullptr, nullptr};
    int stripCounts[2] = {0, 0};
};

// The profile of each half and the end ellipse as tables a fraction of a pixel apart across the bond, kept between
// bonds for their capacity. A block's bonds mostly share their look: each half's table is kept with what it was
// worked out from, and the next bond whose half has the same strips, extent and edge rule takes it as it is.
struct CylinderProfileScratch {
    struct ProfileKeyRec {
        std::vector<CylinderStripRec> strips;
        double reach = -1;
        double tie = 0;
        bool antialias = false;
        int filledFrom = 0, filledTo = -1; // the entries worked out; the rest are left from earlier bonds
    };
    // A strip as the shading reads it at every position of a table: its extent and its colour's parts, worked out
    // once per table rather than once per position.
    struct StripEdgesRec {
        double centre, halfWidth, lo, hi;
        double alpha, r, g, b; // the colour's alpha (0..255) and channels
        uint32_t colour;
    };
    // A row of the footprint: the pixel columns [from, to) it is walked over, and the along and across positions
    // (from the far end's middle) of the row's point at the bitmap's left edge, whence each pixel's follow.
    struct RowSpanRec {
        double along0, across0;
        int from, to;
    };
    std::vector<uint32_t> shades[2];
    std::vector<StripEdgesRec> edges;
    ProfileKeyRec madeFrom[2];
    std::vector<RowSpanRec> rowSpans;
    std::vector<float> endCut; // where the end ellipse lies along the bond, at the same positions across
};

// Writes the cylinder through the filler's clip; nothing when the filler is not ready.
void FillShadedCylinder(CSpanFiller& filler, const ShadedCylinderRec& cylinder, CylinderProfileScratch& scratch);
