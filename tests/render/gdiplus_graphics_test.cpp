// Pixel tests of the drawing layer: the pixel-centre rule, clips, regions, pens, brushes and pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pixel_test_support.h"
#include "platform_ui/gdiplus/gdiplus.h"

using namespace Gdiplus;
using pixeltest::AlphaAt;
using pixeltest::CoverageRows;
using pixeltest::PixelAt;
using Rows = std::vector<std::string>;

namespace {

// Opaque black makes a pixel's alpha equal to its coverage on a fresh bitmap, so the tests can
// read shapes from alpha alone: 255 for a covered pixel, about 128 for a half-covered one, 0 for
// an untouched one.
const SolidBrush kBlackBrush(Color(0xFF000000));

// The corners lie on whole coordinates on purpose. Where these are pixel edges, the shape fills
// exactly 4 x 4 pixels; where they are pixel centres, its sides run through the middle of pixels 2
// and 6.
void FillSquare(Graphics& g)
{
    const PointF square[] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    g.FillPolygon(&kBlackBrush, square, 4);
}

} // namespace

// Draws the same square and the same line under five pairs of modes. The smoothing mode decides
// whether partial coverage shows, and the offset mode decides whether whole coordinates mean pixel
// centres or pixel edges.
TEST(GdiplusPixelCentres, LinesAndPolygonsFollowTheSmoothingAndOffsetModes)
{
    struct Case {
        const char* name;
        SmoothingMode smoothing;
        PixelOffsetMode offset;
        Rows square;
    };
    // Without smoothing a pixel is either in or out, and the left and top sides belong to the
    // shape while the right and bottom ones do not: columns 2 to 5 are filled, column 6 is not.
    const Rows crisp = {"..........", "..........", "..####....", "..####....", "..####....", "..####....",
        "..........", "..........", "..........", ".........."};
    // With centres on whole coordinates the sides cut pixels in half and the corners cut them in
    // quarters. The area still adds up to 16: 9 full pixels, 12 halves and 4 quarters.
    const Rows straddling = {"..........", "..........", "..+++++...", "..+###+...", "..+###+...", "..+###+...",
        "..+++++...", "..........", "..........", ".........."};
    const Case cases[] = {
        {"no smoothing", SmoothingModeNone, PixelOffsetModeDefault, crisp},
        {"high speed", SmoothingModeHighSpeed, PixelOffsetModeDefault, crisp},
        {"antialiased", SmoothingModeAntiAlias, PixelOffsetModeDefault, straddling},
        {"high quality", SmoothingModeHighQuality, PixelOffsetModeDefault, straddling},
        {"antialiased, half offset", SmoothingModeAntiAlias, PixelOffsetModeHalf, crisp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap square(10, 10);
        {
            Graphics g(&square);
            g.SetSmoothingMode(c.smoothing);
            g.SetPixelOffsetMode(c.offset);
            FillSquare(g);
        }
        EXPECT_EQ(CoverageRows(square), c.square);

        // A one-pixel line at y = 5 lies on row 5 only, except with the half offset, which puts whole coordinates
        // on pixel edges.
        const bool edges = c.offset == PixelOffsetModeHalf;
        // Pens thinner than a pixel draw one pixel wide.
        for (REAL width : {1.0f, 0.25f}) {
            Bitmap line(10, 10);
            {
                Graphics g(&line);
                g.SetSmoothingMode(c.smoothing);
                g.SetPixelOffsetMode(c.offset);
                Pen pen(Color(0xFF000000), width);
                g.DrawLine(&pen, 0.0f, 5.0f, 10.0f, 5.0f);
            }
            // The end columns 0 and 9 are left out, because the line starts and ends there and
            // their coverage depends on the mode.
            for (int x = 1; x < 9; ++x) {
                // The line spans y 4.5 to 5.5 in its own coordinates. With centres on whole
                // coordinates that is exactly row 5; with the half offset it is half of row 4 and
                // half of row 5, and 255 / 2 rounds to 128.
                EXPECT_NEAR(AlphaAt(line, x, 5), edges ? 128 : 255, 1) << x << " width " << width;
                EXPECT_NEAR(AlphaAt(line, x, 4), edges ? 128 : 0, 1) << x << " width " << width;
                EXPECT_EQ(AlphaAt(line, x, 6), 0) << x << " width " << width;
            }
        }
    }
}

// Antialiased polygons with the default offset get soft borders, but pictures and regions must
// fall on whole pixels. The opaque green sprite reads as '#' like the black region does, since the
// rows show alpha and not colour.
TEST(GdiplusPixelCentres, PicturesAndRegionsAreNotShifted)
{
    Bitmap sprite(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            sprite.SetPixel(x, y, Color(0xFF00FF00));
    Bitmap target(6, 6);
    {
        Graphics g(&target);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.DrawImage(&sprite, 1, 1);
        Region region(Rect(4, 4, 2, 2));
        g.FillRegion(&kBlackBrush, &region);
    }
    EXPECT_EQ(CoverageRows(target), (Rows{"......", ".##...", ".##...", "......", "....##", "....##"}));
}

// Covers cutting a hole in a clip, then moving a clip under a world transform and getting the old
// one back with Restore.
TEST(GdiplusClip, SubtractMoveAndRestore)
{
    Bitmap target(10, 10);
    Graphics g(&target);
    g.SetClip(Rect(0, 0, 10, 10));
    // The hole covers columns and rows 3 to 6, so the fill leaves a frame three pixels wide on
    // each side.
    g.ExcludeClip(Rect(3, 3, 4, 4));
    g.FillRectangle(&kBlackBrush, 0, 0, 10, 10);
    Rows frame(10, "##########");
    for (int y = 3; y < 7; ++y)
        frame[y] = "###....###";
    EXPECT_EQ(CoverageRows(target), frame);

    // Moving the clip by a world offset moves its pixels; restoring the state brings the old clip back.
    Bitmap moved(10, 10);
    Graphics m(&moved);
    m.TranslateTransform(1, 0);
    // Given in world units under an offset of 1, so the clip covers device columns 1 to 3 and rows
    // 0 to 2.
    m.SetClip(Rect(0, 0, 3, 3));
    const GraphicsState before = m.Save();
    // Moves the clip to device (5, 5): 1 + 4 across and 0 + 5 down. The transform reset that
    // follows must not move it again, so a clip keeps its device pixels once it is set.
    m.TranslateClip(4, 5);
    m.ResetTransform();
    m.FillRectangle(&kBlackBrush, 0, 0, 10, 10);
    // Brings back the world offset as well as the clip, which is why world x = 3 in the next fill
    // means device column 4.
    m.Restore(before);
    m.FillRectangle(&kBlackBrush, 3, 0, 1, 1); // clipped away: device pixel (4, 0) lies outside the restored clip
    Rows expected(10, "..........");
    for (int y = 5; y < 8; ++y)
        expected[y] = ".....###..";
    EXPECT_EQ(CoverageRows(moved), expected);
    RectF bounds;
    // The clip starts at device column 1, and taking off the world offset of 1 gives 0. The device
    // clip checked below keeps the 1.
    m.GetClipBounds(&bounds);
    EXPECT_EQ(bounds.ToQt(), QRectF(0, 0, 3, 3)); // in world units
    EXPECT_EQ(m.DeviceClip()->boundingRect(), QRect(1, 0, 3, 3));
}

// A clip made from a curve takes whole pixels or none, even when the fill inside it is smoothed,
// and it takes the same pixels that a region built from the path reports as visible.
TEST(GdiplusClip, IsHardEdgedUnderAntialiasing)
{
    Bitmap target(20, 20);
    Graphics g(&target);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    GraphicsPath ellipse;
    // Fractional bounds, 2.3 to 17.3 across and 1.7 to 14.7 down, make the curve cut through
    // pixels. They also stay clear of the bitmap's border, so a partial alpha could come only from
    // the clip and not from the edge of the filled rectangle.
    ellipse.AddEllipse(2.3f, 1.7f, 15.0f, 13.0f);
    g.SetClip(&ellipse);
    g.FillRectangle(&kBlackBrush, 0, 0, 20, 20);
    Region region(&ellipse);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const int a = AlphaAt(target, x, y);
            // Stops at the first partly covered pixel, since the comparison below makes sense only
            // when each pixel is fully in or fully out.
            ASSERT_TRUE(a == 0 || a == 255) << x << "," << y;
            EXPECT_EQ(a == 255, region.IsVisible(x, y)) << x << "," << y;
        }
}

// One circle is used in three ways, as a filled region, as a clip and for hit tests, and all three
// must agree on the same 33 pixels.
TEST(GdiplusRegion, PixelCircleOfRadiusThreeClipsAndPicksTheSamePixels)
{
    std::unique_ptr<Region> circle = CreatePixelCircleRegion(Rect(10, 20, 7, 7));
    const Rows spans = {"...#...", ".#####.", "#######", "#######", "#######", ".#####.", "...#..."};

    Bitmap filled(7, 7), clipped(7, 7);
    {
        Graphics g(&filled);
        // Brings the circle's corner (10, 20) to the bitmap's origin, so that row and column
        // numbers match the expected spans.
        g.TranslateTransform(-10, -20);
        g.FillRegion(&kBlackBrush, circle.get());
    }
    {
        Graphics g(&clipped);
        g.TranslateTransform(-10, -20);
        g.SetClip(circle.get());
        // Smoothing is on to show that it does not soften the clip's edge. The rectangle reaches
        // 40 both ways, well past the circle, so its own sides leave no trace.
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.FillRectangle(&kBlackBrush, 0, 0, 40, 40);
    }
    EXPECT_EQ(CoverageRows(filled), spans);
    EXPECT_EQ(CoverageRows(clipped), spans);
    // Hit tests take the region's own coordinates, so the offset that the drawings took away is
    // added back here.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(circle->IsVisible(x + 10, y + 20), spans[y][x] == '#') << x << "," << y;
    RectF bounds;
    // The widest rows reach columns 0 and 6 and the single pixels at top and bottom reach rows 0
    // and 6, so the bounds are the full rectangle the circle was made from.
    circle->GetBounds(&bounds, nullptr);
    EXPECT_EQ(bounds.ToQt(), QRectF(10, 20, 7, 7));
}

// Checks the combine modes by counting pixels, then the empty and infinite regions, then a
// transformed region.
TEST(GdiplusRegion, CombinationsAndTransforms)
{
    struct Case {
        const char* name;
        CombineMode mode;
        int pixels;
    };
    // 4 x 4 at (0,0) with 4 x 4 at (2,2): overlap 2 x 2.
    const Case cases[] = {{"union", CombineModeUnion, 28}, {"intersect", CombineModeIntersect, 4},
        {"exclude", CombineModeExclude, 12}, {"complement", CombineModeComplement, 12}, {"xor", CombineModeXor, 24},
        {"replace", CombineModeReplace, 16}};
    // With 16 pixels in each square and 4 shared: union is 16 + 16 - 4 = 28, xor drops the shared
    // ones again for 24, exclude keeps 16 - 4 = 12 of a, and complement keeps 12 of b. Replace
    // simply takes b.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Region a(RectF(0, 0, 4, 4));
        Region b(RectF(2, 2, 4, 4));
        a.Combine(&b, c.mode);
        int count = 0;
        // The rectangles of a QRegion do not overlap, so adding up their areas counts each pixel
        // once.
        for (const QRect& r : a.DevicePixels(QTransform()))
            count += r.width() * r.height();
        EXPECT_EQ(count, c.pixels);
    }
    Region empty(RectF(0, 0, 4, 4));
    // Shares nothing with the 4 x 4 square, so the intersection has to come out empty. A region
    // built without arguments is the opposite case and covers the whole plane.
    Region far(RectF(10, 10, 1, 1));
    empty.Intersect(&far);
    EXPECT_TRUE(empty.IsEmpty(nullptr));
    Region infinite;
    EXPECT_TRUE(infinite.IsInfinite(nullptr));

    // A region follows a transform: scaled by 2 and moved, the 2 x 2 square covers 4 x 4 pixels from (5, 5).
    Region square(RectF(0, 0, 2, 2));
    Matrix m;
    m.Scale(2, 2);
    // Append applies the move after the scaling, so corner (2, 2) goes to (4, 4) and then to (9,
    // 9). Prepending would scale the move too and start the square at (10, 10).
    m.Translate(5, 5, MatrixOrderAppend);
    square.Transform(&m);
    EXPECT_EQ(square.DevicePixels(QTransform()), QRegion(5, 5, 4, 4));
    // The square spans 5 to 9 and its right edge is not part of it, so 8.9 is inside and 9.0 is
    // outside.
    EXPECT_TRUE(square.IsVisible(8.9f, 5.0f));
    EXPECT_FALSE(square.IsVisible(9.0f, 5.0f));
}

// Dash lengths are multiples of the pen width: a dash is 3 widths, a dot 1 and a gap 1. At width 2
// that gives 6, 2 and 2 pixels.
TEST(GdiplusPen, DashPatternsInPenWidths)
{
    struct Case {
        const char* name;
        DashStyle style;
        const char* run; // one period along the line, at pen width 2
    };
    const Case cases[] = {{"dash", DashStyleDash, "######.."}, {"dot", DashStyleDot, "##.."},
        {"dash dot", DashStyleDashDot, "######..##.."}, {"dash dot dot", DashStyleDashDotDot, "######..##..##.."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap target(48, 6);
        {
            Graphics g(&target);
            Pen pen(Color(0xFF000000), 2.0f);
            pen.SetDashStyle(c.style);
            g.DrawLine(&pen, 0.0f, 3.0f, 48.0f, 3.0f);
        }
        const std::string row = CoverageRows(target)[3];
        const std::string period = c.run;
        std::string expected;
        // The periods of 8, 4, 12 and 16 pixels all divide the 48-pixel row, so each pattern ends
        // on a whole period. The resize below would matter only for another row length.
        while (expected.size() < row.size())
            expected += period;
        expected.resize(row.size());
        EXPECT_EQ(row, expected);
    }
}

// Two cases where a pen could paint more than it should: round caps on a dotted line, and a wide
// pen along the sides of a rectangle.
TEST(GdiplusPen, RoundDotsStayApartAndInsetStaysInside)
{
    Bitmap dots(40, 8);
    {
        Graphics g(&dots);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        Pen pen(Color(0xFF000000), 4.0f);
        pen.SetDashStyle(DashStyleDot);
        // The caps have to fit inside the dot's length. Added outside it, they would reach 2
        // pixels into the 4-pixel gap from both ends and the dots would touch.
        pen.SetDashCap(DashCapRound);
        g.DrawLine(&pen, 0.0f, 4.0f, 40.0f, 4.0f);
    }
    // Dots of one pen width every two pen widths: the middle of each gap stays clear.
    for (int gap = 6; gap < 38; gap += 8)
        EXPECT_EQ(AlphaAt(dots, gap, 4), 0) << gap;
    // The first dot spans x 0 to 4 with its middle at 2, the first gap spans 4 to 8 with its
    // middle at 6, and both repeat every 8 pixels.
    for (int dot = 2; dot < 38; dot += 8)
        EXPECT_GT(AlphaAt(dots, dot, 4), 200) << dot;

    Bitmap framed(16, 16);
    {
        Graphics g(&framed);
        Pen pen(Color(0xFF000000), 4.0f);
        // Inset keeps the whole stroke inside the rectangle 2 to 14, in bands 2 to 6 and 10 to 14,
        // and leaves a 4 x 4 hole. A centred pen would spread from 0 to 16.
        pen.SetAlignment(PenAlignmentInset);
        g.DrawRectangle(&pen, 2, 2, 12, 12);
    }
    Rows expected(16, "................");
    for (int y = 2; y < 14; ++y)
        expected[y] = (y < 6 || y >= 10) ? "..############.." : "..####....####..";
    EXPECT_EQ(CoverageRows(framed), expected);
}

// First checks the pattern tables on their own, then checks that a brush paints them at fixed
// device positions whatever the world transform is.
TEST(GdiplusBrush, HatchesAreDeviceAlignedDithers)
{
    // Each percentage pattern holds the lighter ones and has its share of the 64 cells.
    const std::pair<HatchStyle, int> percents[] = {{HatchStyle05Percent, 3}, {HatchStyle20Percent, 13},
        {HatchStyle40Percent, 26}, {HatchStyle60Percent, 38}, {HatchStyle80Percent, 51}, {HatchStyle90Percent, 58}};
    // Null for the first pattern, which has nothing to be compared with. The list must run from
    // light to dark, as each entry is checked against the one before it.
    const uint8_t* lighter = nullptr;
    for (const auto& [style, cells] : percents) {
        const uint8_t* pattern = HatchPattern(style);
        int count = 0;
        for (int y = 0; y < 8; ++y) {
            // A pattern is 8 bytes, one for each row, with a set bit for each foreground cell. The
            // expected count is the percentage of 64 rounded to the nearest whole: 20 percent is
            // 12.8, so 13.
            count += __builtin_popcount(pattern[y]);
            if (lighter) {
                // The AND gives the lighter row back only if the darker one has all of its bits.
                // Checking neighbours is enough, because the property carries along the list.
                EXPECT_EQ(pattern[y] & lighter[y], lighter[y]) << style;
            }
        }
        EXPECT_EQ(count, cells) << style;
        lighter = pattern;
    }

    HatchBrush brush(HatchStyle20Percent, Color(0xFF000000), Color(0xFFFFFFFF));
    Bitmap plain(16, 16), moved(16, 16);
    {
        Graphics g(&plain);
        g.FillRectangle(&brush, 0, 0, 16, 16);
    }
    {
        Graphics g(&moved);
        g.TranslateTransform(3, 5);
        // Scaling applies before the move, so the rectangle below runs from -2 * 2 + 3 = -1 to 8 *
        // 2 + 3 = 19 across and from -3 * 2 + 5 = -1 to 7 * 2 + 5 = 19 down, which covers the
        // whole bitmap.
        g.ScaleTransform(2, 2);
        g.FillRectangle(&brush, -2, -3, 10, 10);
    }
    const uint8_t* pattern = HatchPattern(HatchStyle20Percent);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The lowest bit is the leftmost cell. The same formula in device coordinates must
            // hold for both bitmaps, so the pattern neither moves nor grows with the world.
            const uint32_t want = (pattern[y % 8] >> (x % 8)) & 1 ? 0xFF000000 : 0xFFFFFFFF;
            ASSERT_EQ(PixelAt(plain, x, y), want) << x << "," << y;
            ASSERT_EQ(PixelAt(moved, x, y), want) << x << "," << y;
        }
}

TEST(GdiplusBrush, GradientsFollowBlendAndBoundary)
{
    Bitmap target(100, 4);
    {
        Graphics g(&target);
        LinearGradientBrush brush(RectF(0, 0, 100, 4), Color(0xFF000000), Color(0xFFFFFFFF), 0.0f);
        // The factor stays 0 up to a quarter of the width, climbs to 1 at three quarters and stays
        // there. Columns 10 and 90 are therefore pure end colours, and column 50 is halfway up the
        // slope, near 128.
        const REAL factors[] = {0, 0, 1, 1};
        const REAL positions[] = {0, 0.25f, 0.75f, 1};
        brush.SetBlend(factors, positions, 4);
        g.FillRectangle(&brush, 0, 0, 100, 4);
    }
    EXPECT_EQ(PixelAt(target, 10, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(PixelAt(target, 90, 1) & 0xFFFFFF, 0xFFFFFFu);
    const int middle = int(PixelAt(target, 50, 1) & 0xFF);
    EXPECT_GT(middle, 100);
    EXPECT_LT(middle, 156);

    // Angles turn clockwise on the screen: at 90 degrees the first colour is at the top.
    Bitmap column(4, 100);
    {
        Graphics g(&column);
        LinearGradientBrush brush(RectF(0, 0, 4, 100), Color(0xFF000000), Color(0xFFFFFFFF), 90.0f);
        g.FillRectangle(&brush, 0, 0, 4, 100);
    }
    // Row 2 has its centre at 2.5 percent of the height, a grey of about 6, and row 97 at 97.5
    // percent, about 249, so the limits leave a little room for rounding.
    EXPECT_LT(int(PixelAt(column, 1, 2) & 0xFF), 10);
    EXPECT_GT(int(PixelAt(column, 1, 97) & 0xFF), 245);

    // A path gradient paints only inside its path, centre colour in the middle, with the reference's colours.
    Bitmap disc(41, 41);
    GraphicsPath ellipse;
    // An odd size puts the centre (20.5, 20.5) in the middle of pixel 20, so one pixel shows the
    // centre colour itself.
    ellipse.AddEllipse(0, 0, 41, 41);
    PathGradientBrush radial(&ellipse);
    radial.SetCenterColor(Color(0xFFFF0000));
    Color surround(0xFF0000FF);
    // The count is passed by pointer and so needs a variable. One colour serves the whole
    // boundary.
    INT one = 1;
    radial.SetSurroundColors(&surround, &one);
    {
        Graphics g(&disc);
        g.FillRectangle(&radial, 0, 0, 41, 41);
    }
    // The corner lies in the filled rectangle but outside the ellipse, so it must stay untouched.
    EXPECT_EQ(AlphaAt(disc, 0, 0), 0);
    ARGB reference = 0;
    // ColorAt takes a point rather than a pixel, hence the added 0.5. Its result says whether the
    // point has a colour at all, so it is asserted before the colour is compared.
    ASSERT_TRUE(radial.ColorAt(QPointF(20.5, 20.5), &reference));
    EXPECT_EQ(PixelAt(disc, 20, 20), reference);
    ASSERT_TRUE(radial.ColorAt(QPointF(30.5, 20.5), &reference));
    EXPECT_EQ(PixelAt(disc, 30, 20), reference);
}

TEST(GdiplusGraphics, SourceCopyReplacesAndSourceOverBlends)
{
    Bitmap target(2, 1);
    Graphics g(&target);
    // Both pixels start opaque blue, so the left one shows the blend and the right one shows that
    // nothing of the blue is left.
    g.Clear(Color(0xFF0000FF));
    SolidBrush half(Color(0x80FF0000));
    g.FillRectangle(&half, 0, 0, 1, 1);
    g.SetCompositingMode(CompositingModeSourceCopy);
    g.FillRectangle(&half, 1, 0, 1, 1);
    const uint32_t over = PixelAt(target, 0, 0), copy = PixelAt(target, 1, 0);
    EXPECT_EQ(over >> 24, 0xFFu);
    // The brush has alpha 0x80, so red contributes 128 and the blue keeps 255 - 128 = 127, or
    // 0x7F. The result stays opaque because the background was.
    EXPECT_NEAR(int((over >> 16) & 0xFF), 0x80, 2);
    EXPECT_NEAR(int(over & 0xFF), 0x7F, 2);
    // Copying stores the brush's own alpha, even over an opaque pixel.
    EXPECT_EQ(copy >> 24, 0x80u);
    EXPECT_GE((copy >> 16) & 0xFF, 0xFEu);
    EXPECT_EQ(copy & 0xFFFF, 0u);
}

TEST(GdiplusGraphics, StatesRestoreEverythingSavedAndDropLaterOnes)
{
    Bitmap target(4, 4);
    Graphics g(&target);
    // Taken while everything still has its default value, so the checks after Restore compare
    // against the defaults.
    const GraphicsState outer = g.Save();
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetCompositingMode(CompositingModeSourceCopy);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    g.TranslateTransform(2, 3);
    g.SetClip(Rect(0, 0, 1, 1));
    const GraphicsState inner = g.Save();
    g.ScaleTransform(2, 2);
    // Goes back past the inner state in one step, and undoes the scaling done after it too.
    ASSERT_EQ(g.Restore(outer), Ok);
    EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeDefault);
    EXPECT_EQ(g.GetCompositingMode(), CompositingModeSourceOver);
    EXPECT_EQ(g.GetTextRenderingHint(), TextRenderingHintSystemDefault);
    EXPECT_TRUE(g.WorldTransform().isIdentity());
    // No value means that no clip is set, which differs from an empty clip that hides everything.
    EXPECT_FALSE(g.DeviceClip().has_value());
    EXPECT_NE(g.Restore(inner), Ok); // gone with the outer state
    EXPECT_EQ(g.GetLastStatus(), InvalidParameter);
    // Reading the status also clears it, so the second read reports Ok.
    EXPECT_EQ(g.GetLastStatus(), Ok);
}

// Combines a colour key, a colour matrix and tiling in one draw. The source is a 2 x 2
// checkerboard of black and 336699.
TEST(GdiplusGraphics, PicturesThroughImageAttributes)
{
    Bitmap source(2, 2);
    source.SetPixel(0, 0, Color(0xFF000000));
    source.SetPixel(1, 0, Color(0xFF336699));
    source.SetPixel(0, 1, Color(0xFF336699));
    source.SetPixel(1, 1, Color(0xFF000000));
    ImageAttributes attributes;
    // Leaves the colours alone and halves alpha: 255 * 0.5 rounds to 128.
    ColorMatrix fade = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0.5f, 0}, {0, 0, 0, 0, 1}}};
    attributes.SetColorMatrix(&fade);
    // Equal low and high bounds key out exactly one colour, so only the black cells become
    // transparent.
    attributes.SetColorKey(Color(0xFF000000), Color(0xFF000000));
    attributes.SetWrapMode(WrapModeTile);
    Bitmap target(4, 4);
    {
        Graphics g(&target);
        g.SetCompositingMode(CompositingModeSourceCopy);
        // The source rectangle is 4 x 4 on a 2 x 2 picture, so the wrap mode fills the rest by
        // repeating it. The scale is one to one and no cell is mixed with its neighbour.
        g.DrawImage(&source, Rect(0, 0, 4, 4), 0, 0, 4, 4, UnitPixel, &attributes);
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Repeating every 2 pixels keeps the parity of x + y, so the black cells stay on the
            // even diagonals.
            const bool keyed = (x + y) % 2 == 0;
            EXPECT_EQ(AlphaAt(target, x, y), keyed ? 0 : 128) << x << "," << y;
            if (!keyed) {
                EXPECT_NEAR(int(PixelAt(target, x, y) & 0xFFFFFF), 0x336699, 0x020202);
            }
        }
}

TEST(GdiplusGraphics, CachedSpriteBlitMatchesPlainDrawingAndReference)
{
    // A shaded sprite drawn the fast way (cached bitmap, source copy in a disc clip) and the plain way give the
    // same pixels as copying the disc's pixels one by one.
    Bitmap sprite(9, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            sprite.SetPixel(x, y, Color(uint8_t(255), uint8_t(20 * x), uint8_t(25 * y), uint8_t(7 * (x + y))));
    std::unique_ptr<Region> disc = CreatePixelCircleRegion(Rect(0, 0, 9, 9));
    auto background = [](Bitmap& b) {
        Graphics g(&b);
        g.Clear(Color(0x40808080));
    };
    Bitmap fast(20, 20), plain(20, 20), reference(20, 20);
    background(fast);
    background(plain);
    background(reference);
    for (Bitmap* b : {&fast, &plain}) {
        Graphics g(b);
        g.TranslateTransform(-3, -2);
        // Works on a copy, because the disc must stay at the origin for the hit tests that build
        // the reference. Clone hands over ownership, so the pointer goes straight into a
        // unique_ptr.
        std::unique_ptr<Region> clip(disc->Clone());
        clip->Translate(8, 7);
        g.SetClip(clip.get(), CombineModeIntersect);
        g.SetCompositingMode(CompositingModeSourceCopy);
        if (b == &fast) {
            CachedBitmap cached(&sprite, &g);
            g.DrawCachedBitmap(&cached, 8, 7);
        } else {
            g.DrawImage(&sprite, Rect(8, 7, 9, 9), 0, 0, 9, 9, UnitPixel);
        }
    }
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (disc->IsVisible(x, y)) {
                // World (8, 7) less the offset (3, 2) is device (5, 5), which is where the
                // sprite's first pixel belongs.
                reference.SetPixel(x + 5, y + 5, Color(PixelAt(sprite, x, y)));
            }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(PixelAt(fast, x, y), PixelAt(reference, x, y)) << x << "," << y;
            ASSERT_EQ(PixelAt(plain, x, y), PixelAt(reference, x, y)) << x << "," << y;
        }
}

// Two Graphics and direct pixel access work on one bitmap in turn. Each must see what the others
// drew, so no earlier pixel may be lost.
TEST(GdiplusGraphics, GraphicsTakeTurnsOnOneBitmapAndRespectLocks)
{
    Bitmap target(4, 1);
    Graphics a(&target), b(&target);
    a.FillRectangle(&kBlackBrush, 0, 0, 1, 1);
    b.FillRectangle(&kBlackBrush, 1, 0, 1, 1);
    a.FillRectangle(&kBlackBrush, 2, 0, 1, 1);
    target.SetPixel(3, 0, Color(0xFF000000));
    EXPECT_EQ(CoverageRows(target), Rows{"####"});

    BitmapData data;
    Rect rect(1, 0, 2, 1);
    ASSERT_EQ(target.LockBits(&rect, ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
    // A bitmap holds one lock at a time, so a second request fails until the first is released.
    EXPECT_NE(target.LockBits(&rect, ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
    // Index 1 counts from the locked rectangle's left side at x = 1, so this writes pixel 2.
    static_cast<uint32_t*>(data.Scan0)[1] = 0x12345678;
    // Drawing is refused while the lock is held. The write above must therefore still be there
    // after unlocking.
    EXPECT_EQ(a.FillRectangle(&kBlackBrush, 0, 0, 4, 1), WrongState);
    ASSERT_EQ(target.UnlockBits(&data), Ok);
    // The alpha 0x12 is lower than each colour channel, a value that premultiplied storage could
    // not return exactly, so the bitmap has to keep colours unmultiplied.
    EXPECT_EQ(PixelAt(target, 2, 0), 0x12345678u);
}

TEST(GdiplusPath, ArcsAreMeasuredAsDirectionsFromTheCentre)
{
    GraphicsPath path;
    // The ellipse has its centre at (100, 50) and radii 100 and 50. A true 45-degree ray meets it
    // near (144.7, 94.7), with equal distances both ways; using 45 as the curve's parameter would
    // end near (170.7, 85.4) instead.
    path.AddArc(RectF(0, 0, 200, 100), 0, 45);
    PointF end;
    ASSERT_EQ(path.GetLastPoint(&end), Ok);
    EXPECT_NEAR(end.X - 100, end.Y - 50, 0.1); // on the 45-degree ray, below and right of the centre
    EXPECT_GT(end.Y, 50);

    // Lines added to an open figure join it; a closed figure starts a new one.
    GraphicsPath joined;
    joined.AddLine(0, 0, 10, 0);
    // Runs from right to left, so the joining line makes the right side of a 10 x 10 square and
    // closing the figure makes the left one.
    joined.AddLine(10, 10, 0, 10);
    joined.CloseFigure();
    EXPECT_TRUE(joined.IsVisible(5, 5));
    EXPECT_EQ(joined.GetPointCount(), 5); // move, line, join, line, close back to the start
}

TEST(GdiplusFont, WindowsNamesMapToInstalledFamiliesAndKeepTheirNames)
{
    // The lower-case entry shows that the lookup ignores case, while the family still reports the
    // name exactly as it was asked for.
    const std::pair<const char*, const char*> mapped[] = {{"Arial", "Liberation Sans"},
        {"MS Shell Dlg 2", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"}, {"lucida console", "Liberation Mono"}, {"DejaVu Serif", "DejaVu Serif"}};
    for (const auto& [name, family] : mapped) {
        FontFamily f{QString::fromLatin1(name)};
        EXPECT_EQ(f.GetLastStatus(), Ok) << name;
        EXPECT_EQ(f.InstalledFamily(), QString::fromLatin1(family)) << name;
        QString kept;
        f.GetFamilyName(&kept);
        EXPECT_EQ(kept, QString::fromLatin1(name));
    }
    EXPECT_TRUE(IsMonospacedFamilyName(QStringLiteral("Lucida Console")));
    EXPECT_FALSE(IsMonospacedFamilyName(QStringLiteral("Arial")));
    EXPECT_EQ(FontFamily(QStringLiteral("No Such Family 123")).GetLastStatus(), FontFamilyNotFound);

    FontFamily arial(QStringLiteral("Arial"));
    // The metrics are in the font's design units, so they are compared with the em height and not
    // with pixels.
    const int em = arial.GetEmHeight(FontStyleRegular);
    EXPECT_GT(em, 0);
    EXPECT_GT(arial.GetCellAscent(FontStyleRegular), em / 2);
    EXPECT_GE(arial.GetLineSpacing(FontStyleRegular), arial.GetCellAscent(FontStyleRegular));
    Font font(&arial, 12.0f, FontStyleBold, UnitPoint);
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, and the QFont made from those 16
    // pixels below comes back to 12 points.
    EXPECT_FLOAT_EQ(font.SizeInPixels(96), 16.0f);
    EXPECT_TRUE(font.ToQFont(16, 96).bold());
    EXPECT_DOUBLE_EQ(font.ToQFont(16, 96).pointSizeF(), 12.0);
}
