/*
 * Settles a bond's look in layers: the structure's settings come first, a custom bond for the pair
 * replaces them, and only without one are the bond specifications searched by element pair and
 * length. Colour substitution follows, and the change to one-colour styles comes last because it
 * compares the final colours. Sample counts are worked out separately, from the width in pixels.
 */
#include "render/bond_style.h"

#include "model/custom_bonds.h"
#include "render/model_access.h"
#include "render/render_state.h"

#include <algorithm>
#include <cmath>

using QNGraphics::CColor;

int GetBondStyleColors(const StructureRec* structure, int a, int b, CColor& colour1, CColor& colour2)
{
    // Bad input gives Blank and leaves both colours as the caller had them, so the style has to be
    // looked at before the colours are used.
    if (!structure || !structure->atoms || a < 0 || b < 0 || a >= structure->numAtoms || b >= structure->numAtoms)
        return kBondStyleBlank;
    const AtomRec& atomA = structure->atoms[a];
    const AtomRec& atomB = structure->atoms[b];
    const DisplaySettingsRec& display = structure->display;

    int style = display.bondStyle;
    colour1 = display.bondColor1;
    colour2 = display.bondColor2;
    int custom = -1;
    const bool found = FindCustomBond(structure, a, b, custom);
    if (found) {
        const CustomBondRec& bond = structure->customBonds[custom];
        style = bond.style;
        colour1 = bond.color1;
        colour2 = bond.color2;
    }
    if (!found && structure->numBondSpecs > 0) {
        const QNTypes::CQNElement ea = AtomElementOf(structure, a);
        const QNTypes::CQNElement eb = AtomElementOf(structure, b);
        const Vector3 d(atomA.view[0] - atomB.view[0], atomA.view[1] - atomB.view[1], atomA.view[2] - atomB.view[2]);
        const float distance = d.Length();
        const int count = std::min(structure->numBondSpecs, StructureRec::kMaxBondSpecs);
        for (int i = 0; i < count; ++i) {
            const BondSpecRec& spec = structure->bondSpecs[i];
            const bool pair
                = (spec.elementFrom == ea && spec.elementTo == eb) || (spec.elementFrom == eb && spec.elementTo == ea);
            // Both limits count as inside and the first match wins, so the order of the
            // specifications decides where their ranges overlap.
            if (pair && spec.Bmin <= distance && distance <= spec.Bmax) {
                style = spec.style;
                colour1 = spec.color1;
                colour2 = spec.color2;
                break;
            }
        }
    }

    if (style == kBondStyleRenderedDualBand || style == kBondStyleTwoPieceLine || style == kBondStyleDualBandCylinder) {
        colour1 = SphereColourOf(structure, atomA);
        colour2 = SphereColourOf(structure, atomB);
    } else if (style == kBondStyleStriated) {
        colour1 = colour2 = display.contrastColor;
    }
    // With equal colours the bands could not be told apart: style 3 becomes 1, 7 becomes 2 and 10
    // becomes 9.
    if (colour1 == colour2) {
        switch (style) {
        case kBondStyleRenderedDualBand:
        case kBondStyleRenderedMultiBand:
            style = kBondStyleRendered;
            break;
        case kBondStyleTwoPieceLine:
        case kBondStyleEightPieceLine:
            style = kBondStyleLine;
            break;
        case kBondStyleDualBandCylinder:
        case kBondStyleMultiBandCylinder:
            style = kBondStylePlainCylinder;
            break;
        default:
            break;
        }
    }
    return style;
}

int BondSegmentCount(int diameter)
{
    static constexpr int kSmall[9] = {0, 1, 2, 3, 5, 5, 5, 7, 7};
    // Zero and negative widths come back unchanged, which also keeps them from indexing the table
    // below.
    if (diameter <= 0)
        return diameter;
    if (diameter < 9)
        return kSmall[diameter];
    if (CurrentRenderState().fastRotationInUse) {
        // For 100 pixels log2 is about 6.64, rounded up to 7, plus 4: 11 samples instead of 100.
        const int count = static_cast<int>(std::ceil(std::log2(static_cast<double>(diameter)))) + 4;
        return std::clamp(count, 1, kBondSampleCapacity);
    }
    // A cylinder wider than the scratch tables (zoomed in, or printed at high resolution) is sampled no finer
    // than they allow.
    return std::min(diameter, kBondSampleCapacity);
}
