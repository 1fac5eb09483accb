// Drop shadows: kernel and mask geometry by numbers, extent and softness by pixels, and when a shadow is
// rebuilt.
#include <gtest/gtest.h>

#include "pixel_test_support.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/shadow.h"
#include "render/shapes.h"

using namespace Gdiplus;
using namespace QNGraphics;

namespace {

GraphicsPath RectanglePath(float x, float y, float w, float h)
{
    GraphicsPath path;
    path.AddRectangle(RectF(x, y, w, h));
    return path;
}

} // namespace

// One opaque pixel in a row spreads by the row pass (each tap's share rounded down), then the column pass, whose
// taps past the edges all read the pixel itself.
TEST(Shadow, AlphaBlurSpreadsOnePixel)
{
    CAlphaBlur blur(2);
    std::vector<uint32_t> row(9, 0x00FFFFFFu);
    row[4] = 0xFFFFFFFFu;
    blur.Apply(reinterpret_cast<uint8_t*>(row.data()), 9, 1, ptrdiff_t(row.size() * sizeof(uint32_t)));
    const uint32_t expected[9] = {0, 9, 25, 42, 62, 42, 25, 9, 0};
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(row[size_t(x)], expected[x] << 24) << x;

    std::vector<uint32_t> untouched(4, 0x80FFFFFFu);
    CAlphaBlur(0).Apply(reinterpret_cast<uint8_t*>(untouched.data()), 2, 2, 8);
    EXPECT_EQ(untouched, std::vector<uint32_t>(4, 0x80FFFFFFu));
}

TEST(Shadow, KernelAndMaskGeometry)
{
    struct Case {
        int radius;
        int taps;
        int margin;
    };
    for (const Case c : {Case{1, 9, 5}, Case{2, 13, 7}, Case{4, 21, 11}}) {
        const GraphicsPath path = RectanglePath(3, 4, 40, 20);
        CShadowPath shadow(&path, nullptr, c.radius, 1.0f, true, true);
        EXPECT_EQ(shadow.Reach(), c.radius + 1);
        ASSERT_EQ(int(shadow.Kernel().size()), c.taps) << c.radius;
        int sum = 0;
        for (int i = 0; i < c.taps; ++i) {
            EXPECT_EQ(shadow.Kernel()[i], shadow.Kernel()[c.taps - 1 - i]); // symmetric
            if (i > 0 && i <= c.taps / 2) {
                EXPECT_GE(shadow.Kernel()[i], shadow.Kernel()[i - 1]); // rising to the middle
            }
            sum += shadow.Kernel()[i];
        }
        EXPECT_EQ(shadow.KernelSum(), sum);
        EXPECT_GT(shadow.Kernel()[c.taps / 2], shadow.Kernel()[0]);
        if (c.radius == 1) {
            // 255 sin^2(((k + 1) pi / 2 - 9 / 255) / 9), rounded.
            EXPECT_EQ(shadow.Kernel(), (std::vector<int>{7, 29, 63, 104, 149, 104, 63, 29, 7}));
            EXPECT_EQ(shadow.KernelSum(), 555);
        }
        EXPECT_EQ(shadow.ShapeRect().IntForm().Width, 40);
        EXPECT_EQ(shadow.PaddedRect().IntForm().Width, 40 + 2 * c.margin) << c.radius;
        EXPECT_EQ(shadow.PaddedRect().IntForm().Height, 20 + 2 * c.margin) << c.radius;
        // Offset down and to the right by r / sqrt 2 on each axis.
        const PointF at = shadow.MaskPosition(CQNPoint(0, 0));
        EXPECT_NEAR(at.X, -c.margin + c.radius * 0.70710678, 1e-4);
        EXPECT_NEAR(at.Y, -c.margin + c.radius * 0.70710678, 1e-4);
    }
    const CShadowRect rect(CQNRect(RectF(0, 0, 30, 10)), 0.5f);
    EXPECT_EQ(rect.Radius(), 1);
    EXPECT_EQ(rect.MaskAlpha(), 204); // int(0.8 x 255)
    EXPECT_EQ(CShadowRect(CQNRect(RectF(0, 0, 30, 10)), 0.625f).MaskAlpha(), 255);
    EXPECT_EQ(CShadowRect(CQNRect(RectF(0, 0, 30, 10)), 0.0f).MaskAlpha(), 0);
}

TEST(Shadow, RectangleShadowIsSoftOffsetAndClippedOutOfTheShape)
{
    Bitmap bitmap(120, 100);
    Graphics g(&bitmap);
    CShadowRect shadow(CQNRect(RectF(0, 0, 40, 30)), 1.0f);
    shadow.Draw(&g, CQNPoint(30, 20)); // the shape covers x 30..69, y 20..49
    ASSERT_NE(shadow.Mask(), nullptr);

    // Nothing inside the shape: a translucent shape does not show its own shadow.
    for (int y = 20; y < 50; ++y)
        for (int x = 30; x < 70; ++x)
            ASSERT_EQ(pixeltest::AlphaAt(bitmap, x, y), 0) << x << "," << y;
    // Every shadow pixel is black.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x)
            if (pixeltest::AlphaAt(bitmap, x, y) > 0) {
                ASSERT_EQ(pixeltest::PixelAt(bitmap, x, y) & 0xFFFFFF, 0u);
            }

    // Extent: the padded mask (5 pixels each side for radius 1) moved by 0.707 down and right.
    QRect ink;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x)
            if (pixeltest::AlphaAt(bitmap, x, y) > 0)
                ink |= QRect(x, y, 1, 1);
    EXPECT_GE(ink.left(), 30 - 5);
    EXPECT_LE(ink.right(), 70 + 5);
    EXPECT_GE(ink.top(), 20 - 5);
    EXPECT_LE(ink.bottom(), 50 + 5);
    // Softness: along a row through the shape's middle the shadow right of it fades out step by step.
    const int row = 35;
    int previous = 256, steps = 0;
    for (int x = 70; x <= 76; ++x) {
        const int a = pixeltest::AlphaAt(bitmap, x, row);
        EXPECT_LE(a, previous) << x;
        steps += a > 0 && a < 255;
        previous = a;
    }
    EXPECT_GE(steps, 3); // several partial alphas, not a hard edge
    EXPECT_EQ(pixeltest::AlphaAt(bitmap, 77, row), 0);
    // Offset down and to the right: more shadow under the bottom-right corner than at the top-left.
    EXPECT_GT(pixeltest::AlphaAt(bitmap, 70, 50), pixeltest::AlphaAt(bitmap, 29, 19));
}

TEST(Shadow, MaskIsBlurredOnlyAfterAShapeChanges)
{
    GraphicsPath path = RectanglePath(10, 10, 50, 30);
    CShadowPath shadow(&path, nullptr, 2, 1.0f, true, true);
    Bitmap bitmap(150, 100);
    Graphics g(&bitmap);
    shadow.Draw(&g, CQNPoint(10, 10));
    const Bitmap* mask = shadow.Mask();
    ASSERT_NE(mask, nullptr);

    // The same path, moved as a whole: the same shape, the mask is kept.
    GraphicsPath moved = RectanglePath(70, 40, 50, 30);
    EXPECT_FALSE(shadow.SetPath(&moved, nullptr, 2, 1.0f, true, true));
    EXPECT_EQ(shadow.Mask(), mask);
    // Only the opacity changes: a new mask on the next draw.
    EXPECT_TRUE(shadow.SetPath(&moved, nullptr, 2, 0.5f, true, true));
    EXPECT_EQ(shadow.Mask(), nullptr);
    shadow.Draw(&g, CQNPoint(10, 10));
    EXPECT_NE(shadow.Mask(), nullptr);
    // Only whether the shape is clipped out changes: the mask is kept.
    EXPECT_FALSE(shadow.SetPath(&moved, nullptr, 2, 0.5f, true, false));
    EXPECT_NE(shadow.Mask(), nullptr);
    // Stroked instead of filled, or with another pen: a new mask.
    const Pen thin(Color(0xFF000000), 1), thick(Color(0xFF000000), 4);
    EXPECT_TRUE(shadow.SetPath(&moved, &thin, 2, 0.5f, false, true));
    EXPECT_TRUE(shadow.SetPath(&moved, &thick, 2, 0.5f, false, true));
    EXPECT_FALSE(shadow.SetPath(&moved, &thick, 2, 0.5f, false, true));
}

TEST(Shadow, CalloutWithAMovedPointerGetsANewShadow)
{
    // Two callouts of the same box whose pointers end at the same point count and the same last point, but leave
    // the edge at different places: the shadow must follow the new outline.
    const CQNRect box(RectF(20, 40, 100, 40));
    GraphicsPath first, second;
    ASSERT_EQ(BuildCalloutPath(&first, box, 8, true, CQNPoint(50, 10)), Ok);
    ASSERT_EQ(BuildCalloutPath(&second, box, 8, true, CQNPoint(90, 10)), Ok);
    ASSERT_EQ(first.GetPointCount(), second.GetPointCount());
    PointF lastA, lastB;
    first.GetLastPoint(&lastA);
    second.GetLastPoint(&lastB);
    ASSERT_TRUE(lastA.Equals(lastB));

    CShadowPath shadow(&first, nullptr, 2, 1.0f, true, true);
    EXPECT_TRUE(shadow.SetPath(&second, nullptr, 2, 1.0f, true, true));
    EXPECT_FALSE(shadow.SetPath(&second, nullptr, 2, 1.0f, true, true));

    // And the shadow drawn follows the pointer: under the second pointer's tip, not under the first one's.
    Bitmap bitmap(160, 120);
    Graphics g(&bitmap);
    RectF bounds;
    second.GetBounds(&bounds);
    shadow.Draw(&g, CQNPoint(bounds.X, bounds.Y));
    auto shade = [&](int x0, int y0, int x1, int y1) {
        int sum = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                sum += pixeltest::AlphaAt(bitmap, x, y);
        return sum;
    };
    EXPECT_GT(shade(84, 8, 100, 22), 0);
    EXPECT_EQ(shade(42, 8, 58, 22), 0);
}

TEST(Shadow, EllipseShadowFollowsItsBounds)
{
    CShadowEllipse shadow(CQNRect(RectF(0, 0, 40, 40)), 1.0f);
    Bitmap bitmap(100, 100);
    Graphics g(&bitmap);
    shadow.Draw(&g, CQNPoint(30, 30));
    // Round: the disc's own pixels are clipped out, and the corner of its box gets next to no shadow.
    EXPECT_EQ(pixeltest::AlphaAt(bitmap, 50, 50), 0);
    EXPECT_GT(pixeltest::AlphaAt(bitmap, 71, 50), 0);
    EXPECT_EQ(pixeltest::AlphaAt(bitmap, 69, 69), 0); // the box's corner is far from the disc
    EXPECT_GT(pixeltest::AlphaAt(bitmap, 71, 50), pixeltest::AlphaAt(bitmap, 29, 50)); // offset to the right

    EXPECT_FALSE(shadow.SetBounds(CQNRect(RectF(10, 10, 40, 40)), 1.0f));
    EXPECT_NE(shadow.Mask(), nullptr);
    EXPECT_TRUE(shadow.SetBounds(CQNRect(RectF(0, 0, 20, 20)), 1.0f));
    EXPECT_EQ(shadow.Mask(), nullptr);
    Bitmap smaller(100, 100);
    Graphics gs(&smaller);
    shadow.Draw(&gs, CQNPoint(30, 30));
    EXPECT_EQ(pixeltest::AlphaAt(smaller, 40, 40), 0); // the new disc is clipped out
    EXPECT_EQ(pixeltest::AlphaAt(smaller, 60, 60), 0); // beyond the small disc's shadow
}
