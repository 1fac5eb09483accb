#pragma once

// How a bond looks: its style and two colours from the custom bonds, the bond specifications or the
// structure's own bond settings, and how finely a cylinder of a given width is sampled.
#include "core/colour.h"
#include "model/structure_rec.h"

// QNTypes::BondStyle.
enum BondStyle : int32_t {
    kBondBlank = 0,
    kBondRenderedCylinder = 1,
    kBondLine = 2,
    kBondRenderedDualBand = 3,
    kBondDashedLine = 4,
    kBondRenderedMultiBand = 5,
    kBondDottedLine = 6,
    kBondTwoPieceLine = 7, // only by substitution
    kBondEightPieceLine = 8, // only by substitution
    kBondPlainCylinder = 9,
    kBondDualBandCylinder = 10,
    kBondMultiBandCylinder = 11,
    kBondStriatedCylinder = 12,
};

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
