/*
 * Draws grids, atom markers, lines and a rotated matrix, and checks the results pixel by pixel.
 * The drawing tests use in-memory bitmaps that start fully transparent, so an alpha of 0 means
 * that nothing was painted there. Single pixels are read at places worked out by hand, and whole
 * bitmaps are searched with a small predicate where only the amount matters. The plot and screen
 * resolutions are globals, so the fixture puts them back after each test.
 */
#include "core/drawing_resolution.h"
#include "model/model_test_support.h"
#include "pixel_test_support.h"
#include "render/atom_marker.h"
#include "render/line_helpers.h"
#include "render/render_state.h"
#include "render/ruler_grid.h"
#include "support/fresh_render_context.h"

#include <gtest/gtest.h>

#include <memory>

using pixeltest::AlphaAt;
using pixeltest::PixelAt;

namespace {

// A transparent bitmap to draw on, at the resolution where a point is a pixel.
struct Canvas {
    Canvas(int w, int h)
        : bitmap(std::make_unique<Gdiplus::Bitmap>(w, h))
        , graphics(std::make_unique<Gdiplus::Graphics>(bitmap.get()))
    {
        // A Graphics takes its resolution from the bitmap when it is constructed, so the one from
        // the initialiser list is replaced once 72 is set.
        bitmap->SetResolution(72, 72);
        graphics = std::make_unique<Gdiplus::Graphics>(bitmap.get());
    }
    // Declared before `graphics`, so destroyed after it: the Graphics works on a raw pointer to
    // this bitmap.
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    std::unique_ptr<Gdiplus::Graphics> graphics;
};

class Helpers : public ::testing::Test {
protected:
    void TearDown() override { gPlotRes = gScreenRes = 72; }

    testsupport::FreshRenderContext render_;
};

// The predicate is a plain function pointer, so only lambdas without captures fit; its bool result
// adds 0 or 1 to the count.
int CountPixels(Gdiplus::Bitmap& bitmap, bool (*test)(uint32_t))
{
    int n = 0;
    for (int y = 0; y < int(bitmap.GetHeight()); ++y)
        for (int x = 0; x < int(bitmap.GetWidth()); ++x)
            n += test(PixelAt(bitmap, x, y));
    return n;
}

} // namespace

TEST_F(Helpers, GridLinesFromTheCornerOrTheCentre)
{
    // Step 20 with 4 subdivisions: a line every 5 pixels, every fourth a major one. Row 2 meets no horizontal
    // line in either layout.
    const struct {
        bool centred;
        int column;
        int alpha;
    } cases[] = {
        {false, 0, 0},
        {false, 3, 0},
        {false, 5, 76},
        {false, 15, 76},
        {false, 20, 153},
        {false, 40, 153},
        {true, 50, 153},
        {true, 45, 76},
        {true, 55, 76},
        {true, 30, 153},
        {true, 70, 153},
        {true, 52, 0},
    };
    // The colour passed in is opaque, so the grid applies the weaker alpha itself: 153 / 255 is
    // 0.6 for major lines, 76 / 255 just under 0.3 for minor ones. Centred, the lines count from x
    // = 50, so 45 and 55 are one minor step away and 30 and 70 one major step.
    for (const auto& c : cases) {
        Canvas canvas(100, 60);
        DrawRulerGridWith(canvas.graphics.get(), 4, 20, CQNRect(Gdiplus::RectF(0, 0, 100, 60)), 0xFF0000FFu, c.centred);
        EXPECT_EQ(AlphaAt(*canvas.bitmap, c.column, 2), c.alpha) << c.centred << " column " << c.column;
    }
    // Each pair holds one value that gives no usable spacing: a step of zero, no subdivisions, or
    // a step that runs backwards. The grid must then draw nothing at all.
    for (auto [subdivisions, step] : {std::pair{4, 0.0f}, std::pair{0, 20.0f}, std::pair{4, -5.0f}}) {
        Canvas canvas(100, 60);
        DrawRulerGridWith(
            canvas.graphics.get(), subdivisions, step, CQNRect(Gdiplus::RectF(0, 0, 100, 60)), 0xFF0000FFu, true);
        EXPECT_EQ(CountPixels(*canvas.bitmap, [](uint32_t p) { return p != 0; }), 0) << subdivisions << " " << step;
    }
}

TEST_F(Helpers, MarkerDiscSizesAndText)
{
    StructureRec s;
    model_test::BuildMolecule(s, {model_test::kFe});
    s.atoms[0].pixelX = 50;
    s.atoms[0].pixelY = 50;
    auto isText = [](uint32_t p) { return (p & 0xFF) > 0x80 && ((p >> 16) & 0xFF) < 0x60; };

    // Small: a plain opaque square in the outline colour, no disc.
    Canvas small(100, 100);
    // The outline colour comes in with alpha 0, yet the pixel must be opaque red: the marker
    // supplies the alpha itself.
    DrawAtomMarker(small.graphics.get(), &s, 0, 1, 0x00FF0000u, 0xFF00FF00u, true, 0xFF0000FFu);
    EXPECT_EQ(PixelAt(*small.bitmap, 50, 50), 0xFFFF0000u);
    EXPECT_EQ(AlphaAt(*small.bitmap, 52, 50), 0);

    // 40 pixels (40 points) high: a translucent filled disc with the symbol in blue.
    Canvas large(100, 100);
    DrawAtomMarker(large.graphics.get(), &s, 0, 20, 0xFFFF0000u, 0xFFFF0000u, true, 0xFF0000FFu);
    // The disc has radius 20 about (50, 50), so y = 32 is just inside its top edge and clear of
    // the symbol. The corner point (31, 31) is about 27 pixels from the centre.
    EXPECT_EQ(AlphaAt(*large.bitmap, 50, 32), 187);
    EXPECT_EQ(AlphaAt(*large.bitmap, 31, 31), 0) << "outside the disc";
    EXPECT_GT(CountPixels(*large.bitmap, isText), 10);

    // 8 pixels high: too small for text.
    Canvas tiny(100, 100);
    DrawAtomMarker(tiny.graphics.get(), &s, 0, 4, 0xFFFF0000u, 0xFFFF0000u, true, 0xFF0000FFu);
    EXPECT_GT(AlphaAt(*tiny.bitmap, 50, 50), 0);
    EXPECT_EQ(CountPixels(*tiny.bitmap, isText), 0);

    // Halo: the ring lies outside the rectangle's disc.
    Canvas halo(100, 100);
    DrawMarkerDisc(
        Gdiplus::Rect(30, 30, 40, 40), halo.graphics.get(), 0xFF00FF00u, false, 0, false, 0, QString(), true);
    EXPECT_EQ(AlphaAt(*halo.bitmap, 50, 50), 0) << "no fill";
    EXPECT_GT(AlphaAt(*halo.bitmap, 50, 29), 0);
}

TEST_F(Helpers, LinesFollowTheScreenQualityRule)
{
    // The lines are drawn in opaque black, so an alpha between 0 and 255 can only come from
    // anti-aliasing.
    auto partial = [](uint32_t p) { return (p >> 24) != 0 && (p >> 24) != 255; };
    const struct {
        int plotMethod;
        int plotRes;
        bool smooth;
    } cases[] = {{1, 72, true}, {1, 300, false}, {0, 72, false}};
    for (const auto& c : cases) {
        CurrentRenderState().plotMethod = c.plotMethod;
        gPlotRes = c.plotRes;
        Canvas canvas(60, 60);
        // Anti-aliasing is on before every case, so a hard-edged line shows that DrawSolidLine
        // chose so itself.
        canvas.graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        DrawSolidLine(Gdiplus::Point(50, 30), 0xFF000000u, 1, canvas.graphics.get(), Gdiplus::Point(5, 10));
        EXPECT_EQ(CountPixels(*canvas.bitmap, partial) > 0, c.smooth) << c.plotMethod << " " << c.plotRes;
        // The saved anti-aliasing comes back, as None from 300 pixels per inch up.
        EXPECT_EQ(canvas.graphics->GetSmoothingMode(),
            c.plotRes >= 300 ? Gdiplus::SmoothingModeNone : Gdiplus::SmoothingModeAntiAlias);
    }

    gPlotRes = 72;
    // plotMethod is still 0 from the last case above, so both lines have hard edges and a gap has
    // an alpha of exactly 0.
    Canvas solid(60, 10), dotted(60, 10);
    DrawSolidLine(Gdiplus::Point(55, 5), 0xFF000000u, 2, solid.graphics.get(), Gdiplus::Point(5, 5));
    DrawDashedLine(Gdiplus::Point(55, 5), 0xFF000000u, 2, dotted.graphics.get(), Gdiplus::Point(5, 5));
    int solidGaps = 0, dottedGaps = 0;
    // Stays 3 pixels inside the ends at 5 and 55, so that the line ends are not counted as gaps.
    for (int x = 8; x < 52; ++x) {
        solidGaps += AlphaAt(*solid.bitmap, x, 5) == 0;
        dottedGaps += AlphaAt(*dotted.bitmap, x, 5) == 0;
    }
    EXPECT_EQ(solidGaps, 0);
    EXPECT_GT(dottedGaps, 5);
}

TEST_F(Helpers, RotateMatrixAboutTurnsAboutTheCentre)
{
    Gdiplus::Matrix matrix;
    matrix.Translate(100, 0);
    // Applied after the translation instead, the turn would take (120, 10) to (10, 120).
    RotateMatrixAbout(&matrix, 90, Gdiplus::PointF(10, 10));
    Gdiplus::PointF p(20, 10);
    matrix.TransformPoints(&p);
    // Turned first (to (10, 20)), then moved by the earlier translation.
    EXPECT_NEAR(p.X, 110, 1e-4);
    EXPECT_NEAR(p.Y, 20, 1e-4);
}
