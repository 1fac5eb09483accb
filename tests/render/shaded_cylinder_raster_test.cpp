// The one-pass shaded cylinder at the rim of its footprint: a level cylinder in one black strip over white, whose
// edge pixels take worked-out parts of the strip, and whose pixels just beyond stay as they were.
#include <gtest/gtest.h>

#include <string>

#include "pixel_test_support.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/image.h"
#include "render/gdiplus_startup.h"
#include "render/shaded_cylinder_raster.h"
#include "render/triangle_raster.h"
#include "support/fresh_render_context.h"

using namespace Gdiplus;

namespace {

struct ProbeRec {
    int x, y;
    int grey; // the pixel's channels afterwards (white untouched, black wholly covered)
};

struct RimCase {
    const char* name;
    bool antialias;
    bool curvedEnd;
    std::vector<ProbeRec> probes;
};

// A cylinder level along x from its far end's middle at (5, 10), in one band and without an end curve.
ShadedCylinderRec LevelCylinder(float length, float endRadius)
{
    ShadedCylinderRec cylinder;
    cylinder.endCentre = {5, 10};
    cylinder.along = {1, 0};
    cylinder.across = {0, 1};
    cylinder.length = length;
    cylinder.endRadius = endRadius;
    return cylinder;
}

// The cylinder in one strip, both halves, over a white bitmap.
void FillOverWhite(Bitmap& bitmap, ShadedCylinderRec cylinder, const CylinderStripRec& strip, bool antialias)
{
    Graphics graphics(&bitmap);
    graphics.Clear(Color(0xFFFFFFFFu));
    graphics.SetSmoothingMode(antialias ? SmoothingModeHighQuality : SmoothingModeNone);
    CSpanFiller filler(&graphics);
    ASSERT_TRUE(filler.Ready());
    cylinder.strips[0] = cylinder.strips[1] = &strip;
    cylinder.stripCounts[0] = cylinder.stripCounts[1] = 1;
    CylinderProfileScratch scratch;
    FillShadedCylinder(filler, cylinder, scratch);
}

} // namespace

// The cylinder runs along x from its far end's middle at (5, 10), 19.75 pixels long and 2.25 pixels either side of
// its axis. Antialiased, pixel centres lie on whole coordinates: rows 8 and 12 hold three quarters of the strip, the
// flat far end begins 2.25 pixels before the middle (its first column, x = 3, three quarters covered) and the near
// end holds a quarter of column 25. Hard-edged, centres lie half a pixel further on. The curved far end runs
// straight from (-3, -3) through (0, 1) to (3, -3), across and along, and cuts hard: row 8 starts at x = 4, row 10
// at x = 6.
TEST(ShadedCylinderRaster, RimPixelsTakeTheirPartAndNoPixelBeyondIsTouched)
{
    StartGdiPlus();
    const RimCase cases[] = {
        {"antialiased flat ends", true, false,
            {{10, 10, 0}, {10, 8, 64}, {10, 12, 64}, {10, 7, 255}, {10, 13, 255}, {3, 10, 64}, {2, 10, 255},
                {24, 10, 0}, {25, 10, 191}, {26, 10, 255}, {3, 8, 112}, {25, 12, 207}}},
        {"hard-edged flat ends", false, false,
            {{3, 8, 0}, {2, 8, 255}, {24, 11, 0}, {25, 11, 255}, {10, 7, 255}, {10, 12, 255}}},
        {"antialiased curved far end", true, true,
            {{5, 10, 255}, {6, 10, 0}, {3, 8, 255}, {4, 8, 64}, {3, 12, 255}, {4, 12, 64}}},
    };
    const Gdiplus::PointF curve[] = {{-3, -3}, {0, 1}, {3, -3}};
    const CylinderStripRec strip{0, 2.25f, 0xFF000000u};
    for (const RimCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::FreshRenderContext context;
        Bitmap bitmap(40, 20);
        ShadedCylinderRec cylinder = LevelCylinder(19.75f, 2.25f);
        if (c.curvedEnd) {
            cylinder.endCurve = curve;
            cylinder.endCurveCount = 3;
        }
        FillOverWhite(bitmap, cylinder, strip, c.antialias);
        for (const ProbeRec& probe : c.probes) {
            const uint32_t pixel = pixeltest::PixelAt(bitmap, probe.x, probe.y);
            EXPECT_EQ(pixel, 0xFF000000u | uint32_t(probe.grey) * 0x010101u)
                << "at " << probe.x << "," << probe.y << ": " << std::hex << pixel;
        }
    }
}

// A bond's inner pixels and its ends are told apart per row: an inner pixel is written whole, so a pixel half a
// pixel or less short of the near end must not be taken for one. Antialiased, the level cylinder from (5, 10) ends
// at x = 24.25: column 24 holds three quarters of the strip, column 23 all of it, and so on both sides of the axis.
TEST(ShadedCylinderRaster, APixelJustShortOfTheNearEndTakesItsPart)
{
    StartGdiPlus();
    const CylinderStripRec strip{0, 2.25f, 0xFF000000u};
    testsupport::FreshRenderContext context;
    Bitmap bitmap(40, 20);
    FillOverWhite(bitmap, LevelCylinder(19.25f, 2.25f), strip, true);
    for (const int y : {9, 10, 11}) {
        EXPECT_EQ(pixeltest::PixelAt(bitmap, 23, y), 0xFF000000u) << "row " << y;
        EXPECT_EQ(pixeltest::PixelAt(bitmap, 24, y), 0xFF404040u) << "row " << y;
        EXPECT_EQ(pixeltest::PixelAt(bitmap, 25, y), 0xFFFFFFFFu) << "row " << y;
    }
}

// Profile tables are kept between bonds and worked out only over the positions a bond can write. A bond that takes
// a kept table over a wider range than it was worked out for must not pick up what an earlier bond left beyond it.
// Three level cylinders along x from (5, 10), 20 pixels long, in turn on one scratch: a wide one-colour bond (its
// half 0 table black out to 4 pixels across), a one-band bond whose drawn half is narrow (1 pixel either side) and
// whose other half is wide, then the same strips in two bands, the far band narrow and the near band wide.
TEST(ShadedCylinderRaster, AKeptProfileIsNotReadBeyondWhereItWasWorkedOut)
{
    StartGdiPlus();
    const CylinderStripRec wide{0, 4.0f, 0xFF000000u}, narrow{0, 1.0f, 0xFF000000u};
    testsupport::FreshRenderContext context;
    CylinderProfileScratch scratch;
    auto draw = [&scratch](const CylinderStripRec* half0, const CylinderStripRec* half1, int bands) {
        Bitmap bitmap(40, 20);
        Graphics graphics(&bitmap);
        graphics.Clear(Color(0xFFFFFFFFu));
        graphics.SetSmoothingMode(SmoothingModeHighQuality);
        CSpanFiller filler(&graphics);
        EXPECT_TRUE(filler.Ready());
        ShadedCylinderRec cylinder = LevelCylinder(20, 4);
        cylinder.lengthBands = bands;
        cylinder.firstHalf = 0;
        cylinder.strips[0] = half0;
        cylinder.strips[1] = half1;
        cylinder.stripCounts[0] = cylinder.stripCounts[1] = 1;
        FillShadedCylinder(filler, cylinder, scratch);
        // Two pixels across the bond: inside only the wide strip, in the far band and in the near band.
        return std::pair{pixeltest::PixelAt(bitmap, 8, 12), pixeltest::PixelAt(bitmap, 20, 12)};
    };
    EXPECT_EQ(draw(&wide, &wide, 1), std::pair(0xFF000000u, 0xFF000000u));
    EXPECT_EQ(draw(&narrow, &wide, 1), std::pair(0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_EQ(draw(&narrow, &wide, 2), std::pair(0xFFFFFFFFu, 0xFF000000u));
}
