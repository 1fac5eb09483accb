/*
 * Checks how CSymOp carries one symmetry operator between a packed integer code, a fixed-width
 * text, loosely written coordinates and a rotation matrix with a translation. The code gives each
 * coordinate one byte, x in the highest, with the translation in the upper nibble and the axis
 * term in the lower. The text has 25 characters: three fields of seven, separated by two blanks.
 * The text can hold translations that the code cannot, so several tests compare both after a
 * conversion.
 */
#include "spacegroup/sym_op.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(SymOp, DefaultIsTheIdentity)
{
    const CSymOp op;
    EXPECT_EQ(op.GetCode(), 0x000204);
    EXPECT_EQ(op.GetText(), QStringLiteral("   +x       +y       +z  "));
    // Components count from 0 to 2 and come back without their padding; an index outside that
    // range gives an empty string.
    EXPECT_EQ(op.GetComponent(1), QStringLiteral("+y"));
    EXPECT_EQ(op.GetComponent(3), QString());
    EXPECT_EQ(op.GetComponent(-1), QString());
    const SymOpMatrix m = op.GetMatrix();
    EXPECT_EQ(m.rotation, Matrix3x3::Identity());
    EXPECT_EQ(m.translation, Vector3());
}

TEST(SymOp, CodesFormatToTheFixedLayout)
{
    struct Case {
        int32_t code;
        const char* text;
    };
    // In 0x160774 the byte 16 means 1/6 with x-y, 07 means no translation with -x+y, and 74 means
    // 5/6 with +z. A missing translation leaves three blanks, which keeps the axis terms in the
    // same columns.
    const Case cases[] = {
        {0x000204, "   +x       +y       +z  "},
        {0x010305, "   -x       -y       -z  "},
        {0x014205, "   -x    1/2+y       -z  "},
        {0x010344, "   -x       -y    1/2+z  "},
        {0x160774, "1/6+x-y     -x+y  5/6+z  "},
        // Nibbles above 7 read as 7.
        {0xFF0204, "5/6-x+y     +y       +z  "},
    };
    for (const Case& c : cases) {
        const CSymOp op(c.code);
        EXPECT_EQ(op.GetText(), QLatin1String(c.text)) << std::hex << c.code;
        EXPECT_EQ(op.GetText().size(), 25);
    }
}

TEST(SymOp, FreeTextReadsToTheSameOperator)
{
    struct Case {
        const char* x;
        const char* y;
        const char* z;
        int32_t code;
        const char* text;
    };
    // Translations are reduced into [0, 1): -1/4 becomes 3/4, 3/2 becomes 1/2, and .8333 is close
    // enough to count as 5/6. The text keeps the terms in the order written, but the code does
    // not: y-x here and -x+y above both have axis nibble 7.
    const Case cases[] = {
        {"-x", "y+1/2", "-z", 0x014205, "   -x    1/2+y       -z  "},
        {"X", "Y", "Z", 0x000204, "   +x       +y       +z  "},
        {"y-x", "x-y", "z", 0x070604, "   +y-x     +x-y     +z  "},
        {"x-1/4", "y+3/2", "z-1/3", 0x604254, "3/4+x    1/2+y    2/3+z  "},
        {"x-0.25", "0.5+y", "z+.8333", 0x604274, "3/4+x    1/2+y    5/6+z  "},
        {"-y+x", "+y-x", "2/3-z", 0x060755, "   -y+x     +y-x  2/3-z  "},
    };
    for (const Case& c : cases) {
        const CSymOp op = CSymOp::FromXYZ(QLatin1String(c.x), QLatin1String(c.y), QLatin1String(c.z)).value();
        EXPECT_EQ(op.GetText(), QLatin1String(c.text)) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(op.GetCode(), c.code) << c.x << "," << c.y << "," << c.z;
        // The text and the code stay in agreement through a round trip.
        EXPECT_EQ(SymOpCodeFromText(FormatSymOpCode(c.code)), c.code);
    }
    // Commas or blanks separate the coordinates alike; other characters do not count.
    const QString expected = QStringLiteral("   -x    1/2+y       -z  ");
    EXPECT_EQ(CSymOp::NormaliseText(QStringLiteral("-x, y+1/2, -z")), expected);
    EXPECT_EQ(CSymOp::NormaliseText(QStringLiteral("  -x \t y+1/2   -z ")), expected);
    // The blanks inside "Y + 1/2" split that coordinate, so only the first field is compared.
    EXPECT_EQ(CSymOp::NormaliseText(QStringLiteral("(-X; Y + 1/2; -Z)")).left(7), QStringLiteral("   -x  "));
    // Whatever follows the third coordinate is dropped.
    EXPECT_EQ(CSymOp::NormaliseText(QStringLiteral("x y z 1/2+x")), QStringLiteral("   +x       +y       +z  "));
}

// Operators read from outside are refused when the text form cannot hold them, instead of being read as
// something else: a decimal translation outside the fixed fractions, or a coordinate without an axis.
TEST(SymOp, ParsingRefusesWhatTheTextCannotHold)
{
    struct Case {
        const char* x;
        const char* y;
        const char* z;
        const char* text; // nullptr: refused
    };
    const Case cases[] = {
        {"-x", "y+1/2", "-z", "   -x    1/2+y       -z  "},
        {"x-0.25", "0.5+y", "z+.8333", "3/4+x    1/2+y    5/6+z  "},
        {"0.125+x", "y", "z", "1/8+x       +y       +z  "},
        {"0.05+x", "y", "z", nullptr},
        {"x", "y", "", nullptr},
        {"x", "1/2", "z", nullptr},
        {"x", "y", "-0.3+z", nullptr},
    };
    for (const Case& c : cases) {
        const auto op = CSymOp::ParseXYZ(QLatin1String(c.x), QLatin1String(c.y), QLatin1String(c.z));
        SCOPED_TRACE(std::string(c.x) + "," + c.y + "," + c.z);
        // A failed ASSERT leaves the test body at once, so a null text does not reach
        // QLatin1String below.
        ASSERT_EQ(op.has_value(), c.text != nullptr);
        if (op) {
            EXPECT_EQ(op->GetText(), QLatin1String(c.text));
            EXPECT_EQ(op->GetCode(), SymOpCodeFromText(QLatin1String(c.text)));
        }
    }
    // The free form refuses the same translations, but still takes a coordinate without an axis.
    EXPECT_FALSE(CSymOp::FromXYZ(QStringLiteral("0.05+x"), QStringLiteral("y"), QStringLiteral("z")));
    EXPECT_FALSE(CSymOp::FromXYZ(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("-0.3+z")));
    EXPECT_TRUE(CSymOp::FromXYZ(QStringLiteral("x"), QStringLiteral("1/2"), QStringLiteral("z")));
}

TEST(SymOp, EighthsStayExactInTheTextOnly)
{
    const CSymOp op = CSymOp::FromXYZ(QStringLiteral("x+0.125"), QStringLiteral("y"), QStringLiteral("z")).value();
    EXPECT_EQ(op.GetComponent(0), QStringLiteral("1/8+x"));
    // No translation nibble stands for 1/8, so the code drops it and equals that of the identity.
    // The matrix still gives 0.125, which shows that it does not come from the code.
    EXPECT_EQ(op.GetCode(), 0x000204);
    EXPECT_FLOAT_EQ(op.GetMatrix().translation.x, 0.125f);
    EXPECT_FALSE(op.IsCodeExact());
    EXPECT_TRUE(CSymOp::FromXYZ(QStringLiteral("x+1/4"), QStringLiteral("y"), QStringLiteral("z"))->IsCodeExact());
}

TEST(SymOp, MatricesBecomeRightAlignedText)
{
    SymOpMatrix m;
    m.rotation = Matrix3x3::Identity();
    m.translation = Vector3(0.5f, -0.5f, 0.25f);
    // Each matrix row fills one field with the blanks in front, unlike text made from a code. The
    // translation -0.5 wraps to 1/2.
    const CSymOp op = CSymOp::FromMatrix(m);
    EXPECT_EQ(op.GetText(), QStringLiteral("  1/2+x    1/2+y    1/4+z"));
    EXPECT_EQ(op.GetCode(), 0x404224);

    SymOpMatrix hex;
    // The first row (1, -1, 0) reads as x-y and the second (1, 0, 0) as x; -1.25 wraps to 3/4.
    hex.rotation = Matrix3x3(1, -1, 0, 1, 0, 0, 0, 0, -1);
    hex.translation = Vector3(1.0f / 3.0f, -1.25f, 5.0f / 6.0f);
    const CSymOp rotated = CSymOp::FromMatrix(hex);
    EXPECT_EQ(rotated.GetText(), QStringLiteral("1/3+x-y    3/4+x    5/6-z"));
    // Reading it back gives the same matrix.
    const SymOpMatrix back = rotated.GetMatrix();
    EXPECT_EQ(back.rotation, hex.rotation);
    EXPECT_FLOAT_EQ(back.translation.y, 0.75f);
    EXPECT_FLOAT_EQ(back.translation.z, 5.0f / 6.0f);
}

TEST(SymOp, EmptyFieldCodesAsPlainX)
{
    // A blank field leaves both its nibbles 0, which is also the coding of +x without a
    // translation. Empty text therefore gives 0x000000 and not the identity's 0x000204.
    EXPECT_EQ(SymOpCodeFromText(QString()), 0x000000);
    EXPECT_EQ(SymOpCodeFromText(QStringLiteral("   -x                +z  ")), 0x010004);
}

TEST(SymOp, SortsByUnsignedCodeWithTheIdentityFirst)
{
    // The x byte weighs most, so the order is 0x000204, 0x010305, 0x014205, 0x404224.
    std::vector<CSymOp> ops = {CSymOp(0x010305), CSymOp(0x404224), CSymOp(), CSymOp(0x014205)};
    std::sort(ops.begin(), ops.end());
    EXPECT_EQ(ops.front().GetCode(), CSymOp::kIdentityCode);
    EXPECT_EQ(ops.back().GetCode(), 0x404224);
}

} // namespace
