// The off-screen painting buffer, the scoped pen, brush and font selectors, and the focus frame.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "core/drawing_resolution.h"
#include "pixel_test_support.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/buffer_dc.h"

// Checks drawing helpers by painting into small images and reading pixels and painter state back.
// The buffer and the selectors act through their lifetime: they take effect when constructed and
// undo or deliver their work when destroyed, so the inner braces decide when each check holds. The
// focus frame is a plain call, but it depends on resolution globals shared with other code.
TEST(BufferDC, CopiesOnlyTheBufferedRectangleAtTheEnd)
{
    QImage target(200, 100, QImage::Format_ARGB32);
    target.fill(0xFF00FF00);
    {
        QPainter painter(&target);
        {
            // Right and bottom are exclusive, so the copied pixels run from 10 to 109 across and
            // 20 to 69 down. The buffer itself starts at the target's origin, which makes it 110
            // by 70 rather than 100 by 50 and lets drawing code keep its target coordinates.
            CBufferDC buffer(&painter, RECT{10, 20, 110, 70});
            EXPECT_EQ(buffer.Buffer().size(), QSize(110, 70));
            buffer->fillRect(QRect(0, 0, 200, 100), QColor(255, 0, 0)); // clipped to the rectangle
            EXPECT_EQ(target.pixel(50, 50), 0xFF00FF00u); // nothing reaches the target yet
            EXPECT_EQ(buffer.Buffer().pixel(5, 5), 0u); // the strips are clipped away
            EXPECT_EQ(buffer.Buffer().pixel(50, 10), 0u);
        }
    }
    // Read only after the buffer has been destroyed, since that is what copies it. The first two
    // points are the opposite corners, the last pixels inside.
    for (const QPoint p : {QPoint(10, 20), QPoint(109, 69), QPoint(60, 40)})
        EXPECT_EQ(target.pixel(p), 0xFFFF0000u) << p.x();
    for (const QPoint p : {QPoint(9, 40), QPoint(110, 40), QPoint(60, 19), QPoint(60, 70), QPoint(150, 90)})
        EXPECT_EQ(target.pixel(p), 0xFF00FF00u) << p.x() << "," << p.y();
}

TEST(BufferDC, EmptyRectangleBuffersTheClipBox)
{
    QImage target(100, 100, QImage::Format_ARGB32);
    target.fill(0);
    QPainter painter(&target);
    // Given as position and size, so the expected edges are 5 + 20 = 25 and 6 + 30 = 36.
    painter.setClipRect(QRect(5, 6, 20, 30));
    {
        CBufferDC buffer(&painter, RECT{});
        EXPECT_EQ(buffer.BufferedRect().left, 5);
        EXPECT_EQ(buffer.BufferedRect().top, 6);
        EXPECT_EQ(buffer.BufferedRect().right, 25);
        EXPECT_EQ(buffer.BufferedRect().bottom, 36);
    }
    // With no clip set, the buffer falls back to the full 100 by 100 target.
    painter.setClipping(false);
    {
        CBufferDC whole(&painter, RECT{});
        EXPECT_EQ(whole.BufferedRect().right, 100);
        EXPECT_EQ(whole.BufferedRect().bottom, 100);
    }
}

TEST(Selectors, PutThePreviousObjectsBack)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(0xFFFFFFFF);
    QPainter painter(&image);
    painter.setPen(QColor(1, 2, 3));
    painter.setBrush(QColor(4, 5, 6));
    {
        CPenSelector pen(&painter, RGB(255, 0, 0));
        EXPECT_EQ(painter.pen().color(), QColor(255, 0, 0));
        pen.SetColor(RGB(0, 0, 255));
        EXPECT_EQ(painter.pen().color(), QColor(0, 0, 255));
        // A colour of -1 selects a null brush, so the rectangle gets an outline only.
        CBrushSelector none(&painter, -1);
        painter.drawRect(5, 5, 20, 20);
    }
    EXPECT_EQ(image.pixel(15, 15), 0xFFFFFFFFu); // the null brush filled nothing
    EXPECT_EQ(image.pixel(5, 15), 0xFF0000FFu); // the frame in the pen's latest colour
    // The pen was changed twice, yet the one from before the selector returns, not the
    // intermediate red.
    EXPECT_EQ(painter.pen().color(), QColor(1, 2, 3));
    EXPECT_EQ(painter.brush().color(), QColor(4, 5, 6));
    {
        CBrushSelector green(&painter, RGB(0, 128, 0));
        EXPECT_EQ(painter.brush().color(), QColor(0, 128, 0));
    }

    struct Case {
        int weight;
        bool bold;
        // Whether the selector had to replace the font at all.
        bool changes;
        int during;
    };
    const Case cases[] = {
        {QFont::Normal, true, true, QFont::Bold}, {QFont::Bold, true, false, QFont::Bold},
        {QFont::Bold, false, true, QFont::Normal},
        {QFont::DemiBold, false, false, QFont::DemiBold}, // not bold: stays as it is
    };
    for (const Case& c : cases) {
        QFont font("Liberation Sans");
        font.setWeight(QFont::Weight(c.weight));
        painter.setFont(font);
        {
            CBoldFontSelector selector(&painter, c.bold);
            EXPECT_EQ(selector.Changed(), c.changes) << c.weight;
            EXPECT_EQ(painter.font().weight(), c.during) << c.weight;
        }
        // Holds for the unchanged cases too, where there was nothing to put back.
        EXPECT_EQ(painter.font().weight(), c.weight);
    }
    {
        const QFont italic("Liberation Serif", 20);
        CTextStyleSelector style(&painter, &italic, RGB(9, 8, 7));
        EXPECT_EQ(painter.font().family(), "Liberation Serif");
        EXPECT_EQ(painter.pen().color(), QColor(9, 8, 7));
    }
    // The family left by the last round of the loop above.
    EXPECT_EQ(painter.font().family(), "Liberation Sans");
    EXPECT_EQ(painter.pen().color(), QColor(1, 2, 3));
}

TEST(FocusFrame, OuterFrameHalfAndInnerQuarterOpaque)
{
    const int screen = gScreenRes, plot = gPlotRes;
    gScreenRes = gPlotRes = 96;
    Gdiplus::Bitmap bitmap(30, 30);
    Gdiplus::Graphics g(&bitmap);
    const CQNRect frame(Gdiplus::RectF(5, 5, 20, 20));
    DrawFocusFrame(&g, nullptr, &frame);
    // 0x7F is 127 of 255; the inner frame's 0x3F is 63.
    EXPECT_EQ(pixeltest::AlphaAt(bitmap, 5, 5), 0x7F);
    EXPECT_EQ(pixeltest::AlphaAt(bitmap, 24, 15), 0x7F); // the outer frame ends one border short of the right
    EXPECT_EQ(pixeltest::AlphaAt(bitmap, 6, 6), 0x3F);
    EXPECT_EQ(pixeltest::AlphaAt(bitmap, 23, 15), 0x3F);
    EXPECT_EQ(pixeltest::AlphaAt(bitmap, 15, 15), 0);
    EXPECT_EQ(pixeltest::AlphaAt(bitmap, 25, 15), 0);
    EXPECT_EQ(pixeltest::AlphaAt(bitmap, 4, 4), 0);
    // EXPECT failures do not leave the test, so the globals are restored even then; an ASSERT
    // above would skip this.
    gScreenRes = screen;
    gPlotRes = plot;
}
