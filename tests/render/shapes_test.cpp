// Callouts, arrows, the angle mark, two-colour dashes and insets: outline geometry by numbers and hit tests,
// drawing by pixels.
#include <gtest/gtest.h>

#include <QPainterPath>
#include <cmath>

#include "core/drawing_resolution.h"
#include "pixel_test_support.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/font_names.h"
#include "render/formatted_text.h"
#include "render/shapes.h"

using namespace Gdiplus;

namespace {

bool HasVertex(const GraphicsPath& path, float x, float y)
{
    const QPainterPath& p = path.ToQt();
    for (int i = 0; i < p.elementCount(); ++i)
        if (p.elementAt(i).x == x && p.elementAt(i).y == y)
            return true;
    return false;
}

int Figures(const GraphicsPath& path)
{
    const QPainterPath& p = path.ToQt();
    int n = 0;
    for (int i = 0; i < p.elementCount(); ++i)
        n += p.elementAt(i).isMoveTo();
    return n;
}

QRect InkedArea(Bitmap& bitmap, int minAlpha = 1)
{
    QRect r;
    for (int y = 0; y < int(bitmap.GetHeight()); ++y)
        for (int x = 0; x < int(bitmap.GetWidth()); ++x)
            if (pixeltest::AlphaAt(bitmap, x, y) >= minAlpha)
                r |= QRect(x, y, 1, 1);
    return r;
}

struct ResolutionGuard {
    int screen = gScreenRes, plot = gPlotRes;
    ResolutionGuard() { gScreenRes = gPlotRes = 96; }
    ~ResolutionGuard()
    {
        gScreenRes = screen;
        gPlotRes = plot;
    }
};

} // namespace

TEST(Callout, PointsIntoEachSector)
{
    // Box x 100..200, y 100..140, radius 8.
    const CQNRect box(RectF(100, 100, 100, 40));
    struct Case {
        float x, y;
        int sector;
        float insideX, insideY; // a point of the pointer outside the box
    };
    const Case cases[] = {
        {150, 60, 1, 150, 90},
        {240, 60, 2, 205, 98},
        {240, 120, 3, 210, 120},
        {240, 180, 4, 205, 142},
        {150, 180, 5, 150, 150},
        {60, 180, 6, 95, 142},
        {60, 120, 7, 90, 120},
        {60, 60, 8, 95, 98},
        {150, 120, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalloutPointerSector(box.FloatForm(), PointF(c.x, c.y)), c.sector) << c.x << "," << c.y;
        GraphicsPath path;
        ASSERT_EQ(BuildCalloutPath(&path, box, 8, true, CQNPoint(c.x, c.y)), Ok);
        EXPECT_EQ(Figures(path), 1);
        EXPECT_FALSE(path.IsFigureOpen());
        RectF bounds;
        path.GetBounds(&bounds);
        if (c.sector == 0) {
            // A target inside: the plain rounded box.
            EXPECT_FLOAT_EQ(bounds.X, 100);
            EXPECT_FLOAT_EQ(bounds.Width, 100);
            EXPECT_FLOAT_EQ(bounds.Height, 40);
            continue;
        }
        EXPECT_TRUE(HasVertex(path, c.x, c.y)) << c.sector;
        EXPECT_TRUE(path.IsVisible(c.insideX, c.insideY)) << c.sector;
        EXPECT_TRUE(path.IsVisible(150, 120)) << c.sector; // the box itself stays filled
    }
    // Without a pointer asked for, no pointer.
    GraphicsPath plain;
    BuildCalloutPath(&plain, box, 8, false, CQNPoint(150, 60));
    EXPECT_FALSE(plain.IsVisible(150, 90));
}

TEST(Callout, PointerBaseWidthAndPlacement)
{
    const CQNRect box(RectF(100, 100, 100, 40));
    struct Case {
        float tx, ty;
        float baseLeft, baseRight; // where the pointer leaves the top edge (whole pixels)
    };
    const Case cases[] = {
        {150, 70, 127, 172}, // 30 above: half-width max(8, min(84, 45)) / 2 = 22.5
        {150, 97, 146, 154}, // 3 above: the minimum width 8
        {150, 0, 108, 192}, // far above: the whole straight part (84)
        {110, 70, 108, 153}, // near the left end: kept inside the straight part
    };
    for (const Case& c : cases) {
        GraphicsPath path;
        BuildCalloutPath(&path, box, 8, true, CQNPoint(c.tx, c.ty));
        EXPECT_TRUE(HasVertex(path, c.baseLeft, 100)) << c.tx << "," << c.ty;
        EXPECT_TRUE(HasVertex(path, c.baseRight, 100)) << c.tx << "," << c.ty;
    }
    // A corner pointer replaces the corner's arc by lines to the target: the corner pixel is filled.
    GraphicsPath corner, rounded;
    BuildCalloutPath(&corner, box, 8, true, CQNPoint(240, 60));
    BuildCalloutPath(&rounded, box, 8, false, CQNPoint());
    EXPECT_TRUE(corner.IsVisible(199, 101));
    EXPECT_FALSE(rounded.IsVisible(199, 101));
}

TEST(Callout, RadiusDecidesBoxCapsuleOrDisc)
{
    struct Case {
        RectF box;
        float radius;
        float cornerX, cornerY; // just inside the box's top-left corner
        float sideX, sideY; // a point near a side's middle
        bool cornerFilled;
    };
    const Case cases[] = {
        {RectF(0, 0, 100, 30), 20, 1, 1, 1, 15, false}, // r becomes 15: a horizontal capsule
        {RectF(0, 0, 30, 100), 20, 1, 1, 15, 1, false}, // a vertical capsule
        {RectF(0, 0, 10, 10), 8, 0.5f, 0.5f, 0.5f, 5, false}, // r becomes 5: a disc
        {RectF(0, 0, 100, 40), 0, 0.5f, 0.5f, 0.5f, 20, true}, // no radius: a plain rectangle
    };
    for (const Case& c : cases) {
        GraphicsPath path;
        ASSERT_EQ(BuildCalloutPath(&path, CQNRect(c.box), c.radius, false, CQNPoint()), Ok);
        RectF bounds;
        path.GetBounds(&bounds);
        EXPECT_NEAR(bounds.Width, c.box.Width, 1e-3);
        EXPECT_NEAR(bounds.Height, c.box.Height, 1e-3);
        EXPECT_EQ(path.IsVisible(c.cornerX, c.cornerY), c.cornerFilled) << c.box.Width << "x" << c.box.Height;
        EXPECT_TRUE(path.IsVisible(c.sideX, c.sideY)) << c.box.Width << "x" << c.box.Height;
    }
    // Capsules and discs keep their pointers too.
    for (const CQNPoint target : {CQNPoint(50, -20), CQNPoint(130, 15), CQNPoint(50, 60), CQNPoint(-30, 15)}) {
        GraphicsPath capsule;
        ASSERT_EQ(BuildCalloutPath(&capsule, CQNRect(RectF(0, 0, 100, 30)), 20, true, target), Ok);
        EXPECT_TRUE(HasVertex(capsule, target.GetFloatX(), target.GetFloatY()));
        GraphicsPath disc;
        ASSERT_EQ(BuildCalloutPath(&disc, CQNRect(RectF(40, 0, 30, 30)), 15, true, target), Ok);
        EXPECT_TRUE(HasVertex(disc, target.GetFloatX(), target.GetFloatY()));
        EXPECT_TRUE(disc.IsVisible(55, 15));
    }
}

// A message too wide for one line is wrapped in a callout tall enough for all of its lines, however narrow the view:
// no line is cut short with an ellipsis while the view has room.
TEST(Callout, AWrappedOverlayMessageKeepsAllItsWords)
{
    ResolutionGuard resolution;
    const QString hint = QStringLiteral("Arrow Tool: Select and de-select atoms; click & drag to move selection");
    for (int width = 160; width <= 520; width += 40) {
        SCOPED_TRACE(width);
        Bitmap bitmap(width, 600);
        Graphics g(&bitmap);
        uint32_t flags = 0;
        const CQNRect box = PlaceOverlayMessage(&g, hint, CQNRect(RectF(0, 0, float(width), 600)), 12, flags);
        ASSERT_TRUE(flags & kTextTrimMask);
        EXPECT_LE(box.FloatForm().Width, 0.8f * float(width) + 0.5f);
        // The text's room in the capsule: clear of the round ends, 12 points (16 pixels) and 20 pixels each side.
        const RectF room(0, 0, box.FloatForm().Width - 16 - 40, box.FloatForm().Height);
        const std::unique_ptr<Font> font = CreateFontByName(kOverlayMessageFont, 12, 0);
        const std::unique_ptr<StringFormat> format = MakeStringFormat(&g, flags, 12);
        // As many lines in the callout as the words need when nothing limits their height.
        RectF bounds;
        INT fitted = 0, shownLines = 0, neededLines = 0;
        ASSERT_EQ(g.MeasureString(hint, -1, font.get(), room, format.get(), &bounds, &fitted, &shownLines), Ok);
        ASSERT_EQ(g.MeasureString(
                      hint, -1, font.get(), RectF(0, 0, room.Width, 0), format.get(), &bounds, &fitted, &neededLines),
            Ok);
        EXPECT_GE(neededLines, 2);
        EXPECT_EQ(shownLines, neededLines);
    }
}

TEST(Callout, OverlayMessageSitsNearTheBottomOfTheView)
{
    ResolutionGuard resolution;
    Bitmap bitmap(400, 300);
    Graphics g(&bitmap);
    CQNRect measured;
    DrawShadowedCallout(&g, "Rendering stopped", 1.0f, measured, true, "Arial", 12, 0);
    ASSERT_GT(measured.IntForm().Height, 0);
    EXPECT_TRUE(InkedArea(bitmap).isNull()); // measuring draws nothing

    const CQNRect view(RectF(0, 0, 400, 300));
    DrawOverlayMessage(&g, "Rendering stopped", view, 12, 1.0f);
    // The callout itself (not the faint edge of its shadow).
    const QRect ink = InkedArea(bitmap, 200);
    const int top = 300 - (measured.IntForm().Height + 30);
    EXPECT_NEAR(ink.top(), top, 1);
    EXPECT_NEAR(ink.left() + ink.right(), 400, 3); // centred, the shadow reaching a little further right
    EXPECT_LE(ink.bottom(), top + measured.IntForm().Height + 3);
    EXPECT_GE(InkedArea(bitmap).bottom(), ink.bottom() + 2); // the shadow below it
    // White inside, opaque.
    EXPECT_EQ(pixeltest::PixelAt(bitmap, 200 - measured.IntForm().Width / 2 + 6, top + measured.IntForm().Height / 2),
        0xFFFFFFFFu);

    // A message wider than the view is held to 80 % of its width.
    Bitmap narrow(200, 300);
    Graphics gn(&narrow);
    DrawOverlayMessage(&gn, "A very long message that cannot possibly fit in one line of this view",
        CQNRect(RectF(0, 0, 200, 300)), 12, 1.0f);
    const QRect held = InkedArea(narrow, 200);
    EXPECT_GE(held.left(), 19);
    EXPECT_LE(held.right(), 185);
    Bitmap none(50, 50);
    Graphics g0(&none);
    DrawOverlayMessage(&g0, QString(), CQNRect(RectF(0, 0, 50, 50)), 12, 1.0f);
    EXPECT_TRUE(InkedArea(none).isNull());
}

TEST(Arrow, FillsShaftAndHeadTurnedAboutTheCentre)
{
    struct Case {
        float angle;
        QRect expected; // pixels covered
        QPoint headSide; // a pixel of the head's full width, away from the shaft
    };
    // Shaft 20 x 4 and head 10 x 10 centred on (50, 50): 30 long, 10 wide.
    const Case cases[] = {
        {0, QRect(35, 45, 30, 10), QPoint(56, 46)},
        {90, QRect(45, 35, 10, 30), QPoint(46, 56)},
        {180, QRect(35, 45, 30, 10), QPoint(43, 46)},
    };
    for (const Case& c : cases) {
        Bitmap bitmap(100, 100);
        Graphics g(&bitmap);
        FillArrow(&g, PointF(50, 50), 20, 4, 10, 10, c.angle, 0xFF000000);
        const QRect ink = InkedArea(bitmap);
        EXPECT_NEAR(ink.left(), c.expected.left(), 1) << c.angle;
        EXPECT_NEAR(ink.right(), c.expected.right(), 1) << c.angle;
        EXPECT_NEAR(ink.top(), c.expected.top(), 1) << c.angle;
        EXPECT_NEAR(ink.bottom(), c.expected.bottom(), 1) << c.angle;
        EXPECT_GT(pixeltest::AlphaAt(bitmap, c.headSide.x(), c.headSide.y()), 0) << c.angle;
    }
    // No shaft: a triangle; no head: a bar.
    Bitmap triangle(40, 40);
    Graphics gt(&triangle);
    DrawDisclosureTriangle(&gt, CQNRect(RectF(0, 0, 40, 40)), 0xFF000000, 2); // pointing down
    const QRect t = InkedArea(triangle);
    EXPECT_NEAR(t.width(), 32, 1);
    EXPECT_NEAR(t.height(), 32 * std::sqrt(3.0) / 2, 1);
    EXPECT_GT(pixeltest::AlphaAt(triangle, 8, t.top()), 0); // the wide side at the top
    EXPECT_EQ(pixeltest::AlphaAt(triangle, 8, t.bottom()), 0);
}

TEST(AngleMark, DrawsTheSmallerArcAndItsLabel)
{
    ResolutionGuard resolution;
    // Arms from A = (100, 100) at 10 and 350 degrees (clockwise, y down), 80 long.
    AngleMarkRec mark;
    mark.lineColor = 0xFF0000FF;
    mark.outlineColor = 0xFFFFFFFF;
    mark.labelColor = 0xFF000000;
    mark.a = PointF(100, 100);
    const double r = 10 * M_PI / 180;
    mark.p0 = PointF(float(100 + 80 * std::cos(r)), float(100 + 80 * std::sin(r)));
    mark.b = PointF(float(100 + 80 * std::cos(r)), float(100 - 80 * std::sin(r)));
    Bitmap bitmap(260, 200);
    Graphics g(&bitmap);
    DrawAngleMeasurement(&g, false, 20.0f, mark);
    // The arc of radius 20 crosses the bisector at (120, 100) and not the far side at (80, 100).
    EXPECT_GT(pixeltest::AlphaAt(bitmap, 120, 100), 0);
    EXPECT_EQ(pixeltest::AlphaAt(bitmap, 80, 100), 0);
    EXPECT_EQ(pixeltest::AlphaAt(bitmap, 100, 80), 0);
    // The label lies along the bisector beyond the arc.
    bool labelRight = false;
    for (int x = 125; x < 250; ++x)
        labelRight |= pixeltest::AlphaAt(bitmap, x, 100) > 0;
    EXPECT_TRUE(labelRight);
    EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeDefault); // put back
}

// The outline of a dashed mark's arc is dashed like the arc: just outside the line, where only the outline
// reaches, it leaves gaps (away from the arms and the label); a solid mark's outline leaves none.
TEST(AngleMark, TheArcOfADashedMarkHasADashedOutline)
{
    ResolutionGuard resolution;
    // Arms from A = (150, 150) at 0 and 170 degrees (clockwise, y down): an arc of radius 20 drawn 1 wide with an
    // outline 3 wide, which alone reaches 21 from A.
    AngleMarkRec mark;
    mark.lineColor = 0xFF0000FF;
    mark.outlineColor = 0xFFFF0000;
    mark.labelColor = 0xFF000000;
    mark.lineWidth = 1;
    mark.a = PointF(150, 150);
    const double r = 170 * M_PI / 180;
    mark.p0 = PointF(230, 150);
    mark.b = PointF(float(150 + 80 * std::cos(r)), float(150 + 80 * std::sin(r)));
    for (const bool dashed : {false, true}) {
        SCOPED_TRACE(dashed ? "dashed" : "solid");
        Bitmap bitmap(300, 300);
        Graphics g(&bitmap);
        DrawAngleMeasurement(&g, dashed, 170.0f, mark);
        int gaps = 0;
        for (int degrees = 10; degrees <= 160; ++degrees) {
            if (degrees >= 65 && degrees <= 105)
                continue; // the label, on the bisector at 85 degrees
            const double t = degrees * M_PI / 180;
            const int x = int(std::lround(150 + 21 * std::cos(t)));
            const int y = int(std::lround(150 + 21 * std::sin(t)));
            gaps += pixeltest::AlphaAt(bitmap, x, y) < 0x40 ? 1 : 0;
        }
        if (dashed) {
            EXPECT_GT(gaps, 0);
        } else {
            EXPECT_EQ(gaps, 0);
        }
    }
}

TEST(Dashes, TwoColoursAlternateInEqualPieces)
{
    ResolutionGuard resolution;
    Bitmap bitmap(100, 20);
    Graphics g(&bitmap);
    DrawTwoColorDashLine(&g, PointF(10, 10), 2, PointF(90, 10), 0xFFFF0000, 0xFF0000FF, 4);
    const uint32_t expected[4] = {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixeltest::PixelAt(bitmap, 20 + 20 * i, 10), expected[i]) << i;
    EXPECT_EQ(pixeltest::AlphaAt(bitmap, 5, 10), 0);
    EXPECT_EQ(pixeltest::AlphaAt(bitmap, 95, 10), 0);

    // Twice the plot resolution: the same pieces with a pen twice as wide.
    gPlotRes = 192;
    Bitmap wide(100, 20);
    Graphics gw(&wide);
    DrawTwoColorDashLine(&gw, PointF(10, 10), 2, PointF(90, 10), 0xFFFF0000, 0xFF0000FF, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixeltest::PixelAt(wide, 20 + 20 * i, 11), expected[i]) << i;
    EXPECT_GT(InkedArea(wide).height(), InkedArea(bitmap).height());
}

TEST(Inset, PathsAndRegionsShrinkAboutTheirCentre)
{
    GraphicsPath path;
    path.AddRectangle(RectF(0, 0, 100, 50));
    ASSERT_EQ(InsetPath(&path, 10, 10), Ok);
    RectF bounds;
    path.GetBounds(&bounds);
    EXPECT_NEAR(bounds.X, 5, 1e-4);
    EXPECT_NEAR(bounds.Y, 5, 1e-4);
    EXPECT_NEAR(bounds.Width, 90, 1e-4);
    EXPECT_NEAR(bounds.Height, 40, 1e-4);

    Bitmap bitmap(200, 200);
    Graphics g(&bitmap);
    Region region(RectF(20, 20, 40, 40));
    ASSERT_EQ(InsetRegion(&g, &region, 20, 20), Ok);
    EXPECT_TRUE(region.IsVisible(40.0f, 40.0f, &g));
    EXPECT_FALSE(region.IsVisible(25.0f, 25.0f, &g));
    EXPECT_TRUE(region.IsVisible(31.0f, 31.0f, &g));

    Pen pen(Color(0xFF000000), 4);
    GraphicsPath line;
    line.AddLine(10.0f, 10.0f, 50.0f, 10.0f);
    ASSERT_EQ(DrawPathRoundCaps(&g, &pen, &line), Ok);
    EXPECT_EQ(pen.GetStartCap(), LineCapRound);
    EXPECT_EQ(pen.GetLineJoin(), LineJoinBevel);
    EXPECT_GT(pixeltest::AlphaAt(bitmap, 8, 10), 0); // the round cap reaches past the end
}
