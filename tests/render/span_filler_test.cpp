// The span filler against the painter it stands in for: the same shapes drawn both ways onto the same picture,
// antialiased and hard-edged, under clip rectangles, clip regions and clip polygons.
#include <gtest/gtest.h>

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "pixel_test_support.h"
#include "platform_ui/gdiplus/brush.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/graphics_path.h"
#include "platform_ui/gdiplus/image.h"
#include "platform_ui/gdiplus/pen.h"
#include "platform_ui/gdiplus/region.h"
#include "render/pixel_blend.h"
#include "render/thin_line_raster.h"
#include "render/triangle_raster.h"
#include "support/fresh_render_context.h"

using namespace Gdiplus;

namespace {

constexpr int kSize = 48;

struct DrawSetup {
    SmoothingMode smoothing = SmoothingModeHighQuality;
    CompositingMode compositing = CompositingModeSourceOver;
    float dx = 0, dy = 0;
    std::function<void(Graphics&)> clip; // sets a clip on the graphics, or none
};

// A clip region of two rectangles apart.
void ClipToTwoRectangles(Graphics& g)
{
    Region r(Rect(5, 5, 12, 30));
    Region other(Rect(25, 15, 15, 20));
    r.Union(&other);
    g.SetClip(&r);
}

struct Difference {
    int worst = 0; // largest channel difference
    int pixels = 0; // pixels that differ at all
    int drawn = 0; // pixels the reference changed
    std::string where;
};

// Draws a shape once through the graphics' painter and once through the span filler, and compares.
Difference Compare(const DrawSetup& setup, const std::function<void(Graphics&)>& painter,
    const std::function<void(CSpanFiller&)>& spans, const std::function<void(CSpanFiller&)>& clipSpans = nullptr)
{
    Bitmap reference(kSize, kSize), fast(kSize, kSize);
    pixeltest::PaintVariedGround(reference);
    pixeltest::PaintVariedGround(fast);
    for (Bitmap* b : {&reference, &fast}) {
        Graphics g(b);
        g.TranslateTransform(setup.dx, setup.dy);
        if (setup.clip)
            setup.clip(g);
        g.SetSmoothingMode(setup.smoothing);
        g.SetCompositingMode(setup.compositing);
        if (b == &reference) {
            painter(g);
        } else {
            CSpanFiller filler(&g);
            EXPECT_TRUE(filler.Ready());
            if (clipSpans)
                clipSpans(filler);
            spans(filler);
        }
    }
    Bitmap untouched(kSize, kSize);
    pixeltest::PaintVariedGround(untouched);
    Difference d;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint32_t a = pixeltest::PixelAt(reference, x, y), b = pixeltest::PixelAt(fast, x, y);
            if (a != pixeltest::PixelAt(untouched, x, y))
                ++d.drawn;
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            if (worst > 0) {
                ++d.pixels;
                if (worst > d.worst) {
                    d.worst = worst;
                    d.where = std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
    return d;
}

std::vector<std::vector<PointF>> Shapes()
{
    return {
        {{5.3f, 4.1f}, {40.7f, 9.6f}, {33.2f, 41.8f}, {8.9f, 30.2f}}, // a convex quadrilateral
        {{2.2f, 20.5f}, {45.1f, 22.3f}, {45.4f, 24.1f}, {2.1f, 22.0f}}, // a sliver under two pixels thick
        {{24, 2}, {44, 44}, {24, 30}, {4, 44}}, // concave, corners on whole coordinates
        {{-10.5f, -6.2f}, {30.3f, 12.7f}, {60.1f, 58.8f}, {-3.4f, 50.5f}}, // reaching out of the picture
        {{10.25f, 10.75f}, {37.5f, 10.75f}, {37.5f, 37.25f}, {10.25f, 37.25f}}, // square, edges off the grid
    };
}

// Area coverage has no single rounding: the painter quantises edge coverage in its own steps and blends in
// premultiplied form. Where a pixel is partly covered the two may differ by a few levels; a pixel wholly inside
// or outside a shape must come out the same.
constexpr int kEdgeTolerance = 6;

TEST(SpanFiller, AntialiasedPolygonsMatchThePainterUpToEdgeRounding)
{
    const std::vector<DrawSetup> setups = {
        DrawSetup{},
        DrawSetup{SmoothingModeHighQuality, CompositingModeSourceOver, 3, -2, nullptr},
        DrawSetup{SmoothingModeHighQuality, CompositingModeSourceOver, 0, 0,
            [](Graphics& g) { g.SetClip(Rect(7, 9, 30, 25)); }},
    };
    for (size_t s = 0; s < setups.size(); ++s)
        for (const ARGB colour : {0xFF2050C0u, 0x90E08020u}) {
            const std::vector<std::vector<PointF>> shapes = Shapes();
            for (size_t k = 0; k < shapes.size(); ++k) {
                const std::vector<PointF>& shape = shapes[k];
                const Difference d = Compare(
                    setups[s],
                    [&](Graphics& g) {
                        SolidBrush brush{Color(colour)};
                        g.FillPolygon(&brush, shape.data(), int(shape.size()));
                    },
                    [&](CSpanFiller& f) { f.FillPolygon(shape.data(), int(shape.size()), colour); });
                EXPECT_LE(d.worst, kEdgeTolerance)
                    << "setup " << s << " shape " << k << " colour " << std::hex << colour << " at " << d.where;
            }
        }
}

TEST(SpanFiller, HardEdgedPolygonsMatchThePainter)
{
    for (const CompositingMode mode : {CompositingModeSourceOver, CompositingModeSourceCopy}) {
        const std::vector<std::vector<PointF>> shapes = Shapes();
        for (size_t k = 0; k < shapes.size(); ++k) {
            const std::vector<PointF>& shape = shapes[k];
            const Difference d = Compare(
                DrawSetup{SmoothingModeHighSpeed, mode, 2, 1, nullptr},
                [&](Graphics& g) {
                    SolidBrush brush{Color(0xFF30A040u)};
                    g.FillPolygon(&brush, shape.data(), int(shape.size()));
                },
                [&](CSpanFiller& f) { f.FillPolygon(shape.data(), int(shape.size()), 0xFF30A040u); });
            EXPECT_EQ(d.pixels, 0) << "mode " << mode << " shape " << k << " first worst at " << d.where;
        }
    }
}

struct LineCase {
    PointF a, b;
    float width;
};

TEST(SpanFiller, LinesMatchThePainter)
{
    const std::vector<LineCase> thin = {
        {{3, 5}, {44, 5}, 1}, // level, on whole coordinates
        {{3.4f, 7.7f}, {41.2f, 19.3f}, 1}, // shallow
        {{30.6f, 2.2f}, {21.1f, 45.4f}, 1}, // steep, drawn upwards
        {{5, 40}, {40, 5}, 1}, // diagonal
        {{4.5f, 10.2f}, {6.1f, 10.9f}, 1}, // shorter than two pixels
        // Half a pixel long, steeper than the diagonal by under 1/64 pixel: stepped along the axis the painter takes
        // from its ends in sixty-fourths, either way up.
        {{11.25f, 17.26f}, {11.75f, 16.75f}, 1},
        {{20.1f, 30.3f}, {20.6f, 30.81f}, 1},
    };
    const std::vector<LineCase> wide = {
        {{6.2f, 30.1f}, {42.9f, 12.6f}, 3}, {{20.3f, 3.4f}, {24.8f, 44.1f}, 5}, // steep
        {{4, 20}, {44, 20}, 2}, // level, both sides on pixel borders
    };
    auto compare = [](const LineCase& line, SmoothingMode smoothing) {
        return Compare(
            DrawSetup{smoothing, CompositingModeSourceOver, 1, 2, nullptr},
            [&](Graphics& g) {
                Pen pen(Color(0xFF103060u), line.width);
                g.DrawLine(&pen, line.a, line.b);
            },
            [&](CSpanFiller& f) { EXPECT_TRUE(f.DrawLine(line.a, line.b, line.width, 0xFF103060u)); });
    };
    for (size_t k = 0; k < thin.size(); ++k) {
        const Difference d = compare(thin[k], SmoothingModeHighQuality);
        EXPECT_LE(d.worst, kEdgeTolerance) << "thin line " << k << " at " << d.where;
    }
    for (size_t k = 0; k < wide.size(); ++k) {
        const Difference smooth = compare(wide[k], SmoothingModeHighQuality);
        EXPECT_LE(smooth.worst, kEdgeTolerance) << "wide line " << k << " at " << smooth.where;
        // The painter widens the line into its outline by its own arithmetic: a centre within rounding distance
        // of the border may fall either way.
        const Difference hard = compare(wide[k], SmoothingModeHighSpeed);
        EXPECT_LE(hard.pixels, 2) << "hard-edged wide line " << k << " at " << hard.where;
    }
}

// Antialiased lines over one and up to two pixels wide, stepped directly, against the same lines filled as
// outlines through the coverage rows: a line of the table is drawn as its pieces one after another, as a dashed
// cell edge is.
TEST(SpanFiller, NarrowLinesSteppedDirectlyTakeTheOutlineFillsPixels)
{
    struct Segment {
        PointF a, b;
    };
    struct NarrowCase {
        std::string what;
        std::vector<Segment> segments;
        float width;
        ARGB colour;
        DrawSetup setup = DrawSetup{};
    };
    const auto clipPolygon = [](Graphics& g) {
        const PointF cut[] = {{8.3f, 4.2f}, {41.1f, 10.7f}, {34.4f, 44.6f}, {20.2f, 30.3f}, {6.6f, 40.9f}};
        GraphicsPath path;
        path.AddPolygon(cut, 5);
        g.SetClip(&path, CombineModeIntersect);
    };
    const auto setupWith = [](float dx, float dy, std::function<void(Graphics&)> clip) {
        return DrawSetup{SmoothingModeHighQuality, CompositingModeSourceOver, dx, dy, std::move(clip)};
    };
    std::vector<NarrowCase> cases = {
        {"level on whole coordinates", {{{3, 6}, {44, 6}}}, 2, 0xFF103060u},
        {"upright, drawn upwards", {{{9, 43}, {9, 4}}}, 2, 0xFF103060u},
        {"level, halfway between rows", {{{3.5f, 9.5f}, {44.5f, 9.5f}}}, 2, 0xFF103060u},
        {"just over one pixel wide", {{{4.2f, 5.7f}, {43.3f, 17.1f}}}, 1.01f, 0xFF103060u},
        {"a pixel and a half, steep", {{{26.6f, 2.2f}, {19.1f, 45.4f}}}, 1.5f, 0xFF103060u},
        {"through the half-transparent band", {{{2.2f, 27.3f}, {45.9f, 37.8f}}}, 2, 0xFF103060u},
        {"depth-cued: a translucent colour", {{{5.1f, 43.2f}, {41.8f, 3.7f}}}, 2, 0x80C04020u},
        {"depth-cued: nearly gone", {{{5.1f, 3.2f}, {41.8f, 43.7f}}}, 2, 0x08C04020u},
        {"shorter than its width", {{{18.3f, 18.6f}, {19.1f, 19.0f}}}, 2, 0xFF103060u},
        {"a hair long", {{{18.3f, 18.6f}, {18.3f, 18.6001f}}}, 2, 0xFF103060u},
        {"leaving the picture on two sides", {{{-6.3f, 12.2f}, {55.4f, 33.9f}}}, 2, 0xFF103060u},
        {"along the picture's edge", {{{-0.4f, 0.2f}, {47.7f, 0.6f}}}, 2, 0xFF103060u},
        {"far-off ends", {{{-250000.3f, -90000.1f}, {260000.7f, 100000.2f}}}, 2, 0xFF103060u},
        {"wholly outside", {{{-20, -5}, {60, -3}}}, 2, 0xFF103060u},
        {"moved by whole pixels", {{{3.4f, 7.7f}, {30.2f, 19.3f}}}, 2, 0xFF103060u, setupWith(4, -3, nullptr)},
        {"clip region of two rectangles", {{{1.7f, 38.4f}, {46.3f, 12.1f}}}, 2, 0xFF103060u,
            setupWith(0, 0, ClipToTwoRectangles)},
        {"clip polygon", {{{2.3f, 14.4f}, {45.1f, 29.6f}}}, 1.5f, 0x90103060u, setupWith(0, 0, clipPolygon)},
        {"clip rectangle", {{{2.3f, 42.4f}, {45.1f, 5.6f}}}, 2, 0xFF103060u,
            setupWith(0, 0, [](Graphics& g) { g.SetClip(Rect(6, 8, 30, 25)); })},
    };
    NarrowCase dashed{"dashed", {}, 2, 0xC0205080u};
    const PointF from(3.3f, 41.1f), to(44.2f, 8.4f);
    for (int k = 0; k < 10; k += 2) {
        const float t0 = float(k) / 10, t1 = float(k + 1) / 10;
        dashed.segments.push_back({PointF(from.X + (to.X - from.X) * t0, from.Y + (to.Y - from.Y) * t0),
            PointF(from.X + (to.X - from.X) * t1, from.Y + (to.Y - from.Y) * t1)});
    }
    cases.push_back(dashed);
    // Every direction round the clock, at both widths a frame draws.
    for (int step = 0; step < 32; ++step) {
        const double angle = step * std::numbers::pi / 16 + 0.05;
        const float c = float(std::cos(angle)), s = float(std::sin(angle));
        for (const float width : {1.5f, 2.0f})
            cases.push_back({"at " + std::to_string(step * 180 / 16) + " degrees, " + std::to_string(width) + " wide",
                {{PointF(24.3f - 19 * c, 23.6f - 19 * s), PointF(24.3f + 19 * c, 23.6f + 19 * s)}}, width,
                0xFF103060u});
    }
    auto draw = [](const NarrowCase& line, CSpanFiller& f) {
        for (const Segment& s : line.segments)
            EXPECT_TRUE(f.DrawLine(s.a, s.b, line.width, line.colour)) << line.what;
    };
    for (const NarrowCase& line : cases) {
        const Difference d = Compare(
            line.setup,
            [&](Graphics& g) {
                testsupport::FreshRenderContext outlines;
                outlines.Context().paths.directNarrowLines = false;
                CSpanFiller f(&g);
                ASSERT_TRUE(f.Ready());
                draw(line, f);
            },
            [&](CSpanFiller& f) { draw(line, f); });
        // Both sum the same areas, in another order and precision: a coverage on a rounding boundary may come out
        // one level apart, and blending carries that level into a colour channel.
        EXPECT_LE(d.worst, 1) << line.what << " at " << d.where;
        EXPECT_LE(d.pixels, std::max(2, d.drawn / 20)) << line.what;
    }
}

// A wire frame's halos join atoms at whole pixels, and many share an extent: the filler steps each extent once and
// draws the rest from its pattern. Lattices of such lines, over one another, against the same lines filled as
// outlines through the coverage rows.
TEST(SpanFiller, LinesSharingAnExtentTakeTheOutlineFillsPixels)
{
    struct Lattice {
        std::string what;
        std::vector<PointF> extents;
        float width;
        ARGB colour;
        DrawSetup setup = DrawSetup{};
    };
    const std::vector<Lattice> lattices = {
        {"halos of a wire frame", {{7, -4}, {0, 9}, {-5, -6}}, 2, 0xFFF0F0F0u},
        {"depth-cued halos", {{11, 3}, {3, 11}}, 2, 0x90C04020u},
        {"a pixel and a half wide, moved by whole pixels", {{6, 6}, {-8, 2}}, 1.5f, 0xFF103060u,
            DrawSetup{SmoothingModeHighQuality, CompositingModeSourceOver, 3, -2, nullptr}},
        {"under a clip region", {{9, -2}, {1, 8}}, 2, 0xFF103060u,
            DrawSetup{SmoothingModeHighQuality, CompositingModeSourceOver, 0, 0, ClipToTwoRectangles}},
    };
    auto draw = [](const Lattice& lattice, CSpanFiller& f) {
        for (int y = 2; y < kSize; y += 7)
            for (int x = 1; x < kSize; x += 9)
                for (const PointF& e : lattice.extents) {
                    const PointF a{float(x), float(y)};
                    EXPECT_TRUE(f.DrawLine(a, PointF(a.X + e.X, a.Y + e.Y), lattice.width, lattice.colour));
                }
    };
    for (const Lattice& lattice : lattices) {
        const Difference d = Compare(
            lattice.setup,
            [&](Graphics& g) {
                testsupport::FreshRenderContext outlines;
                outlines.Context().paths.directNarrowLines = false;
                CSpanFiller f(&g);
                ASSERT_TRUE(f.Ready());
                draw(lattice, f);
            },
            [&](CSpanFiller& f) { draw(lattice, f); });
        EXPECT_GT(d.drawn, kSize * kSize / 8) << lattice.what;
        EXPECT_LE(d.worst, 1) << lattice.what << " at " << d.where;
        EXPECT_LE(d.pixels, std::max(2, d.drawn / 20)) << lattice.what;
    }
}

// A wire frame bond is a one-pixel line over a halo between the same ends. Drawn together, each pixel read and
// written once, they must leave exactly the pixels of the halo drawn and then the line: over one another, moved by
// whole pixels, over half-transparent pixels and under a clip region. Where the two cannot be drawn together,
// nothing is drawn and the caller draws them one after the other.
TEST(SpanFiller, HaloedLinesLeaveThePixelsOfTheHaloThenTheLine)
{
    struct HaloedCase {
        std::string what;
        std::vector<PointF> extents;
        float haloWidth;
        ARGB halo, line;
        DrawSetup setup = DrawSetup{};
    };
    const std::vector<HaloedCase> cases = {
        {"a wire frame's bonds", {{7, -4}, {0, 9}, {-5, -6}, {12, 0}, {6, 6}}, 2, 0xFFF0F0F0u, 0xFF202080u},
        {"depth-cued, over half-transparent pixels", {{11, 3}, {3, -11}}, 2, 0x90C04020u, 0x6040A040u},
        {"a pixel and a half wide, moved by whole pixels", {{6, 6}, {-8, 2}}, 1.5f, 0xFF103060u, 0xFFE0E0E0u,
            DrawSetup{SmoothingModeHighQuality, CompositingModeSourceOver, 3, -2, nullptr}},
        {"under a clip region", {{9, -2}, {1, 8}}, 2, 0xFF103060u, 0xFF60F030u,
            DrawSetup{SmoothingModeHighQuality, CompositingModeSourceOver, 0, 0, ClipToTwoRectangles}},
    };
    for (const HaloedCase& c : cases) {
        auto lattice = [&](const std::function<void(const PointF&, const PointF&)>& draw) {
            for (int y = -3; y < kSize + 3; y += 7)
                for (int x = -4; x < kSize + 4; x += 9)
                    for (const PointF& e : c.extents)
                        draw(PointF(float(x), float(y)), PointF(float(x) + e.X, float(y) + e.Y));
        };
        const Difference d = Compare(
            c.setup,
            [&](Graphics& g) {
                CSpanFiller f(&g);
                ASSERT_TRUE(f.Ready());
                lattice([&](const PointF& a, const PointF& b) {
                    EXPECT_TRUE(f.DrawLine(a, b, c.haloWidth, c.halo));
                    EXPECT_TRUE(f.DrawLine(a, b, 1, c.line));
                });
            },
            [&](CSpanFiller& f) {
                lattice([&](const PointF& a, const PointF& b) {
                    EXPECT_TRUE(f.DrawHaloedLine(a, b, c.haloWidth, c.halo, 1, c.line));
                });
            });
        EXPECT_GT(d.drawn, kSize * kSize / 8) << c.what;
        EXPECT_EQ(d.pixels, 0) << c.what << " at " << d.where;
    }

    struct DeclinedCase {
        std::string what;
        PointF a, b;
        float haloWidth;
        ARGB halo;
        float lineWidth;
    };
    const DeclinedCase declined[] = {
        {"ends not whole pixels apart", {3, 4}, {20.5f, 9}, 2, 0xFFF0F0F0u, 1},
        {"ends further apart than the kept patterns reach", {0, 0}, {200, 3}, 2, 0xFFF0F0F0u, 1},
        {"ends together", {7, 7}, {7, 7}, 2, 0xFFF0F0F0u, 1},
        {"a halo of no colour", {3, 4}, {20, 9}, 2, 0x00F0F0F0u, 1},
        {"a halo too wide to step", {3, 4}, {20, 9}, 3, 0xFFF0F0F0u, 1},
        {"a line wider than a pixel", {3, 4}, {20, 9}, 2, 0xFFF0F0F0u, 1.5f},
    };
    for (const DeclinedCase& c : declined) {
        Bitmap picture(kSize, kSize), untouched(kSize, kSize);
        pixeltest::PaintVariedGround(picture);
        pixeltest::PaintVariedGround(untouched);
        Graphics g(&picture);
        g.SetSmoothingMode(SmoothingModeHighQuality);
        CSpanFiller f(&g);
        ASSERT_TRUE(f.Ready());
        EXPECT_FALSE(f.DrawHaloedLine(c.a, c.b, c.haloWidth, c.halo, c.lineWidth, 0xFF202080u)) << c.what;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                ASSERT_EQ(pixeltest::PixelAt(picture, x, y), pixeltest::PixelAt(untouched, x, y)) << c.what;
    }
}

// Hard-edged thin lines must take exactly the painter's pixels: a draft frame's cell grid is thousands of them,
// and a pixel stepped differently shows as a jagged edge. The lines run in every direction, start and end on and
// off the grid, are shorter than a pixel, leave the picture, and are clipped by a rectangle and by a region.
TEST(SpanFiller, HardEdgedThinLinesTakeThePaintersPixels)
{
    std::vector<LineCase> lines = {
        {{3, 5}, {44, 5}, 1}, // level on whole coordinates
        {{7, 40}, {7, 3}, 1}, // upright, drawn upwards
        {{3.4f, 7.7f}, {41.2f, 19.3f}, 1}, // shallow
        {{30.6f, 2.2f}, {21.1f, 45.4f}, 0.5f}, // steep, thinner than a pixel
        {{5, 40}, {40, 5}, 1}, // diagonal
        {{5.5f, 9.5f}, {30.5f, 22.5f}, 1}, // ends on pixel middles
        {{4.5f, 10.2f}, {5.1f, 10.9f}, 1}, // shorter than a pixel
        {{-30.2f, -12.7f}, {70.9f, 61.3f}, 1}, // through the picture, both ends outside
        {{20.3f, 20.8f}, {90.1f, 33.3f}, 1}, // leaving on the right
        {{-5.2f, 50.1f}, {-1.2f, -3.3f}, 1}, // just left of the picture
    };
    // Many more in every direction, from a fixed sequence so that a failure repeats.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24) * 80.0f - 16.0f;
    };
    for (int k = 0; k < 200; ++k) {
        const PointF a(next(), next()), b(next(), next());
        lines.push_back({a, b, 1});
    }
    const std::vector<DrawSetup> setups = {
        DrawSetup{SmoothingModeHighSpeed, CompositingModeSourceOver, 1, 2, nullptr},
        DrawSetup{
            SmoothingModeNone, CompositingModeSourceCopy, -3, 0, [](Graphics& g) { g.SetClip(Rect(6, 4, 30, 33)); }},
        DrawSetup{SmoothingModeHighSpeed, CompositingModeSourceOver, 0, 0, ClipToTwoRectangles},
    };
    for (size_t s = 0; s < setups.size(); ++s)
        for (size_t k = 0; k < lines.size(); ++k) {
            const LineCase& line = lines[k];
            if (line.a.X == line.b.X && line.a.Y == line.b.Y)
                continue;
            const Difference d = Compare(
                setups[s],
                [&](Graphics& g) {
                    Pen pen(Color(0xFF103060u), line.width);
                    g.DrawLine(&pen, line.a, line.b);
                },
                [&](CSpanFiller& f) { EXPECT_TRUE(f.DrawLine(line.a, line.b, line.width, 0xFF103060u)); });
            EXPECT_EQ(d.pixels, 0) << "setup " << s << " line " << k << " (" << line.a.X << "," << line.a.Y << ")-("
                                   << line.b.X << "," << line.b.Y << ") first worst at " << d.where;
        }
}

// Antialiased one-pixel lines off the whole-pixel grid (a cell grid's dashes) blend each pixel the line steps onto
// once by its coverage, over opaque and half-transparent pixels, in opaque and translucent colours, all over the
// picture or within a band's clip rectangle.
TEST(SpanFiller, ThinLinesBlendEachSteppedPixelByItsCoverage)
{
    std::vector<LineCase> lines = {
        {{3.4f, 7.7f}, {41.2f, 19.3f}, 1}, // shallow
        {{30.6f, 2.2f}, {21.1f, 45.4f}, 1}, // steep, drawn upwards
        {{4.5f, 31.2f}, {7.1f, 33.9f}, 1}, // a dash a few pixels long, over the half-transparent band
        {{-30.2f, -12.7f}, {70.9f, 61.3f}, 1}, // through the picture, both ends outside
    };
    uint32_t seed = 54321;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24) * 80.0f - 16.0f;
    };
    for (int k = 0; k < 100; ++k) {
        const PointF a(next(), next());
        lines.push_back({a, PointF(a.X + (next() - 24) / 5, a.Y + (next() - 24) / 5), 1});
    }
    const std::vector<DrawSetup> setups = {
        DrawSetup{SmoothingModeHighQuality, CompositingModeSourceOver, 1, 2, nullptr},
        DrawSetup{SmoothingModeAntiAlias, CompositingModeSourceOver, -3, 0,
            [](Graphics& g) { g.SetClip(Rect(0, 12, kSize, 22)); }},
    };
    for (const Gdiplus::ARGB colour : {0xFF103060u, 0x90D02040u})
        for (size_t s = 0; s < setups.size(); ++s)
            for (size_t k = 0; k < lines.size(); ++k) {
                const LineCase& line = lines[k];
                Bitmap drawn(kSize, kSize), expected(kSize, kSize);
                pixeltest::PaintVariedGround(drawn);
                pixeltest::PaintVariedGround(expected);
                Graphics g(&drawn);
                g.TranslateTransform(setups[s].dx, setups[s].dy);
                if (setups[s].clip)
                    setups[s].clip(g);
                g.SetSmoothingMode(setups[s].smoothing);
                CSpanFiller filler(&g);
                ASSERT_TRUE(filler.Ready());
                EXPECT_TRUE(filler.DrawLine(line.a, line.b, 1, colour));
                QImage& pixels = expected.Pixels();
                const double sx = filler.DeviceShiftX(), sy = filler.DeviceShiftY();
                StepThinLine(double(line.a.X) + sx, double(line.a.Y) + sy, double(line.b.X) + sx, double(line.b.Y) + sy,
                    filler.FirstColumn(), filler.FirstRow(), filler.EndColumn(), filler.EndRow(),
                    [&](int x, int y, int coverage) {
                        if (x >= filler.FirstColumn() && x < filler.EndColumn() && y >= filler.FirstRow()
                            && y < filler.EndRow())
                            PutCoveredPixel(
                                reinterpret_cast<uint32_t*>(pixels.scanLine(y)), x, colour, coverage, false);
                    });
                int differing = 0;
                std::string first;
                for (int y = 0; y < kSize; ++y)
                    for (int x = 0; x < kSize; ++x)
                        if (pixeltest::PixelAt(drawn, x, y) != pixeltest::PixelAt(expected, x, y) && differing++ == 0)
                            first = std::to_string(x) + "," + std::to_string(y);
                EXPECT_EQ(differing, 0) << "colour " << std::hex << colour << std::dec << " setup " << s << " line "
                                        << k << " first at " << first;
            }
}

// The filler kept between calls stands for a new one only while nothing it was made from has changed: after each
// change below it must no longer fit, and the one handed out must draw as a new filler on that graphics would.
TEST(SpanFiller, KeptFillerFollowsEveryChangeOfTheGraphics)
{
    const std::vector<std::pair<const char*, std::function<void(Graphics&)>>> changes = {
        {"translation", [](Graphics& g) { g.TranslateTransform(3, -2); }},
        {"clip", [](Graphics& g) { g.SetClip(Rect(6, 4, 20, 30)); }},
        {"smoothing", [](Graphics& g) { g.SetSmoothingMode(SmoothingModeHighQuality); }},
        {"compositing", [](Graphics& g) { g.SetCompositingMode(CompositingModeSourceCopy); }},
        {"pixel offset", [](Graphics& g) { g.SetPixelOffsetMode(PixelOffsetModeHalf); }},
    };
    const PointF a(4.3f, 6.1f), b(40.2f, 31.7f);
    const ARGB colour = 0x80C03010u;
    for (const auto& [name, change] : changes) {
        Bitmap kept(kSize, kSize), fresh(kSize, kSize);
        pixeltest::PaintVariedGround(kept);
        pixeltest::PaintVariedGround(fresh);
        Graphics g(&kept), reference(&fresh);
        for (Graphics* each : {&g, &reference})
            each->SetSmoothingMode(SmoothingModeHighSpeed);
        CSpanFiller& before = CurrentSpanFiller(&g);
        before.ClipToPolygon(std::vector<PointF>{{0, 0}, {10, 0}, {10, 10}}.data(), 3, PointF(0, 0));
        EXPECT_TRUE(before.Fits(&g)) << name;
        change(g);
        change(reference);
        EXPECT_FALSE(before.Fits(&g)) << name;
        // Handed out again: made anew for the changed graphics, and without the clip polygon set before.
        CSpanFiller& after = CurrentSpanFiller(&g);
        EXPECT_TRUE(after.Fits(&g)) << name;
        after.DrawLine(a, b, 3, colour);
        CSpanFiller(&reference).DrawLine(a, b, 3, colour);
        int differing = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                differing += pixeltest::PixelAt(kept, x, y) != pixeltest::PixelAt(fresh, x, y);
        EXPECT_EQ(differing, 0) << name;
    }
    // Another bitmap under the same graphics state is another filler.
    Bitmap first(kSize, kSize), second(kSize, kSize);
    Graphics g1(&first), g2(&second);
    EXPECT_TRUE(CurrentSpanFiller(&g1).Fits(&g1));
    EXPECT_FALSE(CurrentSpanFiller(&g1).Fits(&g2));
}

TEST(SpanFiller, LeavesToTheGraphicsWhatItDoesNotDrawAlike)
{
    Bitmap bitmap(kSize, kSize);
    Graphics g(&bitmap);
    g.SetSmoothingMode(SmoothingModeHighSpeed);
    CSpanFiller hard(&g);
    ASSERT_TRUE(hard.Ready());
    EXPECT_FALSE(hard.DrawLine(PointF(3, 4), PointF(3, 4), 1, 0xFF000000u)); // a thin line of no direction
    g.SetSmoothingMode(SmoothingModeHighQuality);
    CSpanFiller smooth(&g);
    EXPECT_FALSE(smooth.DrawLine(PointF(3, 4), PointF(3, 4), 3, 0xFF000000u)); // no direction to widen across
    g.SetCompositingMode(CompositingModeSourceCopy);
    EXPECT_FALSE(CSpanFiller(&g).Ready()); // antialiased copying
    g.SetCompositingMode(CompositingModeSourceOver);
    g.RotateTransform(10);
    EXPECT_FALSE(CSpanFiller(&g).Ready());
    testsupport::FreshRenderContext reference;
    reference.Context().paths.fastSpanFill = false;
    g.ResetTransform();
    EXPECT_FALSE(CSpanFiller(&g).Ready());
    reference.Context().paths.fastSpanFill = true;
    EXPECT_TRUE(CSpanFiller(&g).Ready());
}

TEST(SpanFiller, ClipRegionsAndPolygonsCutAsTheGraphicsClipDoes)
{
    // A region of two rectangles, and a clip polygon like a bond's end ellipse, moved by whole pixels.
    const std::vector<PointF> square = {{4, 4}, {44, 4}, {44, 44}, {4, 44}};
    const std::vector<PointF> cut = {{10.3f, 6.2f}, {38.1f, 12.7f}, {30.4f, 40.6f}, {20.2f, 30.3f}, {12.6f, 36.9f}};
    const Difference region = Compare(
        DrawSetup{SmoothingModeHighQuality, CompositingModeSourceOver, 0, 0, ClipToTwoRectangles},
        [&](Graphics& g) {
            SolidBrush brush{Color(0xFFC02060u)};
            g.FillPolygon(&brush, square.data(), int(square.size()));
        },
        [&](CSpanFiller& f) { f.FillPolygon(square.data(), int(square.size()), 0xFFC02060u); });
    EXPECT_EQ(region.pixels, 0) << region.where;
    for (const SmoothingMode smoothing : {SmoothingModeHighQuality, SmoothingModeHighSpeed}) {
        const Difference polygon = Compare(
            DrawSetup{smoothing, CompositingModeSourceOver, 0, 0, nullptr},
            [&](Graphics& g) {
                GraphicsPath path;
                path.AddPolygon(cut.data(), int(cut.size()));
                g.SetClip(&path, CombineModeIntersect);
                g.TranslateClip(2, -1);
                SolidBrush brush{Color(0xFFC02060u)};
                g.FillPolygon(&brush, square.data(), int(square.size()));
            },
            [&](CSpanFiller& f) {
                f.ClipToPolygon(cut.data(), int(cut.size()), PointF(2, -1));
                f.FillPolygon(square.data(), int(square.size()), 0xFFC02060u);
            });
        EXPECT_EQ(polygon.pixels, 0) << polygon.where;
    }
    // A thin antialiased line, as a bond band one pixel wide, under the same clip polygon.
    const Difference line = Compare(
        DrawSetup{},
        [&](Graphics& g) {
            GraphicsPath path;
            path.AddPolygon(cut.data(), int(cut.size()));
            g.SetClip(&path, CombineModeIntersect);
            Pen pen(Color(0xFF203040u), 1.0f);
            g.DrawLine(&pen, PointF(5.2f, 20.3f), PointF(43.7f, 27.9f));
        },
        [&](CSpanFiller& f) {
            f.ClipToPolygon(cut.data(), int(cut.size()), PointF(0, 0));
            EXPECT_TRUE(f.DrawLine(PointF(5.2f, 20.3f), PointF(43.7f, 27.9f), 1.0f, 0xFF203040u));
        });
    EXPECT_LE(line.worst, kEdgeTolerance) << line.where;
}

} // namespace
