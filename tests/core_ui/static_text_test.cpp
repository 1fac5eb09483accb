// A static text box: the text wraps at word boundaries from the top of its box (breaking a word that is wider than
// the box), keeps the text's own line breaks and is cut at the box's edges.
#include "core_ui/static_text.h"

#include "core_ui/text_rows.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kPaper = 0xFFFFFFFFu;

QFont BoxFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    return font;
}

// The text painted in black into `box`, in a picture with room around the box.
QImage Painted(const QString& text, const QRect& box)
{
    QImage image(box.right() + 21, box.bottom() + 21, QImage::Format_ARGB32);
    image.fill(kPaper);
    QPainter painter(&image);
    DrawStaticText(painter, box, text, BoxFont(), Qt::black);
    return image;
}

TEST(StaticText, LinesRunFromTheTopOfTheBoxAndAreCutAtItsEdges)
{
    const QFontMetrics metrics(BoxFont());
    const int line = metrics.height();
    const QRect box(10, 10, 200, 2 * line + line / 2); // two lines and half of a third
    const QString word = QStringLiteral("MMMM");
    const QString unbroken(box.width() * 3 / 2 / metrics.horizontalAdvance(QLatin1Char('M')), QLatin1Char('M'));
    QString many = OneAndAHalfLines(BoxFont(), box.width());
    many += QLatin1Char(' ') + many + QLatin1Char(' ') + many;
    const struct {
        const char* what;
        QString text;
        int lines; // lines with ink inside the box
    } cases[] = {
        {"one word", word, 1},
        {"a line break in the text", word + QLatin1Char('\n') + word, 2},
        {"a Windows line break", word + QStringLiteral("\r\n") + word, 2},
        {"words wider than the box", OneAndAHalfLines(BoxFont(), box.width()), 2},
        {"one word wider than the box", unbroken, 2},
        {"more lines than the box holds", many, 3},
    };
    for (const auto& c : cases) {
        const QImage image = Painted(c.text, box);
        const auto runs = InkRuns(image, box, kPaper);
        ASSERT_EQ(int(runs.size()), c.lines) << c.what;
        // Capitals stand on the baseline, their tops a little below the line's top.
        EXPECT_LE(runs[0].first - box.top(), metrics.ascent() - metrics.capHeight() + 1) << c.what;
        for (size_t i = 1; i < runs.size(); ++i)
            EXPECT_NEAR(runs[i].first - runs[i - 1].first, line, 1) << c.what;
        // Nothing beyond the box: the rows above and below it, the columns left and right of it.
        EXPECT_TRUE(InkRuns(image, QRect(0, 0, image.width(), box.top()), kPaper).empty()) << c.what;
        EXPECT_TRUE(InkRuns(image, QRect(0, box.bottom() + 1, image.width(), 20), kPaper).empty()) << c.what;
        EXPECT_TRUE(InkRuns(image, QRect(box.right() + 1, 0, 20, image.height()), kPaper).empty()) << c.what;
        EXPECT_TRUE(InkRuns(image, QRect(0, 0, box.left(), image.height()), kPaper).empty()) << c.what;
    }
    // The third line of the long text is cut at the bottom edge.
    const auto runs = InkRuns(Painted(many, box), box, kPaper);
    EXPECT_EQ(runs.back().second, box.bottom());
}

} // namespace
