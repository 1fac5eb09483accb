/*
 * Exercises turning a user's text into a row of the spacegroup table. ParseSpaceGroupSymbol takes
 * the text with a setting code, three cell angles and an origin choice, where 0 for the code or
 * the choice means no restriction, and writes its result into a CSpacegroup. The separate lookups
 * by number, Schoenflies symbol, Hermann-Mauguin symbol and alias are also called directly, as are
 * the origin suffix parser and the crystal system query. Several outputs start at values no case
 * expects, so a function that does not write them is caught.
 */
#include "spacegroup/spacegroup_parse.h"

#include "spacegroup/spacegroup.h"
#include "spacegroup/spacegroup_table.h"

#include <gtest/gtest.h>

namespace {

// Cell angles in degrees, in the order the parser takes them. They matter for the R symbols: three
// equal angles pick the row on rhombohedral axes (setting code 111), and 90, 90, 120 the row on
// hexagonal axes (112).
struct Angles {
    float alpha, beta, gamma;
};
constexpr Angles kHexagonal = {90, 90, 120};
constexpr Angles kRhombohedral = {60, 60, 60};
// Three zeros are also three equal angles, so "R 3" resolves to code 111 just as it does for 60,
// 60, 60.
constexpr Angles kUnknown = {0, 0, 0};

TEST(SpacegroupParse, TextsThatNameARow)
{
    struct Case {
        const char* text;
        Angles angles;
        int number;
        const char* fullSymbol;
        int settingCode;
        int originChoice;
        int form;
    };
    // Spelling is loose: letter case, outer blanks, and an underscore or parentheses at a screw
    // axis subscript make no difference, so "p21/c", "P 2_1/c" and "P 2(1)/c" all reach "P 1 21/c
    // 1". The form tells which kind of symbol matched; "P 3 m" is not the row's own short symbol
    // and comes back as kSymbolPreferred.
    const Case cases[] = {
        {"14", kHexagonal, 14, "P 1 21/c 1", 21, 0, kSymbolNumber},
        {"p21/c", kHexagonal, 14, "P 1 21/c 1", 21, 0, kSymbolShort},
        {"P 21/C", kHexagonal, 14, "P 1 21/c 1", 21, 0, kSymbolShort},
        {"P 2_1/c", kHexagonal, 14, "P 1 21/c 1", 21, 0, kSymbolShort},
        {"P 2(1)/c", kHexagonal, 14, "P 1 21/c 1", 21, 0, kSymbolShort},
        {"P 1 21/c 1", kHexagonal, 14, "P 1 21/c 1", 21, 0, kSymbolFull},
        {"  P 21/n\t", kHexagonal, 14, "P 1 21/n 1", 22, 0, kSymbolShort},
        {"P 1 1 21/b", kHexagonal, 14, "P 1 1 21/b", 33, 0, kSymbolFull},
        {"P 4(2)/N M C", kHexagonal, 137, "P 42/n 21/m 2/c", 30, 0, kSymbolShort},
        {"Fm3m", kHexagonal, 225, "F 4/m -3 2/m", 0, 0, kSymbolPreferred},
        {"F m 3 m", kHexagonal, 225, "F 4/m -3 2/m", 0, 0, kSymbolPreferred},
        {"F m -3 m", kHexagonal, 225, "F 4/m -3 2/m", 0, 0, kSymbolShort},
        {"P 3 m", kHexagonal, 156, "P 3 m 1", 0, 0, kSymbolPreferred},
        {"P 1", kHexagonal, 1, "P 1", 0, 0, kSymbolShort},
        {"P n n n", kHexagonal, 48, "P 2/n 2/n 2/n", 0, 0, kSymbolShort},
        {"P n n n [origin 2]", kHexagonal, 48, "P 2/n 2/n 2/n", 0, 2, kSymbolShort},
        {"P n n n[ORIGIN 2]", kHexagonal, 48, "P 2/n 2/n 2/n", 0, 2, kSymbolShort},
        {"P n n n [2]", kHexagonal, 48, "P 2/n 2/n 2/n", 0, 2, kSymbolShort},
        {"F d -3 m [1]", kHexagonal, 227, "F 41/d -3 2/m", 0, 1, kSymbolShort},
        {"P 2 2 21 [2]", kHexagonal, 17, "P 2 2 21", 102, 2, kSymbolShort},
        {"D2h(16)", kHexagonal, 62, "P 21/n 21/m 21/a", 101, 0, kSymbolSchoenflies},
        {"d2h(16)", kHexagonal, 62, "P 21/n 21/m 21/a", 101, 0, kSymbolSchoenflies},
        {"C2h(5)", kHexagonal, 14, "P 1 21/c 1", 21, 0, kSymbolSchoenflies},
        {"C2v(22)", kHexagonal, 46, "I m a 2", 101, 0, kSymbolSchoenflies},
        {"OH(7)", kHexagonal, 227, "F 41/d -3 2/m", 0, 0, kSymbolSchoenflies},
        {"C 2 2 2(1)", kHexagonal, 20, "C 2 2 21", 101, 0, kSymbolShort},
        {"R 3", kRhombohedral, 146, "R 3", 111, 0, kSymbolShort},
        {"R 3", kHexagonal, 146, "R 3", 112, 0, kSymbolShort},
        {"R 3", kUnknown, 146, "R 3", 111, 0, kSymbolShort},
        {"R -3 2/c", kRhombohedral, 167, "R -3 2/c", 111, 0, kSymbolFull},
        {"r -3 m", kRhombohedral, 166, "R -3 2/m", 111, 0, kSymbolShort},
        {"r -3 m", kHexagonal, 166, "R -3 2/m", 112, 0, kSymbolShort},
        // Numbers and Schoenflies symbols ignore the cell angles.
        {"146", kRhombohedral, 146, "R 3", 112, 0, kSymbolNumber},
        {"C3(4)", kRhombohedral, 146, "R 3", 112, 0, kSymbolSchoenflies},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at number 200, which no case expects, so a parse that returned true without
        // writing the group would fail.
        CSpacegroup group(200);
        ASSERT_TRUE(
            ParseSpaceGroupSymbol(QLatin1String(c.text), 0, c.angles.alpha, c.angles.beta, c.angles.gamma, 0, group));
        EXPECT_EQ(group.GetNumber(), c.number);
        EXPECT_EQ(group.GetSymbol(kSymbolFull), QLatin1String(c.fullSymbol));
        EXPECT_EQ(SpacegroupRow(group.GetRow()).settingCode, c.settingCode);
        // "P n n n" gives 0 here because the text names no choice, while "P n n n [2]" gives 2.
        EXPECT_EQ(group.GetOriginChoice(false), c.originChoice);
        EXPECT_EQ(group.GetSymbolForm(), c.form);
    }
}

TEST(SpacegroupParse, SettingCodeAndOriginChoiceFilter)
{
    CSpacegroup group;
    // A setting code passed in outranks the default row: "146" alone gives code 112, but here it
    // gives 111 although the angles are hexagonal.
    ASSERT_TRUE(ParseSpaceGroupSymbol(QStringLiteral("146"), 111, 90, 90, 120, 0, group));
    EXPECT_EQ(SpacegroupRow(group.GetRow()).settingCode, 111);
    ASSERT_TRUE(ParseSpaceGroupSymbol(QStringLiteral("C3(4)"), 111, 90, 90, 120, 0, group));
    EXPECT_EQ(SpacegroupRow(group.GetRow()).settingCode, 111);
    ASSERT_TRUE(ParseSpaceGroupSymbol(QStringLiteral("P n n n"), 0, 90, 90, 90, 2, group));
    EXPECT_EQ(group.GetOriginChoice(true), 2);
    // A suffix does not override an origin choice passed in.
    ASSERT_TRUE(ParseSpaceGroupSymbol(QStringLiteral("P n n n [2]"), 0, 90, 90, 90, 1, group));
    EXPECT_EQ(group.GetOriginChoice(true), 1);
    // A symbol of another setting than the one asked for is refused.
    EXPECT_FALSE(ParseSpaceGroupSymbol(QStringLiteral("P 21/c"), 22, 90, 90, 90, 0, group));
    // The origin filter refuses in the same way: no row for this symbol passes with choice 2.
    EXPECT_FALSE(ParseSpaceGroupSymbol(QStringLiteral("P 21/c"), 0, 90, 90, 90, 2, group));
}

TEST(SpacegroupParse, TextsThatNameNoRowLeaveP1)
{
    // "0" and "231" lie just outside the numbers 1 to 230, "C2v(23)" is one past the last C2v
    // group, and "[2]" is an origin suffix with no symbol before it.
    for (const char* text : {"", "   ", "0", "231", "-5", "X 1", "Q", "P 7", "P 21/q", "[2]", "D9h(1)", "C2v(23)"}) {
        SCOPED_TRACE(text);
        // Starts at number 225, so equality with a default group shows that a failed parse resets
        // the group instead of leaving the old one.
        CSpacegroup group(225);
        EXPECT_FALSE(ParseSpaceGroupSymbol(QLatin1String(text), 0, 90, 90, 90, 0, group));
        EXPECT_TRUE(group == CSpacegroup());
    }
}

TEST(SpacegroupParse, OriginSuffixes)
{
    struct Case {
        const char* text;
        int choice;
        const char* stripped;
        int position;
    };
    // The position is the index of the opening bracket: 8 in "P n n n [2]", 7 when no blank
    // precedes it. "[3]" is not an origin choice, so it stays part of the text.
    const Case cases[] = {
        {"P n n n [origin 1]", 1, "P n n n", 8},
        {"P n n n [ Origin 2 ]", 2, "P n n n", 8},
        {"P n n n [2]", 2, "P n n n", 8},
        {"P n n n[1]  ", 1, "P n n n", 7},
        {"P n n n [3]", 0, "P n n n [3]", -1},
        {"P n n n", 0, "P n n n", -1},
    };
    for (const Case& c : cases) {
        QString kept = QLatin1String(c.text);
        int position = 99;
        EXPECT_EQ(ParseOriginChoice(kept, false, &position), c.choice) << c.text;
        EXPECT_EQ(kept, QLatin1String(c.text));
        EXPECT_EQ(position, c.position) << c.text;
        QString stripped = QLatin1String(c.text);
        // Stripping also removes the blanks around the suffix, and the position becomes -1 because
        // the text no longer has a suffix to point at.
        EXPECT_EQ(ParseOriginChoice(stripped, true, &position), c.choice) << c.text;
        EXPECT_EQ(stripped, QLatin1String(c.stripped)) << c.text;
        EXPECT_EQ(position, -1);
    }
}

TEST(SpacegroupParse, LookupsTakeTheFirstRowThatPasses)
{
    int form = -1;
    // The last two arguments are the origin choice and the setting code, 0 leaving either open.
    // Row 80 is the first row of number 14, and text after the leading digits is ignored.
    EXPECT_EQ(FindSpacegroupRowByNumber(QStringLiteral("14 extra"), 0, 0), 80);
    EXPECT_EQ(FindSpacegroupRowByNumber(QStringLiteral("14"), 0, 13), 88);
    EXPECT_EQ(FindSpacegroupRowByNumber(QStringLiteral("abc"), 0, 0), -1);
    EXPECT_EQ(FindSpacegroupRowBySchoenflies(QStringLiteral("C2h5"), 0, 0), -1);
    EXPECT_EQ(FindSpacegroupRowBySchoenflies(QStringLiteral("D3d(5)"), 0, 111), CSpacegroup(166).GetRow() + 1);
    EXPECT_EQ(FindSpacegroupRowByHMSymbol(QStringLiteral("P21/c"), form, 0, 0), 80);
    EXPECT_EQ(FindSpacegroupRowByHMSymbol(QStringLiteral(" \t"), form, 0, 0), -1);
    // The blank text found no row, and form still holds the kind that "P21/c" matched.
    EXPECT_EQ(form, kSymbolShort);
    // A match that fails the filters still sets the form, and the search goes on.
    EXPECT_EQ(FindSpacegroupRowByHMSymbol(QStringLiteral("P b a n"), form, 2, 0), CSpacegroup(50).GetRow() + 1);
    EXPECT_EQ(FindSpacegroupRowByAlias(QStringLiteral("Pn3n"), 2), CSpacegroup(222).GetRow() + 1);
    EXPECT_EQ(FindSpacegroupRowByAlias(QStringLiteral("P n 3 n"), 0), CSpacegroup(222).GetRow());
    // No row for this text offers origin choice 2. The text after it is a short symbol, which the
    // alias lookup does not match.
    EXPECT_EQ(FindSpacegroupRowByAlias(QStringLiteral("P m 3 m"), 2), -1);
    EXPECT_EQ(FindSpacegroupRowByAlias(QStringLiteral("P 21/c"), 0), -1);
}

TEST(SpacegroupParse, CrystalSystemOfASymbol)
{
    struct Case {
        const char* symbol;
        Angles angles;
        bool found;
        int system;
    };
    // Here the angles decide even for a number: "166" with 60, 60, 60 gives system 6, whereas
    // ParseSpaceGroupSymbol ignores them for numbers. Letter case matters too, so "p 21/c" is not
    // found although parsing accepts "p21/c". A failed query reports system 1.
    const Case cases[] = {
        {"R -3 m", kRhombohedral, true, 6},
        {"R -3 m", kHexagonal, true, 5},
        {"P 21/c", kHexagonal, true, 2},
        {"166", kRhombohedral, true, 6},
        {"D3d(5)", kHexagonal, true, 5},
        {"P 3 m", kHexagonal, true, 5},
        {"225", kHexagonal, true, 8},
        {"P 1", kHexagonal, true, 1},
        {"", kHexagonal, false, 1},
        {"p 21/c", kHexagonal, false, 1},
    };
    for (const Case& c : cases) {
        int system = -1;
        EXPECT_EQ(
            CrystalSystemFromSymbol(QLatin1String(c.symbol), 0, system, c.angles.alpha, c.angles.beta, c.angles.gamma),
            c.found)
            << c.symbol;
        EXPECT_EQ(system, c.system) << c.symbol;
    }
}

TEST(SpacegroupParse, InitFromSymbol)
{
    CSpacegroup group;
    group.InitFromSymbol(QStringLiteral("R -3 m"), 0, 0, 0);
    EXPECT_EQ(SpacegroupRow(group.GetRow()).settingCode, 111);
    // The group still holds R -3 m at this point, so row 0 afterwards means that the unreadable
    // text reset it to P 1.
    group.InitFromSymbol(QStringLiteral("nonsense"), 90, 90, 90);
    EXPECT_EQ(group.GetRow(), 0);
    EXPECT_EQ(group.GetNumber(), 1);
}

} // namespace
