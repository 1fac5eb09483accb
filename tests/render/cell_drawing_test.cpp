#include "core/drawing_resolution.h"
#include "model/failing_allocations.h"
#include "model/projection.h"
#include "model/structure_rec.h"
#include "pixel_test_support.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/atom_labels.h"
#include "render/cell_drawing.h"
#include "render/cell_outline_cache.h"
#include "render/output_scale.h"
#include "render/render_state.h"
#include "support/fresh_render_context.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>

using pixeltest::PixelAt;

namespace {

// A 10 Angstrom cube seen along c at 4 pixels per Angstrom, the plot centre at (15, 5, 5).
void CubeCell(StructureRec& s, int width, int height)
{
    const float m[9] = {10, 0, 0, 0, 10, 0, 0, 0, 10};
    std::copy(m, m + 9, s.orientation);
    s.a = s.b = s.c = 10;
    s.plotScale = 4;
    s.plotCentre[0] = 15;
    s.plotCentre[1] = s.plotCentre[2] = 5;
    s.viewWidth = width;
    s.viewHeight = height;
    s.display.unitCellSolidLines = 1;
    s.display.unitCellLineColor = QNGraphics::CColor(0xFF000000u);
    CurrentRenderState().paintWidth = width;
    CurrentRenderState().paintHeight = height;
    CurrentRenderState().lineWidth = 1;
}

// The first and last columns holding ink.
std::pair<int, int> InkedColumns(Gdiplus::Bitmap& bitmap)
{
    int first = -1, last = -1;
    for (int x = 0; x < int(bitmap.GetWidth()); ++x)
        for (int y = 0; y < int(bitmap.GetHeight()); ++y)
            if (PixelAt(bitmap, x, y) >> 24) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

class CellDrawing : public ::testing::Test {
protected:
    void TearDown() override { gPlotRes = gScreenRes = 72; }

    testsupport::FreshRenderContext render_;
};

} // namespace

TEST_F(CellDrawing, CellsCoverTheRangeAndFollowThePaintRectangle)
{
    // x pixel = (x - 15) x 4 + 100: cell 0 spans 40..80, cell 1 80..120, cell 2 120..160.
    const struct {
        float low, high;
        int first, last;
    } cases[] = {{0, 1, 40, 80}, {0.3f, 2.5f, 80, 120}, {0, 2.8f, 40, 160}};
    for (const auto& c : cases)
        for (float offset : {0.0f, 200.0f}) { // 200: the right eye of a side-by-side pair
            StructureRec s;
            CubeCell(s, 200, 100);
            s.range[0] = c.low;
            s.range[1] = c.high;
            BuildCellOutline(&s);
            Gdiplus::Bitmap bitmap(400, 100);
            Gdiplus::Graphics graphics(&bitmap);
            DrawCellOverModel(&graphics, &s, CQNRect(Gdiplus::RectF(offset, 0, 200, 100)));
            const auto [first, last] = InkedColumns(bitmap);
            EXPECT_EQ(first, c.first + static_cast<int>(offset)) << c.low << ".." << c.high << " at " << offset;
            EXPECT_EQ(last, c.last + static_cast<int>(offset)) << c.low << ".." << c.high << " at " << offset;
        }
}

TEST_F(CellDrawing, DashedEdgesLeaveGaps)
{
    StructureRec s;
    CubeCell(s, 200, 100);
    s.display.unitCellSolidLines = 0;
    BuildCellOutline(&s);
    Gdiplus::Bitmap bitmap(200, 100);
    Gdiplus::Graphics graphics(&bitmap);
    DrawCellOverModel(&graphics, &s, CQNRect(Gdiplus::RectF(0, 0, 200, 100)));
    // The bottom edge (y = 0, pixel row 70) from x 40 to 80: drawn at both ends, with gaps between.
    int gaps = 0;
    for (int x = 41; x < 80; ++x)
        gaps += (PixelAt(bitmap, x, 70) >> 24) == 0;
    EXPECT_GT(gaps, 5);
    EXPECT_LT(gaps, 35);
    EXPECT_NE(PixelAt(bitmap, 40, 70) >> 24, 0u);
    EXPECT_NE(PixelAt(bitmap, 80, 70) >> 24, 0u);
}

TEST_F(CellDrawing, AxesTriadSitsInTheLowerLeftCorner)
{
    StructureRec s;
    CubeCell(s, 400, 300);
    s.display.axisColor[0] = QNGraphics::CColor(0xFFFF0000u);
    s.display.axisColor[1] = QNGraphics::CColor(0xFF00FF00u);
    s.display.axisColor[2] = QNGraphics::CColor(0xFF0000FFu);
    Gdiplus::Bitmap bitmap(400, 300);
    Gdiplus::Graphics graphics(&bitmap);
    DrawAxesTriad(&graphics, &s, 2, CQNRect(Gdiplus::RectF(0, 0, 400, 300)));
    // Seen along c, a runs right and b up, 72 pixels each; the four points' mean lies at (100, 200), so the
    // origin is at (82, 218).
    EXPECT_EQ(PixelAt(bitmap, 100, 218), 0xFFFF0000u) << "a shaft";
    EXPECT_EQ(PixelAt(bitmap, 82, 200), 0xFF00FF00u) << "b shaft";
    EXPECT_NE(PixelAt(bitmap, 145, 218) >> 24, 0u) << "a head";
    EXPECT_EQ(PixelAt(bitmap, 160, 218) >> 24, 0u) << "beyond the a tip";
    EXPECT_EQ(s.display.usePerspective, 0);
}

#if LUMENIC_CAN_FAIL_ALLOCATIONS
// The triad draws without perspective; however its drawing ends, out of memory at any point included, the
// structure's perspective and the paint's size are back as they were.
TEST_F(CellDrawing, AxesTriadGivesThePerspectiveBackWhenItsDrawingFails)
{
    StructureRec s;
    CubeCell(s, 400, 300);
    s.display.usePerspective = 1;
    s.display.viewDistance = 100;
    CurrentRenderState().paintWidth = 123;
    CurrentRenderState().paintHeight = 45;
    bool failed = true;
    int throws = 0;
    [[maybe_unused]] ToolkitLossesOverlooked toolkitLosses;
    for (int skipped = 0; failed; ++skipped) {
        Gdiplus::Bitmap bitmap(400, 300);
        Gdiplus::Graphics graphics(&bitmap);
        bool threw = false;
        FailAllocationAfter(skipped);
        try {
            DrawAxesTriad(&graphics, &s, 2, CQNRect(Gdiplus::RectF(0, 0, 400, 300)));
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        failed = StopFailingAllocations();
        throws += threw ? 1 : 0;
        EXPECT_EQ(s.display.usePerspective, 1) << "failing allocation " << skipped;
        EXPECT_EQ(CurrentRenderState().paintWidth, 123) << "failing allocation " << skipped;
        EXPECT_EQ(CurrentRenderState().paintHeight, 45) << "failing allocation " << skipped;
        ASSERT_LT(skipped, 100000) << "the triad was never drawn";
    }
    EXPECT_GT(throws, 0);
}
#endif

// An edge of almost no length sends the triad's points out to the pinned pixel limits on both sides of the
// origin; the letter's place between them is worked out without overflowing (a sanitizer build tells), and only
// the stretched axis's shaft crosses the picture.
TEST_F(CellDrawing, AxesTriadOfAnEdgeWithoutLengthStaysOutOfThePicture)
{
    StructureRec s;
    CubeCell(s, 400, 300);
    s.orientation[0] = 1;
    s.a = 1.0e-37f;
    Gdiplus::Bitmap bitmap(400, 300);
    Gdiplus::Graphics graphics(&bitmap);
    DrawAxesTriad(&graphics, &s, 2, CQNRect(Gdiplus::RectF(0, 0, 400, 300)));
    int x = 0, y = 0;
    float origin[3] = {-4.5e37f, 0, 0}, tip[3] = {1.35e38f, 0, 0};
    ProjectPoint(&s, origin, x, y, 400, 300);
    EXPECT_EQ(x, -2000000000);
    ProjectPoint(&s, tip, x, y, 400, 300);
    EXPECT_EQ(x, 2000000000);
    int inkedRows = 0;
    for (int y = 0; y < 300; ++y) {
        bool inked = false;
        for (int x = 0; x < 400 && !inked; ++x)
            inked = (PixelAt(bitmap, x, y) >> 24) != 0;
        inkedRows += inked;
    }
    EXPECT_LE(inkedRows, 3);
}

TEST_F(CellDrawing, OutputScaleBelowScreenResolutionKeepsASize)
{
    gScreenRes = 96;
    gPlotRes = 72;
    EXPECT_FLOAT_EQ(PlotToScreenScale(), 0.75f);
    StructureRec s;
    CubeCell(s, 200, 200);
    s.display.usePerspective = 1;
    s.display.viewDistance = 50;
    Gdiplus::Bitmap bitmap(200, 200);
    Gdiplus::Graphics graphics(&bitmap);
    DrawAxesTriad(&graphics, &s, PlotToScreenScale(), CQNRect(Gdiplus::RectF(0, 0, 200, 200)));
    const auto [first, last] = InkedColumns(bitmap);
    EXPECT_GE(first, 0);
    EXPECT_LT(last, 100) << "a small triad near the left edge";
    EXPECT_EQ(s.display.usePerspective, 1) << "perspective comes back";
}

TEST_F(CellDrawing, CornerLettersInTheContrastColour)
{
    StructureRec s;
    CubeCell(s, 200, 100);
    s.display.showUnitCellLabels = 1;
    s.display.contrastColor = QNGraphics::CColor(0xFFFF0000u);
    s.display.fontName = QStringLiteral("Arial");
    s.display.fontSize = 12;
    BuildCellOutline(&s);
    Gdiplus::Bitmap bitmap(200, 100);
    Gdiplus::Graphics graphics(&bitmap);
    DrawCellOverModel(&graphics, &s, CQNRect(Gdiplus::RectF(0, 0, 200, 100)));
    int red = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            red += (PixelAt(bitmap, x, y) & 0x00FFFFFFu) > 0x800000u && ((PixelAt(bitmap, x, y) >> 8) & 0xFF) < 0x40;
    EXPECT_GT(red, 20);
}

// The letter's offsets turn points into pixels by the graphics' own resolution in each direction: "right" uses
// the horizontal one, so that a picture of twice the horizontal resolution puts the letter 3 points = 6 pixels
// right of the corner instead of 3.
TEST_F(CellDrawing, CornerLetterOffsetUsesTheHorizontalResolution)
{
    StructureRec s;
    CubeCell(s, 200, 100);
    s.display.fontName = QStringLiteral("Arial");
    s.display.fontSize = 12;
    s.display.atomLabelPos = 5; // right of the corner
    BuildCellOutline(&s);
    ASSERT_GT(s.numCellPoints, 0);
    int firstInk[2] = {};
    const float horizontalDpi[2] = {72, 144};
    for (int i = 0; i < 2; ++i) {
        Gdiplus::Bitmap bitmap(200, 100);
        bitmap.SetResolution(horizontalDpi[i], 72);
        Gdiplus::Graphics graphics(&bitmap);
        DrawCellCornerLabel(&graphics, &s, 0, 0xFF000000u, 1);
        firstInk[i] = InkedColumns(bitmap).first;
        ASSERT_GE(firstInk[i], s.cellPoints[0].pixelX) << horizontalDpi[i];
    }
    EXPECT_EQ(firstInk[1] - firstInk[0], 3);
}

// The outline is built again only when something it comes from changes: a repaint of the same view keeps the
// points as they are (a mark left on one survives), a turn, a new scale or another range builds them anew.
TEST(CellOutlineCache, RebuildsOnlyWhenItsInputsChange)
{
    testsupport::FreshRenderContext render;
    StructureRec s;
    CubeCell(s, 100, 100);
    s.range[1] = s.range[3] = s.range[5] = 2;
    const std::function<void(StructureRec&)> changes[] = {
        [](StructureRec& t) { t.orientation[1] = 0.5f; },
        [](StructureRec& t) { t.plotScale = 5; },
        [](StructureRec& t) { t.range[1] = 3; },
        [](StructureRec& t) { t.display.unitCellSolidLines = 0; },
    };
    for (const auto& change : changes) {
        BuildCellOutlineWhenChanged(&s);
        ASSERT_GT(s.numCellPoints, 1);
        s.cellPoints[1].view[0] = 1234;
        BuildCellOutlineWhenChanged(&s);
        EXPECT_EQ(s.cellPoints[1].view[0], 1234); // unchanged inputs: not built again
        change(s);
        BuildCellOutlineWhenChanged(&s);
        EXPECT_NE(s.cellPoints[1].view[0], 1234);
    }
    // Another render context has its own record, so it builds the outline it draws; a build elsewhere (as by a
    // paint with another context for another view size) is not taken for this context's own.
    BuildCellOutlineWhenChanged(&s);
    s.cellPoints[1].view[0] = 1234;
    {
        testsupport::FreshRenderContext other;
        BuildCellOutlineWhenChanged(&s);
        EXPECT_NE(s.cellPoints[1].view[0], 1234);
    }
    s.cellPoints[1].view[0] = 1234;
    BuildCellOutlineWhenChanged(&s);
    EXPECT_NE(s.cellPoints[1].view[0], 1234);
}
