// The facet filler against the graphics' own smoothed fill and outline of each triangle, and a mesh of its facets
// closed without seams.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "pixel_test_support.h"
#include "platform_ui/gdiplus/brush.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/image.h"
#include "platform_ui/gdiplus/pen.h"
#include "platform_ui/gdiplus/region.h"
#include "render/facet_filler.h"
#include "support/facet_picture_comparison.h"
#include "support/fresh_render_context.h"

using namespace Gdiplus;

namespace {

constexpr int kSize = 48;

// Coverage rounding: up to three levels of a channel for each coat of a partly covered pixel, and a pixel takes up
// to four coats, the fill and the outlines of the three edges where they meet on a facet under two pixels across
// (support/facet_picture_comparison.h).
constexpr int kCoverageRounding = 4 * 3;

struct DrawSetup {
    const char* name;
    float dx, dy;
    std::function<void(Graphics&)> clip;
};

// Facets of all sizes, from under a pixel to most of the picture, slivers among them, some reaching out of it,
// smoothed, under a moved origin, a clip rectangle and a clip region of two rectangles; opaque as a lit body's facets
// are, and translucent with the faint outline of a translucent body. Every pixel comes out within coverage rounding
// of the painter's, but for a few at the ends of the outline's edges (support/facet_picture_comparison.h).
TEST(FacetFiller, FacetsMatchTheGraphicsOwnSmoothedFillAndOutline)
{
    const testsupport::FreshRenderContext render;
    const DrawSetup setups[] = {
        {"plain", 0, 0, nullptr},
        {"moved", 3, -2, nullptr},
        {"clip rectangle", 0, 0, [](Graphics& g) { g.SetClip(Rect(7, 9, 30, 25)); }},
        {"clip region", 0, 0,
            [](Graphics& g) {
                Region r(Rect(5, 5, 12, 30));
                Region other(Rect(25, 15, 15, 20));
                r.Union(&other);
                g.SetClip(&r);
            }},
    };
    const std::array<ARGB, 2> colours[] = {{0xFF2050C0u, 0xFF2050C0u}, {0x66E08020u, 0x0AE08020u}};
    QRandomGenerator random(17);
    int inked = 0, atEnds = 0, worst = 0;
    for (int t = 0; t < 1200; ++t) {
        const double size = t % 4 == 0 ? 60 : t % 4 == 1 ? 12 : t % 4 == 2 ? 4 : 1.2;
        const double cx = random.bounded(double(kSize)), cy = random.bounded(double(kSize));
        PointF p[3];
        for (PointF& q : p)
            q = PointF(float(cx + random.bounded(size) - size / 2), float(cy + random.bounded(size) - size / 2));
        if (t % 3 == 0) {
            // A sliver, as a facet at a lit body's rim: the third corner near the line of the other two.
            const float m = float(random.bounded(1.0));
            p[2] = PointF(p[0].X + m * (p[1].X - p[0].X) + float(random.bounded(0.6)) - 0.3f,
                p[0].Y + m * (p[1].Y - p[0].Y) + float(random.bounded(0.6)) - 0.3f);
        }
        const DrawSetup& setup = setups[t % 4];
        const std::array<ARGB, 2>& colour = colours[(t / 4) % 2];
        Bitmap reference(kSize, kSize), fast(kSize, kSize), untouched(kSize, kSize);
        for (Bitmap* b : {&reference, &fast, &untouched})
            pixeltest::PaintVariedGround(*b);
        for (Bitmap* b : {&reference, &fast}) {
            Graphics g(b);
            g.TranslateTransform(setup.dx, setup.dy);
            if (setup.clip)
                setup.clip(g);
            g.SetSmoothingMode(SmoothingModeHighQuality);
            if (b == &reference) {
                SolidBrush brush{Color(colour[0])};
                g.FillPolygon(&brush, p, 3);
                Pen pen{Color(colour[1]), 1};
                g.DrawPolygon(&pen, p, 3);
            } else {
                CFacetFiller filler(&g, 1);
                ASSERT_TRUE(filler.Ready());
                filler.Draw(p, colour[0], colour[1]);
            }
        }
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                inked += pixeltest::PixelAt(reference, x, y) != pixeltest::PixelAt(untouched, x, y);
        const testsupport::FacetPictureDifference d
            = testsupport::CompareFacetPictures(fast.ToQImage(), reference.ToQImage(), kCoverageRounding);
        ASSERT_EQ(d.apart, 0) << "facet " << t << " (" << setup.name << ") first at " << d.where;
        atEnds += d.atEnds;
        worst = std::max(worst, d.worst);
    }
    EXPECT_GT(inked, 20000);
    EXPECT_LT(atEnds, inked / 200) << "worst " << worst;
}

// A facet whose edge lies within 1/64 pixel of the diagonal: the painter, which takes a line's longer axis from its
// ends in sixty-fourths of a pixel, steps that edge along the other axis than exact arithmetic would, and the short
// edge's coverage falls in another pair of pixels. The first is a lit ellipsoid's facet at its rim from a window's
// draft frame (moved by whole pixels), whose edge the filler once split between the wrong two pixels, a fifth of
// full coverage apart in each; the second leans the other way.
TEST(FacetFiller, AnEdgeOnTheDiagonalIsSteppedAlongTheAxisThePainterTakes)
{
    const testsupport::FreshRenderContext render;
    const PointF facets[][3] = {
        {PointF(311.470459f - 300, 87.0295258f - 70), PointF(311.916229f - 300, 86.5837479f - 70),
            PointF(312.788208f - 300, 87.7295227f - 70)},
        {PointF(20.1f, 30.3f), PointF(20.6f, 30.81f), PointF(21.4f, 30.2f)},
    };
    const ARGB colour = 0xFF284355u;
    for (size_t k = 0; k < std::size(facets); ++k) {
        Bitmap reference(kSize, kSize), fast(kSize, kSize);
        for (Bitmap* b : {&reference, &fast}) {
            b->Pixels().fill(QColor(0xF7, 0xF7, 0xF7));
            Graphics g(b);
            g.SetSmoothingMode(SmoothingModeHighQuality);
            if (b == &reference) {
                SolidBrush brush{Color(colour)};
                g.FillPolygon(&brush, facets[k], 3);
                Pen pen{Color(colour), 1};
                g.DrawPolygon(&pen, facets[k], 3);
            } else {
                CFacetFiller filler(&g, 1);
                ASSERT_TRUE(filler.Ready());
                filler.Draw(facets[k], colour, colour);
            }
        }
        const testsupport::FacetPictureDifference d
            = testsupport::CompareFacetPictures(fast.ToQImage(), reference.ToQImage(), kCoverageRounding);
        EXPECT_EQ(d.apart + d.atEnds, 0) << "facet " << k << ", worst " << d.worst;
    }
}

// A fan of facets in one colour over nothing: smoothing alone leaves every shared edge partly covered from both
// sides, a seam where the ground shows through; the outlines close the seams but for a trace of alpha, as the
// painter's do.
TEST(FacetFiller, OutlinesCloseTheSeamsOfAMesh)
{
    const testsupport::FreshRenderContext render;
    const PointF centre(23.3f, 24.6f);
    const int spokes = 29;
    const float radius = 20;
    // The fewest alpha of any pixel well inside the fan's rim.
    auto leastAlphaInside = [&](ARGB outline) {
        Bitmap picture(kSize, kSize);
        Graphics g(&picture);
        g.SetSmoothingMode(SmoothingModeHighQuality);
        CFacetFiller filler(&g, 1);
        EXPECT_TRUE(filler.Ready());
        for (int k = 0; k < spokes; ++k) {
            const double a0 = 2 * std::numbers::pi * k / spokes, a1 = 2 * std::numbers::pi * (k + 1) / spokes;
            const PointF facet[3]
                = {centre, PointF(centre.X + radius * float(std::cos(a0)), centre.Y + radius * float(std::sin(a0))),
                    PointF(centre.X + radius * float(std::cos(a1)), centre.Y + radius * float(std::sin(a1)))};
            filler.Draw(facet, 0xFF3060C0u, outline);
        }
        int least = 255;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (std::hypot(x - centre.X, y - centre.Y) <= radius - 2) {
                    least = std::min(least, pixeltest::AlphaAt(picture, x, y));
                    EXPECT_EQ(pixeltest::PixelAt(picture, x, y) & 0xFFFFFFu, 0x3060C0u) << x << "," << y;
                }
        return least;
    };
    EXPECT_GE(leastAlphaInside(0xFF3060C0u), 240);
    EXPECT_LT(leastAlphaInside(0x003060C0u), 200) << "without outlines the seams show";
}

// Where it would not draw what the painter draws, the filler declines and the caller draws through the painter.
TEST(FacetFiller, DeclinesWhatItDoesNotDrawAlike)
{
    const testsupport::FreshRenderContext render;
    struct Case {
        const char* name;
        SmoothingMode smoothing;
        float outlineWidth;
        float scale;
        bool ready;
    };
    const Case cases[] = {
        {"smoothed, one pixel", SmoothingModeHighQuality, 1, 1, true},
        {"smoothed, half a pixel", SmoothingModeAntiAlias, 0.5f, 1, true},
        {"hard-edged", SmoothingModeNone, 1, 1, false},
        {"outline two pixels wide", SmoothingModeHighQuality, 2, 1, false},
        {"scaled", SmoothingModeHighQuality, 1, 1.5f, false},
    };
    for (const Case& one : cases) {
        Bitmap picture(kSize, kSize);
        Graphics g(&picture);
        g.SetSmoothingMode(one.smoothing);
        g.ScaleTransform(one.scale, one.scale);
        EXPECT_EQ(CFacetFiller(&g, one.outlineWidth).Ready(), one.ready) << one.name;
    }
}

} // namespace
