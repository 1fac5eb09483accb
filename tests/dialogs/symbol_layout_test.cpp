// The typography of space-group symbols as laid out for drawing: italic letters, subscript screw-axis digits,
// overbars, room around a slash, the origin suffix, Schoenflies scripts and the origin line's stacked fractions;
// and what the information pane shows of a group.
#include "dialogs/group_info.h"
#include "dialogs/group_info_pane.h"
#include "dialogs/symbol_layout.h"
#include "spacegroup/spacegroup.h"
#include "spacegroup/spacegroup_parse.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Lays out space-group symbols, Schoenflies symbols and origin lines, then checks the resulting
// pieces by text, script, style and position. Marks turns a layout into a compact list for
// comparing whole symbols, while Find picks out one piece for measuring. The later tests parse a
// symbol into a group, check the data derived from it and count the pixels the pane paints for it.
// Positions are in pixels at this fixed resolution, where one point is 96 / 72 pixels.
constexpr int kDpi = 96;

// Each piece as text plus marks: "_" subscript, "^" superscript, "~" overbar, "/i" italic.
QStringList Marks(const SymbolLayoutRec& layout)
{
    QStringList marks;
    for (const SymbolPieceRec& piece : layout.pieces) {
        QString mark = piece.text;
        // Each mark goes in front of those already there, so an overbar would stand before a
        // script mark, while the italic mark goes last. An italic subscript h therefore reads
        // "_h/i".
        if (piece.script == SymbolScript::Subscript)
            mark.prepend(QLatin1Char('_'));
        if (piece.script == SymbolScript::Superscript)
            mark.prepend(QLatin1Char('^'));
        if (piece.overbar)
            mark.prepend(QLatin1Char('~'));
        if (piece.italic)
            mark += QStringLiteral("/i");
        marks << mark;
    }
    return marks;
}

// Matches a piece's whole text and counts `nth` down only on matches, so 0 means the first one;
// null when there are too few. The pointer refers into `layout`, which must outlive it.
const SymbolPieceRec* Find(const SymbolLayoutRec& layout, const QString& text, int nth = 0)
{
    for (const SymbolPieceRec& piece : layout.pieces)
        if (piece.text == text && nth-- == 0)
            return &piece;
    return nullptr;
}

CSpacegroup Group(const QString& symbol)
{
    CSpacegroup group;
    // A failed parse is recorded, but the group is still returned and the calling test goes on
    // with it.
    EXPECT_TRUE(ParseSpaceGroupSymbol(symbol, 0, 90, 90, 90, 0, group)) << symbol.toStdString();
    return group;
}

TEST(SymbolLayout, HermannMauguinSymbols)
{
    struct Case {
        const char* symbol;
        QStringList marks;
    };
    // The screw axis "21" must split into a full-size 2 and a subscript 1, and the minus of "-1"
    // must turn into an overbar instead of a piece of its own. In "P 4 3 2" the blanks keep the
    // digits apart, so none becomes a subscript.
    const Case cases[] = {
        {"P 21/c", {"P/i", " ", "2", "_1", "/", "c/i"}},
        {"P -1", {"P/i", " ", "~1"}},
        {"P 42/m n m", {"P/i", " ", "4", "_2", "/", "m/i", " ", "n/i", " ", "m/i"}},
        {"F d -3 m", {"F/i", " ", "d/i", " ", "~3", " ", "m/i"}},
        {"P 4 3 2", {"P/i", " ", "4", " ", "3", " ", "2"}},
    };
    for (const Case& c : cases) {
        const SymbolLayoutRec layout = LayoutSpaceGroupSymbol(QString::fromLatin1(c.symbol), 20, kDpi);
        EXPECT_EQ(Marks(layout), c.marks) << c.symbol;
        // The pen moves forward piece by piece.
        for (size_t i = 1; i < layout.pieces.size(); ++i)
            EXPECT_GT(layout.pieces[i].x, layout.pieces[i - 1].x) << c.symbol << " piece " << i;
        EXPECT_GT(layout.width, layout.pieces.back().x);
        EXPECT_GT(layout.height, 0);
    }
}

TEST(SymbolLayout, ScriptsAreSmallerAndOffAndASlashHasRoom)
{
    const SymbolLayoutRec layout = LayoutSpaceGroupSymbol(QStringLiteral("P 21/c"), 20, kDpi);
    const SymbolPieceRec* two = Find(layout, QStringLiteral("2"));
    const SymbolPieceRec* one = Find(layout, QStringLiteral("1"));
    const SymbolPieceRec* slash = Find(layout, QStringLiteral("/"));
    const SymbolPieceRec* c = Find(layout, QStringLiteral("c"));
    // Because Find compares whole pieces, "2" and "1" are found only if "21" was split. The
    // assertion also guards the dereferences below.
    ASSERT_TRUE(two && one && slash && c);
    EXPECT_EQ(two->rise, 0);
    EXPECT_LT(one->rise, 0) << "the screw digit sits below the baseline";
    EXPECT_LT(one->sizePt, two->sizePt);
    // One point (4/3 pixel at 96 dpi) before and after the slash.
    const QFontMetricsF oneMetrics(SymbolPieceFont(*one, kDpi));
    // The advance is measured in the piece's own font, since the subscript is smaller than the
    // digit before it. What remains between its end and the slash is the gap.
    EXPECT_NEAR(slash->x - (one->x + oneMetrics.horizontalAdvance(QStringLiteral("1"))), 96.0 / 72.0, 1e-6);
    const QFontMetricsF slashMetrics(SymbolPieceFont(*slash, kDpi));
    EXPECT_NEAR(c->x - (slash->x + slashMetrics.horizontalAdvance(QStringLiteral("/"))), 96.0 / 72.0, 1e-6);
}

TEST(SymbolLayout, TheOriginSuffixIsSansAndTwoPointsSmaller)
{
    const SymbolLayoutRec layout = LayoutSpaceGroupSymbol(QStringLiteral("F d -3 m [origin 2]"), 20, kDpi);
    ASSERT_FALSE(layout.pieces.empty());
    const SymbolPieceRec& suffix = layout.pieces.back();
    EXPECT_EQ(suffix.text, "[origin 2]");
    EXPECT_EQ(suffix.family, "Arial");
    // The symbol is laid out at 20 points, so the suffix comes to 20 - 2 = 18.
    EXPECT_EQ(suffix.sizePt, 18);
    EXPECT_FALSE(suffix.italic);
    // Only the first seven pieces are compared, which leaves open how the suffix is separated from
    // the symbol.
    EXPECT_EQ(Marks(layout).mid(0, 7), QStringList({"F/i", " ", "d/i", " ", "~3", " ", "m/i"}));
}

TEST(SymbolLayout, SchoenfliesSubscriptsThenSuperscriptStackedOverThem)
{
    const SymbolLayoutRec layout = LayoutSchoenfliesSymbol(QStringLiteral("C2h(5)"), 26, kDpi);
    EXPECT_EQ(Marks(layout), QStringList({"C/i", "_2", "_h/i", "^5"}));
    const SymbolPieceRec& c = layout.pieces[0];
    const SymbolPieceRec& two = layout.pieces[1];
    const SymbolPieceRec& five = layout.pieces[3];
    EXPECT_GT(five.rise, 0);
    EXPECT_LT(two.rise, 0);
    // The superscript goes back over the subscripts: 2 points right of the C.
    EXPECT_DOUBLE_EQ(five.x, two.x + 2 * 96.0 / 72.0);
    EXPECT_GT(two.x, c.x);
}

TEST(SymbolLayout, TheOriginLineStacksTheShiftAsFractions)
{
    // Origin choice 0 yields no pieces at all.
    const SymbolLayoutRec none = LayoutOriginLine(0, QString(), Vector3(), 10, kDpi);
    EXPECT_TRUE(none.pieces.empty());

    // Each component of -0.125 is -1/8: a "- " piece, then a 1 over an 8 with a bar between them.
    // Three components give three signs and three bars.
    const SymbolLayoutRec line
        = LayoutOriginLine(1, QStringLiteral("-43m"), Vector3(-0.125f, -0.125f, -0.125f), 10, kDpi);
    QStringList texts;
    for (const SymbolPieceRec& piece : line.pieces)
        texts << piece.text;
    EXPECT_EQ(texts.first(), "ORIGIN CHOICE 1");
    EXPECT_EQ(texts.last(), "  from origin 2");
    EXPECT_TRUE(texts.contains(": origin at  "));
    EXPECT_TRUE(texts.contains("  at  "));
    EXPECT_EQ(texts.count("- "), 3);
    EXPECT_EQ(line.rules.size(), 3u) << "one fraction bar per component";
    // The 1 in "ORIGIN CHOICE 1" belongs to a longer piece, so the first exact match is the
    // numerator of the first fraction, which goes with rules[0].
    const SymbolPieceRec* numerator = Find(line, QStringLiteral("1"));
    const SymbolPieceRec* denominator = Find(line, QStringLiteral("8"));
    ASSERT_TRUE(numerator && denominator);
    EXPECT_GT(numerator->rise, line.rules[0].y1());
    EXPECT_LT(denominator->rise, line.rules[0].y1());
    EXPECT_EQ(numerator->x, denominator->x);
    const SymbolPieceRec* barred = Find(line, QStringLiteral("4"));
    ASSERT_NE(barred, nullptr);
    EXPECT_TRUE(barred->overbar) << "the site symmetry -43m is drawn as a symbol";
}

TEST(GroupInfo, MultiplicityNumberAndOrigin)
{
    struct Case {
        const char* symbol;
        int number;
        int multiplicity;
    };
    // The multiplicity covers the whole cell, centring included: F d -3 m has 48 point operations
    // times 4 lattice points, which makes 192.
    for (const Case& c :
        {Case{"P 21/c", 14, 4}, Case{"F d -3 m", 227, 192}, Case{"I 41/a m d", 141, 32}, Case{"P -1", 2, 2}}) {
        const GroupInfoRec info = GroupInfoOf(Group(QString::fromLatin1(c.symbol)));
        EXPECT_EQ(info.number, c.number) << c.symbol;
        EXPECT_EQ(info.multiplicity, c.multiplicity) << c.symbol;
        EXPECT_FALSE(info.shortSymbol.isEmpty());
        EXPECT_FALSE(info.systemName.isEmpty());
    }
    const GroupInfoRec fd3m = GroupInfoOf(Group(QStringLiteral("F d -3 m")));
    // The symbol names no origin, so either choice is accepted, but the shift between the two must
    // not be zero.
    EXPECT_TRUE(fd3m.originChoice == 1 || fd3m.originChoice == 2);
    EXPECT_FALSE(fd3m.shift.x == 0 && fd3m.shift.y == 0 && fd3m.shift.z == 0);
    EXPECT_EQ(fd3m.systemName, "Cubic");
}

TEST(GroupInfo, RhombohedralAxesCountOnceAndHexagonalThrice)
{
    CSpacegroup hexagonal;
    // The symbol is the same in both calls, and the cell angles select the axes: 90, 90, 120 gives
    // hexagonal and three equal angles of 80 give rhombohedral.
    ASSERT_TRUE(ParseSpaceGroupSymbol(QStringLiteral("R -3 m"), 0, 90, 90, 120, 0, hexagonal));
    CSpacegroup rhombohedral;
    ASSERT_TRUE(ParseSpaceGroupSymbol(QStringLiteral("R -3 m"), 0, 80, 80, 80, 0, rhombohedral));
    // Without two different settings the multiplicity checks below would not compare anything.
    ASSERT_NE(hexagonal.GetCrystalSystem(), rhombohedral.GetCrystalSystem());
    EXPECT_EQ(GroupMultiplicity(rhombohedral), rhombohedral.GetGEPCount());
    // The hexagonal cell of an R lattice holds three lattice points, the rhombohedral cell just
    // one.
    EXPECT_EQ(GroupMultiplicity(hexagonal), 3 * hexagonal.GetGEPCount());
}

TEST(GroupInfo, ThePaneDrawsOnlyWithAGroupAndNonStandardSettingsInRed)
{
    CGroupInfoPane pane;
    pane.resize(480, 240);
    // Captures the pane by reference, so each call draws the group set last. The image is filled
    // first because a new QImage has uninitialised pixels.
    const auto render = [&pane] {
        QImage image(pane.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        pane.render(&image);
        return image;
    };
    const auto count = [](const QImage& image, auto predicate) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += predicate(QColor(image.pixel(x, y))) ? 1 : 0;
        return n;
    };
    // The two colour tests cannot both hold, as one needs red below 80 and the other above 200.
    // Pale antialiased edge pixels count for neither.
    const auto dark = [](const QColor& c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; };
    const auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    const QImage empty = render();
    EXPECT_EQ(count(empty, dark), 0);

    pane.SetGroup(GroupInfoOf(Group(QStringLiteral("P 21/c"))));
    const QImage standard = render();
    EXPECT_GT(count(standard, dark), 200);
    EXPECT_EQ(count(standard, red), 0);

    GroupInfoRec other = GroupInfoOf(Group(QStringLiteral("P 21/c")));
    // Only this flag differs from the group drawn before, so the red pixels must come from it.
    other.alternative = true;
    pane.SetGroup(other);
    EXPECT_GT(count(render(), red), 200);
}

} // namespace
