// Text layout of the drawing layer: sizes, alignment, wrapping and trimming, compared by numbers and by where
// pixels land, never by glyph shapes.
#include <gtest/gtest.h>

#include <memory>

#include "pixel_test_support.h"
#include "platform_ui/gdiplus/gdiplus.h"

using namespace Gdiplus;

namespace {

// Each test gets a fresh fixture and so a blank bitmap. The order of the members matters: the
// Graphics needs the bitmap and the font needs its family, and members are built from top to
// bottom.
struct TextFixture : ::testing::Test {
    Bitmap bitmap{200, 120};
    Graphics g{&bitmap};
    FontFamily arial{QStringLiteral("Arial")};
    Font font{&arial, 16.0f, FontStyleRegular, UnitPixel};
    SolidBrush black{Color(0xFF000000)};

    // The length -1 means the whole string. A failed call is reported as a test failure, but the
    // box is still returned.
    RectF Measure(const QString& text, const RectF& layout, const StringFormat* format, INT* lines = nullptr)
    {
        RectF box;
        EXPECT_EQ(g.MeasureString(text, -1, &font, layout, format, &box, nullptr, lines), Ok);
        return box;
    }
    // Bounds of the pixels drawn.
    QRect Inked()
    {
        // Starts as a null rectangle and grows by one pixel at a time, so it stays empty if
        // nothing was drawn.
        QRect r;
        for (int y = 0; y < int(bitmap.GetHeight()); ++y)
            for (int x = 0; x < int(bitmap.GetWidth()); ++x)
                if (pixeltest::AlphaAt(bitmap, x, y) > 0)
                    r |= QRect(x, y, 1, 1);
        return r;
    }
};

} // namespace

TEST_F(TextFixture, LinesAreTheFamilysSpacingHighAndAlignAboutPointsAndInRectangles)
{
    const StringFormat* typographic = StringFormat::GenericTypographic();
    const RectF one = Measure(QStringLiteral("Hello"), RectF(10, 20, 0, 0), typographic);
    // Scales the family's line spacing from design units to the 16-pixel size.
    const double spacing = 16.0 * arial.GetLineSpacing(FontStyleRegular) / arial.GetEmHeight(FontStyleRegular);
    EXPECT_NEAR(one.Height, spacing, 1.0);
    EXPECT_FLOAT_EQ(one.X, 10);
    EXPECT_FLOAT_EQ(one.Y, 20);
    const RectF two = Measure(QStringLiteral("Hello Hello"), RectF(10, 20, 0, 0), typographic);
    // Two words and the space between them must be wider than twice one word, so the inner space
    // is counted.
    EXPECT_GT(two.Width, 2 * one.Width);

    struct Case {
        StringAlignment along, across;
        RectF layout;
        double right, middleY; // expected right edge and vertical middle of the box
    };
    const double w = two.Width, h = two.Height;
    const Case cases[] = {
        {StringAlignmentFar, StringAlignmentNear, RectF(100, 0, 0, 0), 100, h / 2},
        {StringAlignmentCenter, StringAlignmentCenter, RectF(100, 50, 0, 0), 100 + w / 2, 50},
        {StringAlignmentFar, StringAlignmentFar, RectF(0, 0, 150, 90), 150, 90 - h / 2},
        {StringAlignmentCenter, StringAlignmentCenter, RectF(0, 0, 150, 90), 75 + w / 2, 45},
    };
    // A layout of zero size acts as a point: far alignment ends the text at x = 100, and centring
    // spreads it to 100 + w / 2. In the 150 x 90 rectangle the far corner is (150, 90) and the
    // centre is (75, 45).
    for (const Case& c : cases) {
        // Changes a copy, since the generic format is a shared object that other tests use.
        StringFormat format(*typographic);
        format.SetAlignment(c.along);
        format.SetLineAlignment(c.across);
        const RectF box = Measure(QStringLiteral("Hello Hello"), c.layout, &format);
        EXPECT_NEAR(box.GetRight(), c.right, 0.01);
        EXPECT_NEAR(box.Y + box.Height / 2, c.middleY, 0.01);
    }
}

TEST_F(TextFixture, WrapsAtTheLayoutWidthUnlessToldNotTo)
{
    const QString text = QStringLiteral("one two three four five six");
    StringFormat format(*StringFormat::GenericTypographic());
    INT lines = 0, wrappedLines = 0;
    // The height of 0 sets no limit, so only the width of 60 breaks the text.
    const RectF wrapped = Measure(text, RectF(0, 0, 60, 0), &format, &wrappedLines);
    EXPECT_GT(wrappedLines, 2);
    EXPECT_LE(wrapped.Width, 60);
    const RectF single = Measure(text, RectF(0, 0, 0, 0), &format, &lines);
    EXPECT_EQ(lines, 1);
    EXPECT_NEAR(wrapped.Height, wrappedLines * single.Height, 0.01);
    // Adds the flag to those already set. The layout is still 60 wide, so a single line here comes
    // from the flag and not from the room available.
    format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsNoWrap);
    Measure(text, RectF(0, 0, 60, 0), &format, &lines);
    EXPECT_EQ(lines, 1);

    // Trailing spaces count only when asked; an ellipsis keeps a long line inside its rectangle.
    const RectF bare = Measure(QStringLiteral("ab   "), RectF(), &format);
    format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsMeasureTrailingSpaces);
    EXPECT_GT(Measure(QStringLiteral("ab   "), RectF(), &format).Width, bare.Width);
    StringFormat trimmed(*StringFormat::GenericTypographic());
    trimmed.SetFormatFlags(StringFormatFlagsNoWrap);
    trimmed.SetTrimming(StringTrimmingEllipsisCharacter);
    INT fitted = 0;
    RectF box;
    g.MeasureString(text, -1, &font, RectF(0, 0, 70, 30), &trimmed, &box, &fitted);
    EXPECT_LE(box.Width, 70);
    // Fewer characters than the text holds shows that trimming took place and the box did not just
    // report a smaller width.
    EXPECT_LT(fitted, text.size());
}

TEST_F(TextFixture, DrawnTextStaysInItsMeasuredBoxAndLayoutClip)
{
    const StringFormat* typographic = StringFormat::GenericTypographic();
    const RectF box = Measure(QStringLiteral("Wide text"), RectF(20, 30, 0, 0), typographic);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    ASSERT_EQ(g.DrawString(QStringLiteral("Wide text"), -1, &font, PointF(20, 30), typographic, &black), Ok);
    const QRect inked = Inked();
    // An empty rectangle would make the check below meaningless, so some pixels must have been
    // drawn.
    ASSERT_FALSE(inked.isEmpty());
    // Two pixels of slack on each side allow for smoothed edges and for glyphs that lean slightly
    // out of their box.
    EXPECT_TRUE(box.ToQt().adjusted(-2, -2, 2, 2).contains(QRectF(inked))) << inked.x() << "," << inked.y();

    // The same text as outlines lies in the same box.
    GraphicsPath path;
    // The em size of 16 matches the fixture's pixel font, so the outline and the drawn text can be
    // held against the same box.
    ASSERT_EQ(
        path.AddString(QStringLiteral("Wide text"), -1, &arial, FontStyleRegular, 16.0f, PointF(20, 30), typographic),
        Ok);
    RectF outline;
    path.GetBounds(&outline);
    // Guards against an empty or tiny outline, which would lie inside the box without proving
    // anything.
    EXPECT_GT(outline.Width, box.Width / 2);
    EXPECT_TRUE(box.ToQt().adjusted(-2, -2, 2, 2).contains(outline.ToQt()));

    // A layout rectangle clips what does not fit, unless the format says no clipping.
    Bitmap clipped(200, 60);
    Graphics c(&clipped);
    StringFormat noWrap(StringFormatFlagsNoWrap);
    // The rectangle ends at x = 10 + 50 = 60. Without wrapping, the line would run on past it, so
    // each blank pixel from column 60 on is the work of the clip.
    c.DrawString(
        QStringLiteral("A long line of text that overflows"), -1, &font, RectF(10, 10, 50, 30), &noWrap, &black);
    for (int y = 0; y < 60; ++y)
        for (int x = 60; x < 200; ++x)
            ASSERT_EQ(pixeltest::AlphaAt(clipped, x, y), 0) << x << "," << y;
}
