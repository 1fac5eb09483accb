/*
 * Checks the six-character site label and the natural-order comparisons of labels and plain texts.
 * The label tests run inputs through construction, assignment, formatting, appending and sort-key
 * building, and hand the results to one helper that checks text, length and terminator together.
 * The comparison tests reduce a result to its sign and try each pair both ways round, so swapping
 * the arguments must flip the sign.
 */
#include "core/logical_compare.h"
#include "core/site_label.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The stored text must end with a NUL right after the counted characters.
void ExpectLabel(const CSiteLabel& label, const QString& expected)
{
    EXPECT_EQ(label.GetText(), expected);
    // A length above the maximum ends the helper here, before it is used as an index into the
    // text.
    ASSERT_LE(label.length(), CSiteLabel::kMaxLength);
    EXPECT_EQ(label.length(), uint32_t(expected.size()));
    EXPECT_EQ(label.Text()[label.length()], 0);
}

TEST(SiteLabel, ConstructorLooksAtSixCharactersAssignmentTakesSix)
{
    // The NUL sits inside a string of five characters; construction and assignment both have to
    // stop at it and keep only Fe.
    const QString withNul = QStringLiteral("Fe") + QChar(0) + QStringLiteral("12");
    // The first case shows the difference: construction looks at the first six characters, two
    // blanks and "Fe 1", and is left with Fe1, while assignment skips blanks until it has six
    // characters or the text ends, and gets Fe12.
    const struct {
        QString text;
        QString constructed;
        QString assigned;
    } cases[] = {
        {QStringLiteral("  Fe 12 "), QStringLiteral("Fe1"), QStringLiteral("Fe12")},
        {QStringLiteral("x1 y2 z3 w4"), QStringLiteral("x1y2"), QStringLiteral("x1y2z3")},
        {QStringLiteral("ABCDEFGH"), QStringLiteral("ABCDEF"), QStringLiteral("ABCDEF")},
        {QStringLiteral("O1\t\r\n"), QStringLiteral("O1"), QStringLiteral("O1")},
        {withNul, QStringLiteral("Fe"), QStringLiteral("Fe")},
        {QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        ExpectLabel(CSiteLabel(c.text), c.constructed);
        // Starting from a full label shows that a shorter text leaves no tail of the old one
        // behind.
        CSiteLabel assigned(QStringLiteral("Zz9999"));
        assigned = c.text;
        ExpectLabel(assigned, c.assigned);
    }
    CSiteLabel self(QStringLiteral("Fe12"));
    // The new text comes from the label itself, so overwriting the label must not lose it.
    self = self.GetText();
    ExpectLabel(self, QStringLiteral("Fe12"));
}

TEST(SiteLabel, FormatCutsToSixThenRemovesBlanks)
{
    CSiteLabel label;
    label.Format(QStringLiteral("%s%d"), u"Fe", 123456);
    ExpectLabel(label, QStringLiteral("Fe1234"));
    label.Format(QStringLiteral("%s %d"), u"O", 1);
    ExpectLabel(label, QStringLiteral("O1"));
    // The cut comes first: "A B C D" becomes "A B C ", and removing the blanks leaves ABC, not
    // ABCD.
    label.Format(QStringLiteral("%s"), u"A B C D");
    ExpectLabel(label, QStringLiteral("ABC"));
    label.Format(QString());
    ExpectLabel(label, QString());
}

TEST(SiteLabel, AppendFillsUpToSix)
{
    const struct {
        const char* first;
        const char* second;
        const char* result;
    } cases[] = {
        {"Fe", "12", "Fe12"},
        {"Fe12", "1234", "Fe1212"},
        {"ABCDEF", "x", "ABCDEF"},
        {"", "", ""},
        {"", "O1", "O1"},
    };
    for (const auto& c : cases) {
        CSiteLabel label(QString::fromLatin1(c.first));
        // Fe12 has room for two more characters, so only the first two of 1234 are taken; a full
        // label takes none.
        label.Append(CSiteLabel(QString::fromLatin1(c.second)));
        ExpectLabel(label, QString::fromLatin1(c.result));
    }
}

TEST(SiteLabel, SortKeyAlignsTrailingDigits)
{
    // Padding goes before the last run of digits until the key has six characters. O2 becomes
    // O####2 and O10 would become O###10, so plain character order puts O2 first, because # sorts
    // before the digits. A label that does not end in a digit, such as C1a, stays as it is.
    const struct {
        const char* label;
        const char* key;
    } cases[] = {
        {"Fe1", "Fe###1"},
        {"Fe12", "Fe##12"},
        {"O2", "O####2"},
        {"12", "####12"},
        {"1", "#####1"},
        {"Ab1234", "Ab1234"},
        {"C1a", "C1a"},
        {"123456", "123456"},
        {"", ""},
        {"O1b2", "O1b##2"},
    };
    for (const auto& c : cases) {
        CSiteLabel label(QString::fromLatin1(c.label));
        label.MakeSortKey();
        ExpectLabel(label, QString::fromLatin1(c.key));
    }
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(SiteLabel, NaturalOrder)
{
    // Case and blanks do not count, digit runs compare by value, and a label that is the beginning
    // of another comes first.
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"O1", "O2", -1},
        {"O2", "O10", -1},
        {"O10", "O2", 1},
        {"Fe2", "Fe10", -1},
        {"fe1", "Fe1", 0},
        {"Fe1", "Fe1a", -1},
        {"O1", "Fe1", 1},
        {" O 1", "O1", 0},
        {"C12", "C12", 0},
        {"", "C1", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(CompareLabelsLogical(QString::fromLatin1(c.a), QString::fromLatin1(c.b))), c.sign)
            << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(CompareLabelsLogical(QString::fromLatin1(c.b), QString::fromLatin1(c.a))), -c.sign)
            << c.b << " vs " << c.a;
    }

    QStringList labels{QStringLiteral("O10"), QStringLiteral("Fe2"), QStringLiteral("O1"), QStringLiteral("O2"),
        QStringLiteral("Fe10"), QStringLiteral("Ca1")};
    std::sort(labels.begin(), labels.end(),
        [](const QString& a, const QString& b) { return CompareLabelsLogical(a, b) < 0; });
    EXPECT_EQ(labels,
        (QStringList{QStringLiteral("Ca1"), QStringLiteral("Fe2"), QStringLiteral("Fe10"), QStringLiteral("O1"),
            QStringLiteral("O2"), QStringLiteral("O10")}));
}

TEST(LogicalCompare, DigitRunsByValueCaseIgnored)
{
    // The runs of 20 and 21 digits are too large for a 64-bit integer, so comparing by value must
    // not depend on converting them to one. Leading zeros do not count: 007 equals 7.
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"a2", "a10", -1},
        {"A", "a", 0},
        {"file9.txt", "file10.txt", -1},
        {"x", "x1", -1},
        {"007", "7", 0},
        {"99999999999999999999", "100000000000000000000", -1},
        {"b1", "a2", 1},
        {"#1", "1", -1},
        {"1", "a", -1},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromLatin1(c.a);
        const QString b = QString::fromLatin1(c.b);
        EXPECT_EQ(Sign(CompareTextLogical(a, b)), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(CompareTextLogical(b, a)), -c.sign) << c.b << " vs " << c.a;
    }
}

} // namespace
