#include "model/depth_cue_ramp.h"
#include "model/structure_rec.h"
#include "render/depth_cueing.h"

#include <gtest/gtest.h>

namespace {

using QNGraphics::CColor;

// Front fade from 0.75 (plateau) to 0.875 (base, opacity 0.25); back fade from 0.375 (plateau) to 0.125 (base,
// the item's colour weighted 0.4) towards a white background. Binary fractions keep the expected bytes exact.
void Cued(StructureRec& s)
{
    s.display.useDepthCueing = 1;
    s.display.backColor = CColor(0xFFFFFFFFu);
    s.display.depthCue = DepthCueRec{1, 0.25f, 0.875f, 0.75f, 0.375f, 0.125f, 0.4f, 0};
}

} // namespace

TEST(DepthCueing, ColourAndOpacityAcrossTheRamp)
{
    StructureRec s;
    Cued(s);
    const CColor red(0x80FF0000u); // the input's alpha is ignored
    // Back base: 0xFF x 0.4 + 0xFF x 0.6 = 0xFF in red; 0 x 0.4 + 0xFF x 0.6 = 153 in green and blue.
    const uint32_t backFaded = 0xFFFF9999u;
    const struct {
        float depth;
        uint32_t colour;
        float factor;
    } cases[] = {
        {0.5f, 0xFFFF0000u, 1}, {0.375f, 0xFFFF0000u, 1}, // plateau and its lower end
        {0.75f, 0xFFFF0000u, 1}, // upper plateau end
        {0.125f, backFaded, 1}, {0.0f, backFaded, 1}, {-3, backFaded, 1}, // at and behind the base
        {0.25f, 0xFFFF4C4Cu, 1}, // half-way: 127 / 255 of the item's colour, 153 x 128 / 255 in green
        {0.8125f, 0x9FFF0000u, 0.625f}, // half-way through the front fade: 0.25 x 0.5 + 0.5
        {0.9f, 0x3FFF0000u, 0.25f}, {2, 0x3FFF0000u, 0.25f}, // beyond the front base
    };
    for (const auto& c : cases) {
        CColor out;
        float factor = 0;
        ApplyDepthCueing(&s, &out, c.depth, &factor, red);
        EXPECT_EQ(out.GetValue(), c.colour) << c.depth;
        EXPECT_NEAR(factor, c.factor, 1e-6f) << c.depth;
    }

    s.display.useDepthCueing = 0;
    CColor out;
    float factor = 0;
    ApplyDepthCueing(&s, &out, 0.0f, &factor, red);
    EXPECT_EQ(out.GetValue(), 0xFFFF0000u);
    EXPECT_EQ(factor, 1);
    ApplyDepthCueing(&s, nullptr, 0.0f, nullptr, red); // no outputs asked for
}

TEST(DepthCueing, RampIsCorrectedOnACopy)
{
    // An upper base beyond the front: the opacity is re-interpolated at 1 and the base moved there.
    DepthCueRec ramp{0.5f, 0.0f, 1.5f, 0.5f, 0.4f, -0.5f, 0.0f, 0.3f};
    const DepthCueRec fixed = NormaliseDepthCueRamp(ramp);
    EXPECT_EQ(fixed.depthEndUpper, 1);
    EXPECT_EQ(fixed.depthBaseUpper, 1);
    EXPECT_FLOAT_EQ(fixed.depthOpacityUpper, 0.5f); // (1 - 1.5)(1 - 0) / (0.5 - 1.5)
    EXPECT_EQ(fixed.depthBaseLower, 0);
    EXPECT_FLOAT_EQ(fixed.depthOpacityLower, 5.0f / 9.0f); // -0.5 (1 - 0) / (-0.5 - 0.4)
    EXPECT_EQ(fixed.depthEndLower, 0);
    EXPECT_EQ(ramp.depthBaseUpper, 1.5f);

    // Positions that rise towards the back are pulled down in order.
    const DepthCueRec tangled = NormaliseDepthCueRamp(DepthCueRec{1, 2, 0.5f, 0.7f, 0.9f, 0.2f, -1, 0});
    EXPECT_EQ(tangled.depthOpacityUpper, 1);
    EXPECT_EQ(tangled.depthOpacityLower, 0);
    EXPECT_EQ(tangled.depthPlateauUpper, 0.5f);
    EXPECT_EQ(tangled.depthPlateauLower, 0.5f);
    EXPECT_EQ(tangled.depthBaseLower, 0.2f);
}
