#include <gtest/gtest.h>

#include <memory>

#include "pixel_test_support.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/image_buffer.h"

namespace {

CQNRect BufferArea(float x, float y, float w, float h)
{
    return CQNRect(Gdiplus::RectF(x, y, w, h));
}

QSize BitmapSize(const CImageBuffer& buffer)
{
    const Gdiplus::Bitmap* b = buffer.GetBitmap();
    return b ? QSize(int(b->GetWidth()), int(b->GetHeight())) : QSize();
}

} // namespace

TEST(ImageBuffer, ReuseRuleGrowsWithHeadroomAndShrinksBelowSixTenths)
{
    CImageBuffer buffer;
    struct Step {
        CQNRect rect;
        bool needsRealloc;
        QSize bitmap;
    };
    const Step steps[] = {
        {BufferArea(0, 0, 400.7f, 300.2f), true, QSize(400, 300)}, // the first bitmap is exact
        {BufferArea(0, 0, 450, 300), true, QSize(540, 360)}, // too narrow: 20 % headroom
        {BufferArea(5, 6, 330, 220), false, QSize(540, 360)}, // both ratios at least 0.6: reused
        {BufferArea(0, 0, 300, 300), true, QSize(360, 360)}, // 300 / 540 below 0.6
    };
    for (const Step& s : steps) {
        EXPECT_EQ(buffer.NeedsRealloc(s.rect, false), s.needsRealloc) << s.rect.FloatForm().Width;
        // A mark in the old bitmap survives only when the bitmap is kept.
        if (buffer.GetBitmap())
            buffer.GetBitmap()->SetPixel(0, 0, Gdiplus::Color(0xFF0000FF));
        buffer.Allocate(s.rect, 96, 96, false);
        EXPECT_EQ(BitmapSize(buffer), s.bitmap);
        EXPECT_EQ(pixeltest::PixelAt(*buffer.GetBitmap(), 0, 0), s.needsRealloc ? 0u : 0xFF0000FFu);
        EXPECT_EQ(buffer.UsedRect().FloatForm().X, s.rect.FloatForm().X);
        EXPECT_EQ(buffer.UsedRect().FloatForm().Width, s.rect.FloatForm().Width);
    }
    // The structure window's own order: a rectangle that needs no new bitmap is simply taken as used.
    EXPECT_TRUE(buffer.SetUsedRect(BufferArea(0, 0, 250, 300)));
    EXPECT_FALSE(buffer.SetUsedRect(BufferArea(0, 0, 361, 10))); // wider than the bitmap: kept as it was
    EXPECT_EQ(buffer.UsedRect().FloatForm().Width, 250);
}

TEST(ImageBuffer, ExactRequestsFixedBuffersAndEmptyRectangles)
{
    CImageBuffer buffer;
    buffer.Allocate(BufferArea(0, 0, 100, 80), 120, 144, true);
    EXPECT_EQ(buffer.GetBitmap()->GetHorizontalResolution(), 120);
    EXPECT_EQ(buffer.GetBitmap()->GetVerticalResolution(), 144);
    EXPECT_FALSE(buffer.NeedsRealloc(BufferArea(0, 0, 100, 80), true));
    EXPECT_TRUE(buffer.NeedsRealloc(BufferArea(0, 0, 90, 80), true));
    buffer.Allocate(BufferArea(0, 0, 90, 80), 96, 96, true);
    EXPECT_EQ(BitmapSize(buffer), QSize(90, 80));

    // Fixed with a bitmap: nothing changes, not even the dirty flag.
    buffer.SetFixed(true);
    buffer.SetDirty(true);
    buffer.Allocate(BufferArea(0, 0, 500, 500), 96, 96, false);
    EXPECT_EQ(BitmapSize(buffer), QSize(90, 80));
    EXPECT_TRUE(buffer.IsDirty());

    // An empty rectangle drops the bitmap (fixed only protects an existing one); a fixed buffer without a bitmap
    // allocates as usual.
    buffer.SetFixed(false);
    for (float width : {0.0f, -5.0f, 1e-8f}) {
        buffer.Allocate(BufferArea(0, 0, 50, 50), 96, 96, false);
        buffer.Allocate(BufferArea(0, 0, width, 50), 96, 96, false);
        CQNRect bounds;
        EXPECT_FALSE(buffer.GetBounds(bounds, true)) << width;
        EXPECT_EQ(std::unique_ptr<Gdiplus::Graphics>(buffer.GetGraphics()), nullptr);
    }
    buffer.SetFixed(true);
    buffer.Allocate(BufferArea(0, 0, 20, 10), 96, 96, false);
    EXPECT_EQ(BitmapSize(buffer), QSize(20, 10));
}

TEST(ImageBuffer, GraphicsPutTheUsedOriginOnTheFirstPixelAndDirtyBuffersClear)
{
    CImageBuffer buffer;
    buffer.Allocate(BufferArea(30, 40, 10, 10), 96, 96, false);
    {
        std::unique_ptr<Gdiplus::Graphics> g(buffer.GetGraphics());
        Gdiplus::SolidBrush red(Gdiplus::Color(0xFFFF0000));
        g->FillRectangle(&red, 30, 40, 1, 1);
    }
    Gdiplus::Bitmap& bitmap = *buffer.GetBitmap();
    EXPECT_EQ(pixeltest::PixelAt(bitmap, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixeltest::PixelAt(bitmap, 1, 0), 0u);
    CQNRect used, whole;
    EXPECT_TRUE(buffer.GetBounds(used, false));
    EXPECT_TRUE(buffer.GetBounds(whole, true));
    EXPECT_EQ(used.FloatForm().X, 30);
    EXPECT_EQ(whole.FloatForm().X, 0);

    buffer.ClearIfDirty(); // not dirty: the drawing stays
    EXPECT_EQ(pixeltest::PixelAt(bitmap, 0, 0), 0xFFFF0000u);
    buffer.SetDirty(true);
    buffer.ClearIfDirty();
    EXPECT_EQ(pixeltest::PixelAt(bitmap, 0, 0), 0u);
    EXPECT_FALSE(buffer.IsDirty());
}
