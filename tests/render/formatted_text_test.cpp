// The central text drawer and its neighbours: placement, mark-up and fitting checked by numbers and by where
// pixels land (extents of ink and of bars and arrows), never by glyph shapes.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "core/drawing_resolution.h"
#include "pixel_test_support.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/formatted_text.h"
#include "render/gdiplus_startup.h"
#include "render/text_look.h"

using namespace Gdiplus;

namespace {

const QString kArial = QStringLiteral("Arial");
// U+00AF acts as a switch in text drawn with kTextOverbars: one mark opens a bar and the next
// closes it, as the overbar test shows.
const QChar kMacron(0x00AF);

// Unites a one-pixel rectangle for each pixel with any alpha, so faint antialiased edges count as
// ink. A null area means the whole bitmap, and a result that is still null means no ink was found.
// QRect's right() and bottom() are the last inked pixels, not the edges beyond them, which matters
// when comparing with measured positions.
QRect TextInkBounds(Bitmap& bitmap, const QRect& area = QRect())
{
    const QRect within = area.isNull() ? QRect(0, 0, int(bitmap.GetWidth()), int(bitmap.GetHeight())) : area;
    QRect r;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (pixeltest::AlphaAt(bitmap, x, y) > 0)
                r |= QRect(x, y, 1, 1);
    return r;
}

// Counts inked rows of one column, with top and bottom both included. A taller count tells an
// arrow's head from its thin shaft without knowing the head's shape.
int InkInColumn(Bitmap& bitmap, int x, int top, int bottom)
{
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        n += pixeltest::AlphaAt(bitmap, x, y) > 0;
    return n;
}

// Exact comparison with no tolerance. It suits cases where two calls should reach the same drawing
// by different flags, angles or entry points.
bool SamePixels(Bitmap& a, Bitmap& b)
{
    return a.Pixels() == b.Pixels();
}

// The resolutions and the text look are globals shared with other tests, so the member
// initialisers save the resolutions and outline colour before SetUp runs, and TearDown puts them
// back.
struct FormattedTextTest : ::testing::Test {
    int screen = gScreenRes, plot = gPlotRes;
    ARGB outline = CurrentTextLook().outlineColor;
    void SetUp() override
    {
        // At 96 dots per inch a point is 96/72 of a pixel, so 20 points are 26.67 pixels. The
        // expected positions in these tests rest on this.
        gScreenRes = gPlotRes = 96;
        // A test may leave another scale behind, as the one that sets 2 does; setting 1 here keeps
        // it from reaching the next test of this fixture.
        CurrentTextLook().outputScale = 1;
    }
    void TearDown() override
    {
        gScreenRes = screen;
        gPlotRes = plot;
        CurrentTextLook().outlineColor = outline;
        // Tests here switch to ClearType and Off; ending on Standard keeps their last choice from
        // carrying over.
        SetSystemFontSmoothing(FontSmoothing::Standard);
    }
    // The closing false keeps outputScale out of the measurement, so the result depends on the
    // given size alone even while a test has changed the scale.
    SizeF Measure(Graphics* g, const QString& text, float size, uint32_t flags = 0)
    {
        SizeF s;
        MeasureFormattedText(g, text, size, kArial, flags, &s, false);
        return s;
    }
};

} // namespace

// Draws the same digit at the same point on three bitmaps, then derives the expected shifts from
// the normal font's line and ascent. Any difference in the ink thus comes from the flags.
TEST_F(FormattedTextTest, SubAndSuperscriptsAreSmallerAndOffFromTheBaseline)
{
    Bitmap normal(200, 100), sub(200, 100), super(200, 100);
    Graphics gn(&normal), gs(&sub), gp(&super);
    FontFamily family;
    int style = 0;
    float em = 0, line = 0, ascent = 0;
    ASSERT_TRUE(CreateFontForText(&gn, kArial, 20, 0, &family, &style, &em, &line, &ascent));
    EXPECT_NEAR(em, 20 * 96 / 72.0, 1e-3);
    EXPECT_GT(line, ascent);

    // Half size: the box scales with the em.
    const SizeF base = Measure(&gn, "2", 20), small = Measure(&gn, "2", 20, kTextSubscript);
    // Half of 20 points is 10, well above the 4-point floor, so the plain ratio of one half
    // applies here.
    EXPECT_NEAR(small.Height / base.Height, 0.5, 0.02);
    EXPECT_NEAR(small.Width / base.Width, 0.5, 0.05);
    // Never below 4 points: at 6 points the small em is 4 points, not 3.
    EXPECT_NEAR(Measure(&gn, "2", 6, kTextSubscript).Width / Measure(&gn, "2", 6).Width, 4.0 / 6.0, 0.05);

    DrawFormattedText(&gn, "2", -1, kArial, 20, 0, 0xFF000000, 20, 20, nullptr, false, false, nullptr);
    DrawFormattedText(&gs, "2", -1, kArial, 20, kTextSubscript, 0xFF000000, 20, 20, nullptr, false, false, nullptr);
    // The term multiplied by 0 adds no bit, so the superscript flag stands alone.
    DrawFormattedText(&gp, "2", -1, kArial, 20, kTextSuperscript | kTextSubscript * 0, 0xFF000000, 20, 20, nullptr,
        false, false, nullptr);
    const QRect n = TextInkBounds(normal), s = TextInkBounds(sub), p = TextInkBounds(super);
    // Line and ascent scale with the em, so halving the normal font's values gives those of the
    // small one.
    const float smallLine = line / 2, smallAscent = ascent / 2;
    // The subscript's baseline lies a sixth of its line below the normal baseline.
    EXPECT_NEAR(s.bottom() - n.bottom(), smallLine / 6, 1.5);
    // The superscript's top lies a sixth of its line above the normal line's top.
    EXPECT_NEAR(n.bottom() - p.bottom(), (ascent - smallAscent) + smallLine / 6, 1.5);
    // The position checks compare bottoms and would also pass for a full-size glyph that was
    // merely moved, so the height is checked too.
    EXPECT_LT(s.height(), n.height());
    EXPECT_LT(p.height(), n.height());

    // Subscript wins over superscript.
    Bitmap both(200, 100);
    Graphics gb(&both);
    DrawFormattedText(&gb, "2", -1, kArial, 20, kTextSubscript | kTextSuperscript, 0xFF000000, 20, 20, nullptr, false,
        false, nullptr);
    EXPECT_TRUE(SamePixels(both, sub));
}

TEST_F(FormattedTextTest, OverbarSpansExactlyTheMarkedCharacters)
{
    Bitmap bitmap(200, 80);
    Graphics g(&bitmap);
    // The text is "Cu", a mark, "2", a mark: the bar opens after "Cu" and closes after "2", so it
    // covers the digit alone.
    const QString marked = QStringLiteral("Cu") + kMacron + "2" + kMacron;
    SizeF size;
    DrawFormattedText(&g, marked, -1, kArial, 20, kTextOverbars, 0xFFFF0000, 10, 10, nullptr, false, false, &size);
    EXPECT_NEAR(size.Width, Measure(&g, "Cu2", 20).Width, 0.01); // the marks take no room

    // The text starts at x = 10, so the bar should run from the end of "Cu" to the end of "Cu2",
    // both measured without marks.
    const float from = 10 + Measure(&g, "Cu", 20).Width, to = 10 + Measure(&g, "Cu2", 20).Width;
    // The bar lies along the line's top, above every glyph.
    const QRect bar = TextInkBounds(bitmap, QRect(0, 10, 200, 3));
    // Stop here if no bar was found, since the edges of a null rectangle would make the checks
    // below meaningless.
    ASSERT_FALSE(bar.isNull());
    EXPECT_NEAR(bar.left(), from, 1.0);
    // right() is the last inked pixel while the measured end is an edge, hence the added 1.
    EXPECT_NEAR(bar.right() + 1, to, 1.0);
    EXPECT_LE(bar.height(), 2);
    // Rows 10 to 12 were searched for the bar, and rows 13 to 79 are searched for glyphs. The ink
    // must be separate, with the bar on top.
    EXPECT_LT(bar.bottom(), TextInkBounds(bitmap, QRect(0, 13, 200, 67)).top());

    // An odd number of marks leaves the last bar open: it is not drawn.
    Bitmap open(200, 80);
    Graphics go(&open);
    DrawFormattedText(&go, QStringLiteral("Cu") + kMacron + "2", -1, kArial, 20, kTextOverbars, 0xFFFF0000, 10, 10,
        nullptr, false, false, nullptr);
    // Looks just at the strip where the bar would lie, because the letters below it are still
    // drawn.
    EXPECT_TRUE(TextInkBounds(open, QRect(0, 10, 200, 3)).isNull());
}

TEST_F(FormattedTextTest, BracketRunsBecomeArrowsOverSpaces)
{
    Bitmap bitmap(200, 80), pair(200, 80);
    Graphics g(&bitmap), gp(&pair);
    SizeF size;
    DrawFormattedText(&g, "a<<b", -1, kArial, 20, kTextArrows, 0xFF000000, 10, 10, nullptr, false, false, &size);
    // Each bracket takes the room of a space, so the text is as wide as "a" and "b" with two
    // spaces between them.
    EXPECT_NEAR(size.Width, Measure(&g, "a  b", 20).Width, 0.01);
    // The sampled columns are drawn in from both ends of the gap, so that the antialiased edges of
    // "a" and "b" are not taken for arrow ink.
    const int left = int(std::ceil(10 + Measure(&g, "a", 20).Width)) + 1;
    const int right = int(std::floor(10 + Measure(&g, "a  ", 20).Width)) - 2;
    // The gap must be wide enough for the sampled head and shaft columns to be distinct, or the
    // comparisons below would say nothing.
    ASSERT_GT(right - left, 6);
    // One arrow over both spaces, its head (the tallest columns) at the left.
    for (int x = left; x <= right; ++x)
        EXPECT_GT(InkInColumn(bitmap, x, 0, 79), 0) << x;
    EXPECT_GT(InkInColumn(bitmap, left + 1, 0, 79), InkInColumn(bitmap, right - 1, 0, 79));

    // "<" then ">" are two runs: heads at both ends, shafts meeting in the middle.
    DrawFormattedText(&gp, "a<>b", -1, kArial, 20, kTextArrows, 0xFF000000, 10, 10, nullptr, false, false, nullptr);
    // The two shafts meet here, so this column should hold less ink than the heads near either
    // end.
    const int mid = (left + right) / 2;
    EXPECT_GT(InkInColumn(pair, left + 1, 0, 79), InkInColumn(pair, mid, 0, 79));
    EXPECT_GT(InkInColumn(pair, right - 1, 0, 79), InkInColumn(pair, mid, 0, 79));
}

TEST_F(FormattedTextTest, AnchorsPlaceTheTextAboutThePoint)
{
    Bitmap right(200, 80), both(200, 80), middle(200, 80), middleBottom(200, 80);
    Graphics gr(&right), gb(&both), gm(&middle), gmb(&middleBottom);
    DrawFormattedText(&gr, "HH", -1, kArial, 20, kTextAnchorRight, 0xFF000000, 100, 10, nullptr, false, false, nullptr);
    const QRect ink = TextInkBounds(right);
    EXPECT_LE(ink.right(), 100);
    // The last glyph may leave a little blank room before the anchor, so the ink may stop up to
    // five pixels short of x = 100.
    EXPECT_GE(ink.right(), 95);
    // With both flags set the right anchor wins, so the drawing must match the right-anchored one
    // exactly.
    DrawFormattedText(&gb, "HH", -1, kArial, 20, kTextAnchorRight | kTextAnchorCenter, 0xFF000000, 100, 10, nullptr,
        false, false, nullptr);
    EXPECT_TRUE(SamePixels(right, both));
    DrawFormattedText(&gm, "HH", -1, kArial, 20, kTextAnchorMiddle, 0xFF000000, 10, 40, nullptr, false, false, nullptr);
    // In the vertical direction the middle anchor wins over the bottom one in the same way.
    DrawFormattedText(&gmb, "HH", -1, kArial, 20, kTextAnchorMiddle | kTextAnchorBottom, 0xFF000000, 10, 40, nullptr,
        false, false, nullptr);
    EXPECT_TRUE(SamePixels(middle, middleBottom));
    const QRect m = TextInkBounds(middle);
    // The ink must lie on both sides of y = 40, the anchor point, and not just touch it.
    EXPECT_LT(m.top(), 40);
    EXPECT_GT(m.bottom(), 40);
}

TEST_F(FormattedTextTest, EmptyTextZeroSizeCountsAndHiddenText)
{
    Bitmap bitmap(100, 50);
    Graphics g(&bitmap);
    // Starts at a size other than zero, so the zeros expected below prove that the call wrote to
    // it even for empty text.
    SizeF size(5, 5);
    DrawFormattedText(&g, QString(), -1, kArial, 12, 0, 0xFF000000, 10, 10, nullptr, false, false, &size);
    EXPECT_EQ(size.Width, 0);
    EXPECT_EQ(size.Height, 0);
    EXPECT_TRUE(TextInkBounds(bitmap).isNull());

    // Size 0 draws 6-point text; a count longer than the text takes the text.
    const SizeF six = Measure(&g, "Text", 6);
    EXPECT_NEAR(Measure(&g, "Text", 0).Width, six.Width, 1e-3);
    SizeF counted;
    // Colour 0 is fully transparent, so these calls leave the bitmap blank for the hidden-text
    // check that follows.
    DrawFormattedText(&g, "ab", 10, kArial, 12, 0, 0, 0, 0, nullptr, false, true, &counted);
    EXPECT_NEAR(counted.Width, Measure(&g, "ab", 12).Width, 1e-3);
    DrawFormattedText(&g, "abc", 1, kArial, 12, 0, 0, 0, 0, nullptr, false, true, &counted);
    EXPECT_NEAR(counted.Width, Measure(&g, "a", 12).Width, 1e-3);

    // The colour is opaque black, so a blank bitmap afterwards can only come from the hidden flag.
    DrawFormattedTextXY(&g, "Hidden", -1, kArial, 12, kTextHidden, 0xFF000000, 10, 10, &size, false);
    EXPECT_TRUE(TextInkBounds(bitmap).isNull());
    // OutputScale applies only when asked for.
    CurrentTextLook().outputScale = 2;
    SizeF scaled;
    MeasureFormattedText(&g, "Text", 6, kArial, 0, &scaled, true);
    // A scale of 2 makes 6 points measure as 12. The comparison goes through Measure, which does
    // not apply the scale, so its 12 stays 12.
    EXPECT_NEAR(scaled.Width, Measure(&g, "Text", 12).Width, 1e-3);
}

TEST_F(FormattedTextTest, OutlineAndTabStops)
{
    Bitmap bitmap(300, 80);
    Graphics g(&bitmap);
    // A red outline around blue text lets the two be told apart by colour alone.
    CurrentTextLook().outlineColor = 0xFFFF0000;
    DrawFormattedText(&g, "HH", -1, kArial, 20, kTextOutline, 0xFF0000FF, 10, 10, nullptr, false, false, nullptr);
    int red = 0, blue = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 300; ++x) {
            // Pixels are ARGB, with red in bits 16 to 23 and blue in bits 0 to 7. The limits of
            // 200 and 50 leave out the blended pixels where outline and fill meet.
            const uint32_t p = pixeltest::PixelAt(bitmap, x, y);
            red += (p >> 16 & 0xFF) > 200 && (p & 0xFF) < 50;
            blue += (p & 0xFF) > 200 && (p >> 16 & 0xFF) < 50;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);

    Bitmap tabbed(300, 80);
    Graphics gt(&tabbed);
    const std::vector<float> stops = {150};
    DrawFormattedText(&gt, "a\tH", -1, kArial, 20, 0, 0xFF000000, 10, 10, &stops, false, false, nullptr);
    // Stops count from the text's start, so "H" begins at 10 + 150 = 160. The search starts at x =
    // 60 to leave out the "a". If the "H" were not drawn, the null rectangle's left of 0 would
    // fail the check as well.
    EXPECT_GE(TextInkBounds(tabbed, QRect(60, 0, 240, 80)).left(), 160);
}

TEST_F(FormattedTextTest, RotatedTextNormalisesItsAngleAndFitsItsRectangle)
{
    // Covers x from 40 to 240 and y from 30 to 90; the limits in the fitting loop are these edges
    // widened by two pixels.
    const CQNRect rect(RectF(40, 30, 200, 60));
    // Draws onto a fresh bitmap for every call, so results can be compared pairwise. A size of 0
    // asks for the text to be fitted to the rectangle.
    auto draw = [&](float angle, float size, const QString& text = QStringLiteral("Fit me")) {
        auto bitmap = std::make_unique<Bitmap>(300, 150);
        Graphics g(bitmap.get());
        DrawRotatedText(&g, text, size, kArial, 0, 0xFF000000, angle, 0, rect);
        return bitmap;
    };
    // Angles are taken modulo a full turn: -30 + 360 = 330, and below 720.5 - 2 * 360 = 0.5.
    EXPECT_TRUE(SamePixels(*draw(-30, 12), *draw(330, 12)));
    EXPECT_TRUE(SamePixels(*draw(720.5f, 12), *draw(0.5f, 12)));
    // Without this, a drawer that ignored the angle would pass the two comparisons above.
    EXPECT_FALSE(SamePixels(*draw(0, 12), *draw(30, 12)));

    // The fitted box is worked out from the text's measured aspect, so antialiased ink may reach a pixel or two
    // beyond the rectangle; the text still fills most of its limiting side.
    for (float angle : {0.0f, 30.0f, 100.0f, 200.0f}) {
        auto fitted = draw(angle, 0);
        const QRect ink = TextInkBounds(*fitted);
        ASSERT_FALSE(ink.isNull()) << angle;
        EXPECT_GE(ink.left(), 38) << angle;
        EXPECT_LE(ink.right(), 242) << angle;
        EXPECT_GE(ink.top(), 28) << angle;
        EXPECT_LE(ink.bottom(), 92) << angle;
        // Rules out text that stays inside merely by being tiny: the ink must pass half of the
        // 200-pixel width or two thirds of the 60-pixel height.
        EXPECT_TRUE(ink.width() > 100 || ink.height() > 40) << angle;
    }
    // Text that measures no width cannot be fitted: nothing is drawn (and nothing divides by zero).
    EXPECT_TRUE(TextInkBounds(*draw(30, 0, QString())).isNull());
    // The grey-scale setting is shared by all text drawing, so rotated text must not leave it
    // switched on.
    EXPECT_FALSE(CurrentTextLook().forceGreyScaleText);
}

TEST_F(FormattedTextTest, TextInARectangleWrapsWhenTooWide)
{
    Bitmap bitmap(300, 200);
    Graphics g(&bitmap);
    const CQNRect rect(RectF(10, 10, 120, 150));
    const QString text = QStringLiteral("A sentence far too long for one line");
    DrawTextInRect(&g, text, 12, kArial, 0, 0xFF000000, rect, false);
    const QRect ink = TextInkBounds(bitmap);
    EXPECT_GE(ink.left(), 10);
    // The rectangle ends at 10 + 120 = 130; one more pixel is allowed for antialiasing.
    EXPECT_LE(ink.right(), 131);
    // Ink on two lines cannot be taller than two line heights, so this needs at least three lines.
    EXPECT_GT(ink.height(), 2 * Measure(&g, "A", 12).Height);

    // Short text keeps its line, placed by the anchors.
    Bitmap shortText(300, 200);
    Graphics gs(&shortText);
    DrawTextInRect(&gs, "Hi", 12, kArial, kTextAnchorRight | kTextAnchorBottom, 0xFF000000, rect, false);
    const QRect placed = TextInkBounds(shortText);
    EXPECT_LE(placed.right(), 130);
    // The rectangle's corner is at (130, 160). The lower limits show that the text is pushed into
    // that corner and does not just lie somewhere inside.
    EXPECT_GE(placed.right(), 125);
    EXPECT_LE(placed.bottom(), 160);
    EXPECT_GE(placed.top(), 140);
}

// Centred text lies on the rectangle's own centre, to the fraction of a pixel, wherever the rectangle starts; right
// alignment wins over centring. Each is the text the central drawer puts at that point.
TEST_F(FormattedTextTest, TextInARectangleIsAnchoredExactly)
{
    const struct {
        uint32_t flags;
        float left, top;
    } cases[] = {
        {kTextAnchorCenter, 10, 10},
        {kTextAnchorCenter, 10.25f, 10},
        {kTextAnchorCenter, 10.5f, 10.5f},
        {kTextAnchorCenter | kTextAnchorMiddle, 10.75f, 10.25f},
        {kTextAnchorRight | kTextAnchorCenter, 10.5f, 10},
    };
    for (const auto& c : cases) {
        // The odd width and height put the centre on a fraction: from 10.25 it is 10.25 + 60.5 =
        // 70.75. Rounding the rectangle or its centre to whole pixels would shift the antialiased
        // ink and break the exact match.
        const RectF r(c.left, c.top, 121, 41);
        Bitmap inRect(200, 100);
        Graphics g(&inRect);
        DrawTextInRect(&g, "Hi there", 12, kArial, c.flags, 0xFF000000, CQNRect(r), false);
        // Tests the right flag first, so the case with both flags expects right alignment.
        const float x = (c.flags & kTextAnchorRight) ? r.GetRight() : r.X + r.Width / 2;
        const float y = (c.flags & kTextAnchorMiddle) ? r.Y + r.Height / 2 : r.Y;
        Bitmap atPoint(200, 100);
        Graphics h(&atPoint);
        DrawFormattedText(
            &h, "Hi there", -1, kArial, 12, c.flags | kTextNoWrap, 0xFF000000, x, y, nullptr, false, false, nullptr);
        // Two blank bitmaps would also be equal, so the reference must be seen to hold ink.
        EXPECT_FALSE(TextInkBounds(atPoint).isNull());
        EXPECT_TRUE(SamePixels(inRect, atPoint)) << c.flags << " at " << c.left << "," << c.top;
    }
}

TEST_F(FormattedTextTest, RenderingHintFollowsSizeMarkUpRotationAndSmoothing)
{
    Bitmap bitmap(10, 10);
    Graphics g(&bitmap);
    struct Case {
        FontSmoothing smoothing;
        uint32_t flags;
        float size;
        TextRenderingHint hint;
    };
    // With ClearType on, size 19 and the overbar, subscript and hidden flags each lead to plain
    // anti-aliasing, while bold does not. The last row shows that smoothing switched off outranks
    // both a large size and mark-up.
    const Case cases[] = {
        {FontSmoothing::ClearType, 0, 10, TextRenderingHintClearTypeGridFit},
        {FontSmoothing::ClearType, 0, 19, TextRenderingHintAntiAlias},
        {FontSmoothing::ClearType, kTextOverbars, 10, TextRenderingHintAntiAlias},
        {FontSmoothing::ClearType, kTextSubscript, 10, TextRenderingHintAntiAlias},
        {FontSmoothing::ClearType, kTextHidden, 10, TextRenderingHintAntiAlias},
        {FontSmoothing::ClearType, kTextBold, 10, TextRenderingHintClearTypeGridFit},
        {FontSmoothing::Standard, 0, 10, TextRenderingHintAntiAlias},
        {FontSmoothing::Off, kTextOverbars, 30, TextRenderingHintSystemDefault},
    };
    for (const Case& c : cases) {
        SetSystemFontSmoothing(c.smoothing);
        TextRenderingHint hint;
        uint8_t quality = 0;
        ChooseTextRenderingHint(&g, c.flags, c.size, false, &hint, &quality);
        EXPECT_EQ(hint, c.hint) << c.flags << " " << c.size;
        // The quality byte carries the same number as the hint.
        EXPECT_EQ(quality, uint8_t(c.hint));
    }
    // The table ends with smoothing off. ClearType has to be on again, so that the anti-aliased
    // answers below come from the condition under test.
    SetSystemFontSmoothing(FontSmoothing::ClearType);
    TextRenderingHint hint;
    // The quality is optional: null is passed when just the hint is wanted.
    ChooseTextRenderingHint(&g, 0, 10, true, &hint, nullptr);
    EXPECT_EQ(hint, TextRenderingHintAntiAlias); // forced grey scale
    g.SetCompositingMode(CompositingModeSourceCopy);
    ChooseTextRenderingHint(&g, 0, 10, false, &hint, nullptr);
    EXPECT_EQ(hint, TextRenderingHintAntiAlias);
    // Blending is put back first, so that rotation is the one condition left that can rule out
    // ClearType.
    g.SetCompositingMode(CompositingModeSourceOver);
    g.RotateTransform(30);
    ChooseTextRenderingHint(&g, 0, 10, false, &hint, nullptr);
    EXPECT_EQ(hint, TextRenderingHintAntiAlias); // rotated text
}

TEST_F(FormattedTextTest, StringFormatFromFlags)
{
    struct Case {
        uint32_t flags;
        StringAlignment along, across;
        StringTrimming trimming;
        bool noWrap;
    };
    // Rows with competing flags fix the precedence: right over centre, middle over bottom, and
    // character over word over path trimming.
    const Case cases[] = {
        {0, StringAlignmentNear, StringAlignmentNear, StringTrimmingNone, false},
        {kTextAnchorRight | kTextAnchorCenter, StringAlignmentFar, StringAlignmentNear, StringTrimmingNone, false},
        {kTextAnchorCenter | kTextAnchorMiddle | kTextAnchorBottom, StringAlignmentCenter, StringAlignmentCenter,
            StringTrimmingNone, false},
        {kTextAnchorBottom | kTextTrimWord | kTextTrimPath | kTextNoWrap, StringAlignmentNear, StringAlignmentFar,
            StringTrimmingEllipsisWord, true},
        {kTextTrimCharacter | kTextTrimWord, StringAlignmentNear, StringAlignmentNear, StringTrimmingEllipsisCharacter,
            false},
        {kTextTrimPath, StringAlignmentNear, StringAlignmentNear, StringTrimmingEllipsisPath, false},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<StringFormat> f = MakeStringFormat(nullptr, c.flags, 10);
        EXPECT_EQ(f->GetAlignment(), c.along) << c.flags;
        EXPECT_EQ(f->GetLineAlignment(), c.across) << c.flags;
        EXPECT_EQ(f->GetTrimming(), c.trimming) << c.flags;
        EXPECT_EQ(bool(f->GetFormatFlags() & StringFormatFlagsNoWrap), c.noWrap) << c.flags;
        // These two flags are expected whatever the row asks for. Counting trailing spaces matters
        // to callers that place things by the measured end of a text.
        EXPECT_TRUE(f->GetFormatFlags() & StringFormatFlagsNoClip);
        EXPECT_TRUE(f->GetFormatFlags() & StringFormatFlagsMeasureTrailingSpaces);
    }
}

TEST_F(FormattedTextTest, MeasurementLabelKeepsItsOutlineColourAndTextOnAPainter)
{
    Bitmap bitmap(200, 100);
    Graphics g(&bitmap);
    // The angle is in radians: a quarter turn, which stands the label on end.
    DrawMeasurementLabel(
        &g, "1.50", float(M_PI / 2), CQNRect(RectF(50, 10, 40, 80)), 0xFF000000, 0xFF00FF00, kArial, 10, 0);
    // The label's outline colour stays in the shared text look after the call; TearDown puts the
    // earlier one back.
    EXPECT_EQ(CurrentTextLook().outlineColor, 0xFF00FF00u);
    const QRect ink = TextInkBounds(bitmap);
    EXPECT_GT(ink.height(), ink.width()); // turned upright

    QImage image(200, 60, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is cleared to transparent before alpha is used to
    // find ink.
    image.fill(0);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&image);
        // The pen is almost transparent on purpose: fully opaque blue pixels can then appear only
        // if the drawer replaces its alpha.
        painter.setPen(QColor(0, 0, 255, 10));
        DrawFormattedTextOnDC(&painter, "Hello", 20, 15, 12);
    }
    QRect drawn;
    bool opaqueBlue = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 0)
                continue;
            drawn |= QRect(x, y, 1, 1);
            opaqueBlue |= qAlpha(p) == 255 && qBlue(p) == 255 && qRed(p) == 0;
        }
    EXPECT_GE(drawn.left(), 20);
    EXPECT_GE(drawn.top(), 15);
    EXPECT_TRUE(opaqueBlue); // the pen's colour made opaque
}

TEST_F(FormattedTextTest, MarkSmoothingIsPutBackByTheResolutionRule)
{
    Bitmap bitmap(4, 4);
    Graphics g(&bitmap);
    struct Case {
        int plotRes;
        SmoothingMode before, mark, after;
    };
    // Marks lose their smoothing from a plot resolution of 300 upwards; 299 still gets high
    // quality. There a previous anti-alias mode is not restored, while high speed and default are.
    const Case cases[] = {
        {96, SmoothingModeAntiAlias, SmoothingModeHighQuality, SmoothingModeAntiAlias},
        {300, SmoothingModeAntiAlias, SmoothingModeNone, SmoothingModeNone}, // print resolution: no smoothing
        {300, SmoothingModeHighSpeed, SmoothingModeNone, SmoothingModeHighSpeed},
        {600, SmoothingModeDefault, SmoothingModeNone, SmoothingModeDefault},
        {299, SmoothingModeHighQuality, SmoothingModeHighQuality, SmoothingModeHighQuality},
    };
    for (const Case& c : cases) {
        gPlotRes = c.plotRes;
        // The mode is set before every round, because the graphics object is shared and still
        // holds the previous row's result.
        g.SetSmoothingMode(c.before);
        EXPECT_EQ(MarkSmoothingMode(), c.mark) << c.plotRes;
        g.SetSmoothingMode(MarkSmoothingMode());
        RestoreMarkSmoothingMode(&g, c.before);
        EXPECT_EQ(g.GetSmoothingMode(), c.after) << c.plotRes << " " << c.before;
    }
}
