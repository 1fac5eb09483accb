/*
 * Checks starting and stopping the drawing layer and what lives between the two calls: the grey
 * hatch brushes, the cursor table, the pixel plotter and the record of locked bitmaps. That state
 * is global and shared by the tests, so those that depend on it stop the layer first and start it
 * again. Cursor pictures come from a source that can be replaced, and it is asked during the
 * start, so a new source takes effect only with the next start. The last test covers the
 * conversion between points and pixels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <set>

#include "core/qn_point.h"
#include "core_ui/dpi_conversions.h"
#include "pixel_test_support.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "platform_ui/gdiplus/grey_hatch_brushes.h"
#include "render/gdiplus_startup.h"
#include "render/text_look.h"

using namespace Gdiplus;

TEST(GdiplusStartup, StartsOnceAndStopsSafelyTwice)
{
    StopGdiPlus();
    StopGdiPlus(); // nothing started: nothing to free
    ASSERT_TRUE(StartGdiPlus());
    // Kept to compare addresses: a second start that rebuilt the brushes would leave another
    // pointer here.
    Brush* first = g_greyHatchBrushes[0];
    const size_t cursors = CursorTable().size();
    ASSERT_TRUE(StartGdiPlus());
    EXPECT_EQ(g_greyHatchBrushes[0], first); // the second start made nothing new
    EXPECT_EQ(CursorTable().size(), cursors);
    EXPECT_EQ(CurrentTextLook().outlineColor, 0xBFFFFFFFu);

    // The grey brushes, from white to black.
    const int blackCells[kGreyHatchBrushCount] = {0, 13, 26, 38, 51, 64};
    // The expected counts are 0, 20, 40, 60, 80 and 100 percent of the 64 cells, rounded to the
    // nearest whole.
    for (int i = 0; i < kGreyHatchBrushCount; ++i) {
        // The plain white and black ends of the scale must be hatch brushes too, so that each
        // entry has a tile to count.
        auto* hatch = dynamic_cast<HatchBrush*>(g_greyHatchBrushes[i]);
        ASSERT_NE(hatch, nullptr) << i;
        int black = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                black += hatch->Tile().pixel(x, y) == 0xFF000000u;
        EXPECT_EQ(black, blackCells[i]) << i;
    }

    StopGdiPlus();
    StopGdiPlus();
    // Stopping must clear the pointers as well as free the brushes, or a later user would find
    // dead ones.
    for (Brush* brush : g_greyHatchBrushes)
        EXPECT_EQ(brush, nullptr);
    EXPECT_FALSE(IsGdiPlusStarted());
    EXPECT_TRUE(StartGdiPlus()); // and it can start again
}

TEST(GdiplusStartup, CursorTableRunsStopAtTheFirstMissingId)
{
    StopGdiPlus();
    std::set<int> present;
    // Stands in for the picture files. The function holds references to locals of this test, so
    // the source is set back to null before they go away. Returning false means that the id has no
    // picture.
    SetCursorImageSource([&](int id, QImage* image, QPoint* hot) {
        if (!present.count(id))
            return false;
        *image = QImage(16, 16, QImage::Format_ARGB32);
        image->fill(0xFF000000);
        *hot = id == 2100 ? QPoint(5, 12) : QPoint(0, 0);
        return true;
    });
    struct Case {
        std::set<int> resources;
        std::set<int> loaded;
    };
    // In the first case 2502 is missing, so the run ends at 2501 and 2503 is not reached. In the
    // second the source supplies 2100 to 2104, and 2105 to 2110 appear in the table without a
    // picture from it.
    const Case cases[] = {
        {{2500, 2501, 2503}, {2500, 2501}},
        {{2100, 2101, 2102, 2103, 2104}, {2100, 2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108, 2109, 2110}},
    };
    for (const Case& c : cases) {
        // Must change before the start, which is when the source is asked.
        present = c.resources;
        StopGdiPlus();
        StartGdiPlus();
        std::set<int> loaded;
        for (const auto& entry : CursorTable())
            loaded.insert(entry.first);
        EXPECT_EQ(loaded, c.loaded);
    }
    // The table still holds the last case here, so 2100 has the hot spot the source gave it, and
    // 2107 is a system shape.
    EXPECT_EQ(FindCursor(2100)->hotSpot(), QPoint(5, 12));
    EXPECT_EQ(FindCursor(2107)->shape(), Qt::IBeamCursor);
    SetCursorImageSource(nullptr);

    // The program's own pictures, at the sizes and hot spots of the tools.
    StopGdiPlus();
    StartGdiPlus();
    const struct {
        int id;
        QSize size;
        QPoint hot;
    } own[] = {{2100, {32, 32}, {7, 7}}, {2102, {21, 21}, {7, 7}}, {2104, {28, 28}, {13, 13}}, {2500, {16, 16}, {7, 5}},
        {2507, {28, 36}, {4, 4}}, {2512, {28, 28}, {5, 25}}};
    for (const auto& c : own) {
        const std::optional<QCursor> cursor = FindCursor(c.id);
        ASSERT_TRUE(cursor) << c.id;
        EXPECT_EQ(cursor->pixmap().size(), c.size) << c.id;
        EXPECT_EQ(cursor->hotSpot(), c.hot) << c.id;
    }
    // Ids 2500 to 2512 make 13 entries and 2100 to 2110 make 11.
    EXPECT_EQ(CursorTable().size(), 13u + 11u);
}

TEST(GdiplusStartup, SwapCursorChangesOnlyWhenDifferent)
{
    QWidget pane;
    const QCursor cross(Qt::CrossCursor);
    // A change returns the cursor that was there before, the arrow for a new widget, so that the
    // caller can put it back.
    const std::optional<QCursor> previous = SwapCursor(cross, &pane);
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->shape(), Qt::ArrowCursor);
    EXPECT_EQ(pane.cursor().shape(), Qt::CrossCursor);
    // A separate cursor object with the same shape counts as equal, so nothing changes and the
    // result is empty.
    EXPECT_FALSE(SwapCursor(QCursor(Qt::CrossCursor), &pane));
}

TEST(GdiplusStartup, PlotPixelRewritesItsPixelOnlyForANewColour)
{
    StopGdiPlus();
    StartGdiPlus();
    Bitmap target(4, 4);
    Graphics g(&target);
    g.TranslateTransform(1, 1);
    // Rounds to (0, 2), and the world offset of 1 both ways makes that device pixel (1, 3).
    PlotPixel(&g, CQNPoint(0.4f, 1.6f), 0xFF00FF00);
    PlotPixel(&g, CQNPoint(2, 0), 0xFF00FF00);
    // Two pixels in one colour count as one change. The restart above matters, as a colour left
    // from earlier plotting could alter the count.
    EXPECT_EQ(PlotPixelColourChanges(), 1);
    EXPECT_EQ(pixeltest::PixelAt(target, 1, 3), 0xFF00FF00u);
    EXPECT_EQ(pixeltest::PixelAt(target, 3, 1), 0xFF00FF00u);
    EXPECT_EQ(pixeltest::PixelAt(target, 2, 2), 0u);
}

TEST(GdiplusStartup, LockedRegionsAreRecordedAndFreed)
{
    StopGdiPlus();
    StartGdiPlus();
    Bitmap sprite(7, 7);
    LockedBitsRec* lock = LockBitmapBits(&sprite, CQNRect(Gdiplus::RectF(0, 0, 7, 7)));
    ASSERT_NE(lock, nullptr); // one row and column more than the bitmap is cut to it
    EXPECT_EQ(lock->data.Width, 7u);
    EXPECT_EQ(LockedRegionCount(), 1);
    // Index 3 in the first row is pixel (3, 0), which is read back after the unlock.
    static_cast<uint32_t*>(lock->data.Scan0)[3] = 0xFF123456;
    EXPECT_EQ(LockBitmapBits(&sprite, CQNRect(Gdiplus::RectF(0, 0, 2, 2))), nullptr); // already locked
    // Takes the holder by reference and sets it to null, which makes the second call below
    // harmless.
    UnlockBitmapBits(lock);
    EXPECT_EQ(lock, nullptr);
    UnlockBitmapBits(lock); // an empty holder: nothing
    EXPECT_EQ(LockedRegionCount(), 0);
    EXPECT_EQ(pixeltest::PixelAt(sprite, 3, 0), 0xFF123456u);

    // Shutting down with a lock still held unlocks the bitmap.
    Bitmap other(3, 3);
    // The returned record is not kept, so only the shutdown can release this lock. The bitmap must
    // still exist at that point.
    ASSERT_NE(LockBitmapBits(&other, CQNRect(Gdiplus::RectF(0, 0, 1, 1))), nullptr);
    StopGdiPlus();
    EXPECT_FALSE(other.IsLocked());
    EXPECT_EQ(LockedRegionCount(), 0);
}

TEST(DpiConversions, PointsAndPixelsRoundHalfAwayFromZero)
{
    struct Case {
        float dpi;
        float points;
        float pixels;
        int rounded;
    };
    const Case cases[]
        = {{96, 10, 13.333333f, 13}, {120, 10, 16.666666f, 17}, {120, -10, -16.666666f, -17}, {72, 2.5f, 2.5f, 3}};
    // Pixels are points * dpi / 72, so 10 points at 120 give 16.67 and round to 17, and -10 give
    // -17. The tie 2.5 goes to 3; rounding to even would give 2.
    for (const Case& c : cases) {
        Bitmap bitmap(1, 1);
        // The horizontal resolution is double the vertical one and x gets half the points, so both
        // axes must give the same number of pixels. Mixing up the two resolutions would show at
        // once.
        bitmap.SetResolution(c.dpi * 2, c.dpi);
        Graphics g(&bitmap);
        CQNPoint out;
        PointsToPixelsForGraphics(out, &g, CQNPoint(c.points / 2, c.points));
        EXPECT_NEAR(out.GetFloatY(), c.pixels, 1e-4) << c.dpi;
        EXPECT_EQ(out.IntForm().Y, c.rounded) << c.dpi;
        EXPECT_EQ(out.WinForm().y, c.rounded) << c.dpi;
        EXPECT_NEAR(out.GetFloatX(), c.pixels, 1e-4) << c.dpi; // x at the other resolution: half the points
        CQNPoint back;
        PixelsToPointsForGraphics(back, &g, out);
        EXPECT_NEAR(back.GetFloatY(), c.points, 1e-4);
    }
    float dpiX = 0, dpiY = 0;
    GetScreenDpi(nullptr, &dpiX, &dpiY);
    CQNPoint screen;
    // 72 points are one inch, so the result in pixels equals the screen's resolution itself.
    PointsToPixels(screen, nullptr, CQNPoint(72, 72));
    EXPECT_FLOAT_EQ(screen.GetFloatX(), dpiX);
    EXPECT_FLOAT_EQ(screen.GetFloatY(), dpiY);
}
