#pragma once

// How a bond looks: its style and two colours from the custom bonds, the bond specifications or the
// structure's own bond settings, and how finely a cylinder of a given width is sampled.
#include "core/colour.h"
#include "model/structure_rec.h"

// The values of QNTypes::BondStyle.
constexpr int32_t kBondStyleBlank = 0;
constexpr int32_t kBondStyleRendered = 1;
constexpr int32_t kBondStyleLine = 2;
constexpr int32_t kBondStyleRenderedDualBand = 3;
constexpr int32_t kBondStyleDashed = 4;
constexpr int32_t kBondStyleRenderedMultiBand = 5;
constexpr int32_t kBondStyleDotted = 6;
constexpr int32_t kBondStyleTwoPieceLine = 7; // only by substitution
constexpr int32_t kBondStyleEightPieceLine = 8; // only by substitution
constexpr int32_t kBondStylePlainCylinder = 9;
constexpr int32_t kBondStyleDualBandCylinder = 10;
constexpr int32_t kBondStyleMultiBandCylinder = 11;
constexpr int32_t kBondStyleStriated = 12;

// The scratch tables of a cylinder hold this many samples; no count handed out exceeds it.
constexpr int kBondSampleCapacity = 1000;

// The style of the bond between atoms a and b (indices), with its two colours. Styles that take the atoms'
// colours or the contrast colour get them here, and a banded style whose two colours are equal becomes its
// one-colour form.
int GetBondStyleColors(
    const StructureRec* structure, int a, int b, QNGraphics::CColor& colour1, QNGraphics::CColor& colour2);

// Samples across a cylinder `diameter` pixels wide: the fixed table below 9 pixels, the diameter itself from 9
// up (logarithmic while fast rotation is in use), never more than kBondSampleCapacity. Counts below 2 mean the
// bond is drawn as a line.
int BondSegmentCount(int diameter);
