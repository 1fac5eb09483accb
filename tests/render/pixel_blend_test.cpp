// Source-over onto an opaque pixel weighs each channel apart, in whole numbers rounded as the painter rounds them:
// every colour channel and alpha over every destination channel, each channel differing from the others so that
// one spilling into its neighbour shows.
#include <gtest/gtest.h>

#include <cstdint>

#include "render/pixel_blend.h"

namespace {

TEST(PixelBlend, OverAnOpaquePixelEachChannelIsWeighedAndRoundedApart)
{
    auto channels
        = [](uint32_t alpha, uint32_t v) { return alpha << 24 | v << 16 | ((v * 7 + 3) & 0xFF) << 8 | (255 - v); };
    int wrong = 0;
    for (uint32_t a = 0; a <= 255; ++a)
        for (uint32_t s = 0; s <= 255; ++s)
            for (uint32_t d = 0; d <= 255; ++d) {
                const uint32_t colour = channels(a, s), destination = channels(255, d);
                uint32_t expected = 0xFF000000u;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const uint32_t sc = (colour >> shift) & 0xFF, dc = (destination >> shift) & 0xFF;
                    expected |= ((sc * a + dc * (255 - a) + 127) / 255) << shift;
                }
                if (a == 0)
                    expected = destination;
                const uint32_t blended = BlendPixel(destination, colour);
                if (blended != expected && ++wrong <= 5)
                    ADD_FAILURE() << std::hex << colour << " over " << destination << ": " << blended << ", not "
                                  << expected;
            }
    EXPECT_EQ(wrong, 0);
}

} // namespace
