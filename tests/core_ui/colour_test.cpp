/*
 * Pins down the arithmetic of the packed 8-bit ARGB colour: float-to-byte packing, blending,
 * darkening, conversion to and from hue, lightness and saturation, ordering and the choice of a
 * grey hatch brush. Expected bytes are written out because the conversions truncate instead of
 * rounding, so 0.5 becomes 127 and not 128. The HLS tests build on each other: known colours in
 * each direction, then a round trip over a grid, then the COLORREF adjustment that works in the
 * same space. The tests are independent, but the hatch test swaps global brush slots and has to
 * put them back before it ends.
 */
#include "core/colour.h"
#include "platform_ui/gdiplus/brush.h"
#include "platform_ui/gdiplus/grey_hatch_brushes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

using QNGraphics::CColor;

namespace {

// Takes ints so that the tests can pass loop counters and literals without casts. The casts to
// uint8_t wrap modulo 256, so an argument outside 0 to 255 is not clamped: 256 would become 0.
CColor Argb(int a, int r, int g, int b)
{
    return CColor::FromARGB(uint8_t(a), uint8_t(r), uint8_t(g), uint8_t(b));
}

} // namespace

// The float arguments after the target run alpha, red, green, blue. Each is limited to 0..1,
// multiplied by 255 and truncated: 0.5 gives 127.5 and so 127.
TEST(Colour, PackTruncatesAndClamps)
{
    CColor c;
    PackColor(c, 1.0f, 1.0f, 0.5f, 0.0f);
    EXPECT_EQ(c, Argb(255, 255, 127, 0));
    PackColor(c, 1.2f, -0.1f, 1.0f, 1.0f);
    EXPECT_EQ(c, Argb(255, 0, 255, 255));
    // Converting a float beyond the integer's range, or NaN, to an integer is undefined in C++, so
    // the limits have to apply before the cast. NaN ends up as 0, and 0.999 * 255 = 254.7 becomes
    // 254.
    PackColor(c, 1e30f, -1e30f, NAN, 0.999f);
    EXPECT_EQ(c, Argb(255, 0, 0, 254));

    CColor keepAlpha = Argb(0x40, 1, 2, 3);
    // SetColorRGBf leaves the alpha byte alone, while the three channels follow the same rule: 0.2
    // gives 51, 2.0 is cut to 255 and -3.0 to 0.
    SetColorRGBf(keepAlpha, 0.2f, 2.0f, -3.0f);
    EXPECT_EQ(keepAlpha, Argb(0x40, 51, 255, 0));
}

TEST(Colour, Channels16ThemeAndGray)
{
    // A 16-bit channel keeps just its high byte: 65535 gives 255, 0x8000 gives 128, and 255 lies
    // wholly in the low byte and gives 0.
    EXPECT_EQ(CColor().SetRGB16(65535, 0x8000, 255), Argb(255, 255, 128, 0));
    EXPECT_EQ(CColor().SetGray().GetValue(), 0xFF888888u);
    // The theme colour is opaque and carries the palette's red, green and blue.
    const COLORREF ref = GetThemeSysColor(nullptr, kColorHighlight);
    const CColor theme = CColor().SetThemeSysColor(kColorHighlight, nullptr);
    EXPECT_EQ(theme, Argb(255, GetRValue(ref), GetGValue(ref), GetBValue(ref)));
}

// Luminance comes back as a whole number of 255ths, which is why exact float comparison works
// here. The pure channels give 54 + 182 + 18 = 254, yet white gives 255, so the reduction to whole
// steps applies to the weighted sum and not to each channel.
TEST(Colour, LuminanceIsQuantised)
{
    EXPECT_EQ(Argb(255, 255, 0, 0).GetLuminance(), 54.0f / 255.0f);
    EXPECT_EQ(Argb(255, 0, 255, 0).GetLuminance(), 182.0f / 255.0f);
    EXPECT_EQ(Argb(255, 0, 0, 255).GetLuminance(), 18.0f / 255.0f);
    EXPECT_EQ(Argb(255, 128, 128, 128).GetLuminance(), 128.0f / 255.0f);
    EXPECT_EQ(Argb(255, 255, 255, 255).GetLuminance(), 1.0f);
    EXPECT_EQ(Argb(255, 0, 0, 0).GetLuminance(), 0.0f);
}

TEST(Colour, GreyHatchBuckets)
{
    // Six brushes of the test's own in the shared slots, so that the brush returned tells which slot it came from.
    std::array<Gdiplus::SolidBrush, kGreyHatchBrushCount> brushes{Gdiplus::SolidBrush(Gdiplus::Color(0xFFFFFFFF)),
        Gdiplus::SolidBrush(Gdiplus::Color(0xFFCCCCCC)), Gdiplus::SolidBrush(Gdiplus::Color(0xFF999999)),
        Gdiplus::SolidBrush(Gdiplus::Color(0xFF666666)), Gdiplus::SolidBrush(Gdiplus::Color(0xFF333333)),
        Gdiplus::SolidBrush(Gdiplus::Color(0xFF000000))};
    std::array<Gdiplus::Brush*, kGreyHatchBrushCount> shared{};
    // The old pointers are kept for the loop at the end of the test. Index 0 is the lightest slot
    // and 5 the darkest, so the index falls as the grey rises.
    for (int i = 0; i < kGreyHatchBrushCount; ++i)
        shared[size_t(i)] = std::exchange(g_greyHatchBrushes[i], &brushes[size_t(i)]);
    // (grey byte, index into the shared brushes: 0 solid white ... 5 solid black)
    const std::pair<int, int> cases[] = {{0, 5}, {42, 5}, {43, 4}, {85, 4}, {86, 3}, {127, 3}, {128, 2}, {170, 2},
        {171, 1}, {212, 1}, {213, 0}, {255, 0}};
    // The pairs sit on both sides of the limits at sixths of 255: 42.5, 85, 127.5, 170 and 212.5.
    // A grey exactly on a limit belongs to the darker slot: 85 gives 4 and 170 gives 2.
    for (const auto& [grey, index] : cases) {
        const CColor c = Argb(255, grey, grey, grey);
        EXPECT_EQ(c.GetGreyHatchIndex(), index) << grey;
        EXPECT_EQ(c.GetGreyHatchBrush(), &brushes[size_t(index)]) << grey;
    }
    // The slots still point at this test's local brushes, so they must be restored before the
    // array is destroyed. The checks above use EXPECT, which carries on after a failure; an ASSERT
    // would return early and skip this loop.
    for (int i = 0; i < kGreyHatchBrushCount; ++i)
        g_greyHatchBrushes[i] = shared[size_t(i)];
}

TEST(Colour, BlendOver)
{
    const CColor below = Argb(255, 10, 20, 30);
    EXPECT_EQ(Argb(255, 200, 100, 50).BlendOver(below), Argb(255, 200, 100, 50));
    EXPECT_EQ(Argb(0, 200, 100, 50).BlendOver(below), below);
    // Over a transparent colour: this colour's RGB scaled by its own alpha, opaque.
    EXPECT_EQ(Argb(51, 255, 255, 0).BlendOver(Argb(0, 9, 9, 9)), Argb(255, 51, 51, 0));
    // Black at alpha 128 over opaque white: the white weighs 1 - 128/255, which lands just below 127/255 in
    // float and truncates to 126.
    CColor half = Argb(128, 0, 0, 0);
    // BlendOver changes the colour it is called on, so the result is read from the variable and
    // not from the return value.
    half.BlendOver(Argb(255, 255, 255, 255));
    EXPECT_EQ(half, Argb(255, 126, 126, 126));
}

TEST(Colour, DarkenAndLighten)
{
    EXPECT_EQ(Argb(0x80, 10, 200, 255).Darken(1.0f), Argb(0x80, 0, 0, 0));
    EXPECT_EQ(Argb(0x80, 10, 200, 255).Lighten(2.0f), Argb(0x80, 255, 255, 255));
    EXPECT_EQ(Argb(255, 10, 200, 255).Darken(-1.0f), Argb(255, 10, 200, 255));
    EXPECT_EQ(Argb(255, 100, 200, 0).Darken(0.5f), Argb(255, 50, 100, 0));
    EXPECT_EQ(Argb(255, 0, 100, 255).Lighten(0.5f), Argb(255, 127, 177, 255));
}

// Hue is in degrees, lightness and saturation in 0..1. Greys have no hue of their own and must
// report hue 0 with saturation 0.
TEST(Colour, HlsOfKnownColours)
{
    struct Case {
        CColor colour;
        float h, l, s;
    };
    const Case cases[] = {
        {Argb(255, 255, 0, 0), 0, 0.5f, 1},
        {Argb(255, 0, 255, 0), 120, 0.5f, 1},
        {Argb(255, 0, 0, 255), 240, 0.5f, 1},
        {Argb(255, 255, 0, 255), 300, 0.5f, 1},
        {Argb(255, 128, 128, 128), 0, 128 / 255.0f, 0},
        {Argb(255, 0, 0, 0), 0, 0, 0},
        {Argb(255, 255, 255, 255), 0, 1, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1, which is no valid result, shows that each output is written even for
        // greys. The call with three null pointers below checks that a caller may leave outputs
        // out.
        float h = -1, l = -1, s = -1;
        c.colour.GetHLS(&h, &l, &s);
        EXPECT_FLOAT_EQ(h, c.h);
        EXPECT_FLOAT_EQ(l, c.l);
        EXPECT_FLOAT_EQ(s, c.s);
        c.colour.GetHLS(nullptr, nullptr, nullptr);
    }
}

// Hue wraps round the circle (-120 is 240, 360 is 0) while lightness is limited to 0..1. With
// saturation 0 the hue has no effect, and lightness 0.5 gives 127 in each channel.
TEST(Colour, SetHlsOfKnownValues)
{
    struct Case {
        float h, l, s;
        CColor expected;
    };
    const Case cases[] = {
        {0, 0.5f, 1, Argb(255, 255, 0, 0)},
        {120, 0.5f, 1, Argb(255, 0, 255, 0)},
        {240, 0.5f, 1, Argb(255, 0, 0, 255)},
        {-120, 0.5f, 1, Argb(255, 0, 0, 255)},
        {360, 0.5f, 1, Argb(255, 255, 0, 0)},
        {77, 0.5f, 0, Argb(255, 127, 127, 127)},
        {300, 2.0f, 1, Argb(255, 255, 255, 255)},
        {30, -1.0f, 0.5f, Argb(255, 0, 0, 0)},
    };
    // The start colour has alpha 0 and the expected ones 255, so SetHLS must also make the colour
    // opaque.
    for (const Case& c : cases)
        EXPECT_EQ(CColor(0).SetHLS(c.h, c.l, c.s), c.expected) << c.h << " " << c.l << " " << c.s;
    // The hue ramp climbs over 0 to 60 degrees and falls over 180 to 240, so 30 and 210 both lie
    // halfway between the bounds 0 and 1. 390 wraps to 30.
    EXPECT_EQ(HLSChannel(0.0f, 1.0f, 30.0f), 0.5f);
    EXPECT_EQ(HLSChannel(0.0f, 1.0f, 210.0f), 0.5f);
    EXPECT_EQ(HLSChannel(0.0f, 1.0f, 390.0f), 0.5f);
}

TEST(Colour, HlsRoundTripsEveryColourWithinOneStep)
{
    // Both conversions truncate, so a channel may come back one lower, never further off.
    for (int r = 0; r < 256; r += 15) {
        for (int g = 0; g < 256; g += 17) {
            for (int b = 0; b < 256; b += 5) {
                const CColor c = Argb(255, r, g, b);
                float h, l, s;
                c.GetHLS(&h, &l, &s);
                // The hue range is half open: a red with slightly more blue than green must come
                // out just below 360, never negative. ASSERT stops at the first bad colour instead
                // of reporting thousands.
                ASSERT_GE(h, 0.0f);
                ASSERT_LT(h, 360.0f);
                const CColor back = CColor().SetHLS(h, l, s);
                ASSERT_LE(std::abs(back.GetR() - r), 1) << r << "," << g << "," << b;
                ASSERT_LE(std::abs(back.GetG() - g), 1) << r << "," << g << "," << b;
                ASSERT_LE(std::abs(back.GetB() - b), 1) << r << "," << g << "," << b;
                ASSERT_EQ(back.GetA(), 255);
            }
        }
    }
}

TEST(Colour, HlsOrdering)
{
    const CColor black = Argb(255, 0, 0, 0), white = Argb(255, 255, 255, 255);
    const CColor red = Argb(255, 255, 0, 0), green = Argb(255, 0, 255, 0), darkRed = Argb(255, 128, 0, 0);
    const CColor paleRed = Argb(255, 255, 128, 128), greyishRed = Argb(255, 192, 64, 64);
    EXPECT_TRUE(black.HLSLess(white));
    EXPECT_FALSE(white.HLSLess(black));
    // Both have hue 0 and white is the lighter, yet white comes first, so lightness cannot be what
    // decides between a grey and a coloured value.
    EXPECT_TRUE(white.HLSLess(red));
    EXPECT_FALSE(red.HLSLess(white));
    EXPECT_TRUE(red.HLSLess(green));
    EXPECT_TRUE(darkRed.HLSLess(red)); // same hue, darker
    EXPECT_TRUE(greyishRed.HLSLess(paleRed)); // same hue and lightness 0.5 vs 0.75
    // A colour is not less than itself, which a strict ordering needs before it can be used with
    // std::sort or as a map key.
    EXPECT_FALSE(red.HLSLess(red));
}

TEST(Colour, AdjustLightnessAndSaturation)
{
    const COLORREF red = RGB(255, 0, 0);
    // L 0.5 -> 0.75, S 1 -> 0.5: a pale greyish red.
    const COLORREF pale = AdjustColorLightSat(red, 50, -50);
    QNGraphics::CColor expected;
    expected.SetHLS(0.0f, 0.75f, 0.5f);
    EXPECT_EQ(pale, RGB(expected.GetR(), expected.GetG(), expected.GetB()));
    // By hand: the upper bound is 0.75 + 0.5 - 0.375 = 0.875, the lower 2 * 0.75 - 0.875 = 0.625.
    // Times 255 and truncated, that is 223 and 159.
    EXPECT_EQ(pale, RGB(223, 159, 159));
    // Full lightness is white and full darkness black; at lightness 1 the float terms l + s - l s of the HLS
    // conversion may leave a channel one step below 255.
    for (const COLORREF c : {RGB(12, 200, 99), RGB(1, 2, 3), RGB(255, 0, 0), RGB(250, 250, 251), RGB(0, 0, 0)}) {
        for (const int saturation : {0, -57}) {
            const COLORREF white = AdjustColorLightSat(c, 100, saturation);
            EXPECT_GE(GetRValue(white), 254) << c;
            EXPECT_GE(GetGValue(white), 254) << c;
            EXPECT_GE(GetBValue(white), 254) << c;
        }
        EXPECT_EQ(AdjustColorLightSat(c, -100, 0), RGB(0, 0, 0)) << c;
    }
    EXPECT_EQ(AdjustColorLightSat(RGB(128, 128, 128), 100, 0), RGB(255, 255, 255));
    // Removing all saturation leaves the lightness, the mean of the largest and smallest channel:
    // (200 + 0) / 2 = 100.
    const COLORREF grey = AdjustColorLightSat(RGB(200, 100, 0), 0, -100);
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));
    EXPECT_EQ(GetGValue(grey), GetBValue(grey));
    EXPECT_EQ(GetRValue(grey), 100);
    // A positive saturation percentage changes nothing.
    EXPECT_EQ(AdjustColorLightSat(RGB(255, 0, 0), 0, 40), RGB(255, 0, 0));
    const COLORREF same = AdjustColorLightSat(RGB(30, 140, 220), 0, 0);
    EXPECT_LE(std::abs(GetRValue(same) - 30), 1);
    EXPECT_LE(std::abs(GetGValue(same) - 140), 1);
    EXPECT_LE(std::abs(GetBValue(same) - 220), 1);
}
