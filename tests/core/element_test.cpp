/*
 * Checks the 16-bit code that stands for an element symbol and the mass lookup keyed by it. The
 * high byte holds the first letter and the low byte the second, or zero for a one-letter symbol.
 * Text and plain integers are normalised on the way in, while FromRawCode keeps the bits as given,
 * which lets the tests build codes that are not canonical. The mass tests rely on canonical codes:
 * the array, the map and the sorted code list must agree on 106 entries.
 */
#include "core/element.h"

#include <gtest/gtest.h>

#include <algorithm>

using QNTypes::CQNElement;

namespace {

// Case is folded to capital plus small letter, so "FE" and "fe" both give 0x4665. Pairs of H and O
// are special: four spellings of "OH" give 0x4F48, while with H first the exact "Ho" gives 0x486F
// and "HO", "ho" and "hO" give 0x484F. Surrounding blanks are skipped and what follows the letters
// is ignored, as in "O(2)". Text that does not start with a letter ends as 0x3F3F.
TEST(ElementCode, FromSymbolText)
{
    const struct {
        const char* text;
        uint16_t code;
    } cases[] = {
        {"Fe", 0x4665},
        {"FE", 0x4665},
        {"fe", 0x4665},
        {" Fe2+ ", 0x4665},
        {"\tH\n", 0x4800},
        {"O", 0x4F00},
        {"O1", 0x4F00},
        {"O(2)", 0x4F00},
        {"H-", 0x4800},
        {"Co", 0x436F},
        {"CO", 0x436F},
        {"OH", 0x4F48},
        {"Oh", 0x4F48},
        {"oh", 0x4F48},
        {"oH", 0x4F48},
        {"Ho", 0x486F},
        {"HO", 0x484F},
        {"ho", 0x484F},
        {"hO", 0x484F},
        {"D", 0x4400},
        {"d", 0x4400},
        {"1Fe", 0x3F3F},
        {"", 0x3F3F},
        {"   ", 0x3F3F},
        {"??", 0x3F3F},
        {"(Fe)", 0x3F3F},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CQNElement(QString::fromLatin1(c.text)).Code(), c.code) << c.text;
        // Starting from a filled code shows that SetSymbol also replaces the old value when the
        // text is unusable: "" has to leave 0x3F3F, not 0x4665.
        CQNElement assigned(0x4665);
        assigned.SetSymbol(QString::fromLatin1(c.text));
        EXPECT_EQ(assigned.Code(), c.code) << c.text;
    }
}

// Only the low 16 bits count, so 0x14665 gives 0x4665. A blank first byte is passed over, which
// turns 0x2046 into 0x4600. A zero passed in becomes 0x3F3F; the value 0 is reserved for the
// default-constructed element.
TEST(ElementCode, FromCodeIsCanonicalAndNeverNone)
{
    const struct {
        int code;
        uint16_t canonical;
    } cases[] = {
        {0, 0x3F3F},
        {0x2020, 0x3F3F},
        {0x3F3F, 0x3F3F},
        {0x1234, 0x3F3F},
        {0x4820, 0x4800},
        {0x4645, 0x4665},
        {0x6665, 0x4665},
        {0x4665, 0x4665},
        {0x4F48, 0x4F48},
        {0x4F68, 0x4F48},
        {0x484F, 0x484F},
        {0x486F, 0x486F},
        {0x686F, 0x484F},
        {0x4600, 0x4600},
        {0x2046, 0x4600},
        {0x14665, 0x4665},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CQNElement(c.code).Code(), c.canonical) << std::hex << c.code;
        CQNElement assigned;
        assigned.SetCode(c.code);
        EXPECT_EQ(assigned.Code(), c.canonical) << std::hex << c.code;
    }
    EXPECT_EQ(CQNElement().Code(), 0);
}

TEST(ElementCode, SymbolTextAndChars)
{
    const struct {
        uint16_t code;
        const char* symbol;
    } cases[] = {
        {0x4665, "Fe"},
        {0x4F00, "O"},
        {0x4820, "H"},
        {0x4809, "H"},
        {0x4F48, "OH"},
        {0x3F3F, "??"},
        {0, ""},
    };
    for (const auto& c : cases) {
        const CQNElement element = CQNElement::FromRawCode(c.code);
        EXPECT_EQ(element.GetSymbol(), QString::fromLatin1(c.symbol)) << std::hex << c.code;
        EXPECT_EQ(ElementSymbolText(element), element.GetSymbol());
        // The filler characters prove that three units are written: for "H" the result must be
        // 'H', 0, 0, with no 'x' left behind.
        char16_t chars[3] = {u'x', u'x', u'x'};
        element.GetSymbolChars(chars);
        const QString expected = QString::fromLatin1(c.symbol);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(chars[i], i < expected.size() ? expected[i].unicode() : 0) << std::hex << c.code << " " << i;
    }
}

// A code can be valid without naming an element in the mass table, as 0x5A7A shows. A blank second
// byte is accepted, but a spelling that normalisation would change, such as 0x4F68 for 0x4F48, is
// not.
TEST(ElementCode, ValidityIsAboutFormOnly)
{
    const struct {
        uint16_t code;
        bool valid;
    } cases[] = {
        {0, true},
        {0x3F3F, true},
        {0x4820, true},
        {0x4665, true},
        {0x5A7A, true},
        {0x484F, true},
        {0x486F, true},
        {0x4F48, true},
        {0x4845, false},
        {0x4F68, false},
        {0x6665, false},
        {0x0041, false},
        {0x3146, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CQNElement::FromRawCode(c.code).IsValid(), c.valid) << std::hex << c.code;
}

// Unlike the text constructor, the pair form passes over a leading digit: '1','f' becomes 'F',0.
// On failure the first unit stays as it was and the second is zeroed.
TEST(ElementCode, NormaliseSymbolPairs)
{
    const struct {
        char16_t in[2];
        char16_t out[2];
        bool ok;
    } cases[] = {
        {{u'f', u'E'}, {u'F', u'e'}, true},
        {{u'1', u'f'}, {u'F', 0}, true},
        {{u'H', u'o'}, {u'H', u'o'}, true},
        {{u'h', u'o'}, {u'H', u'O'}, true},
        {{u'o', u'h'}, {u'O', u'H'}, true},
        {{u'C', u'2'}, {u'C', 0}, true},
        {{u' ', u' '}, {u' ', 0}, false},
        {{0, 0}, {0, 0}, false},
    };
    for (const auto& c : cases) {
        char16_t pair[2] = {c.in[0], c.in[1]};
        EXPECT_EQ(NormaliseElementSymbol(pair), c.ok);
        EXPECT_EQ(pair[0], c.out[0]);
        EXPECT_EQ(pair[1], c.out[1]);
    }
}

TEST(ElementCode, OrderIsUnsignedCode)
{
    EXPECT_LT(CQNElement::FromRawCode(0x4800), CQNElement::FromRawCode(0x484F));
    // This pair would be reversed if the codes were compared as signed 16-bit numbers, where
    // 0x8000 is negative.
    EXPECT_LT(CQNElement::FromRawCode(0x7FFF), CQNElement::FromRawCode(0x8000));
    EXPECT_EQ(CQNElement(QStringLiteral("fe")), CQNElement(0x4645));
}

TEST(AtomicMasses, LookupsGiveTheTableMassesAsFloat)
{
    const struct {
        const char* symbol;
        float mass;
    } cases[] = {
        {"HO", 18.016f},
        {"OH", 17.008f},
        {"H", 1.0078f},
        {"D", 2.0141f},
        {"Fe", 55.85f},
        {"Ho", 164.9f},
        {"Lw", 257.0f},
        {"Zr", 91.22f},
        {"U", 238.0f},
    };
    for (const auto& c : cases) {
        float mass = -1.0f;
        EXPECT_TRUE(FindAtomicMass(CQNElement(QString::fromLatin1(c.symbol)), mass)) << c.symbol;
        EXPECT_EQ(mass, c.mass) << c.symbol;
    }
    // A failed lookup must leave the output alone, so callers have to test the return value and
    // not the mass.
    float untouched = -1.0f;
    EXPECT_FALSE(FindAtomicMass(CQNElement(QStringLiteral("Lr")), untouched));
    EXPECT_FALSE(FindAtomicMass(CQNElement(), untouched));
    EXPECT_EQ(untouched, -1.0f);
}

TEST(AtomicMasses, ArrayAndMapHoldTheSameCanonicalEntries)
{
    const auto array = AtomicMassArray();
    ASSERT_EQ(array.size(), 106u);
    EXPECT_EQ(array[0].element.Code(), 0x484F);
    EXPECT_EQ(array[2].element.Code(), 0x4800); // written with a blank second letter
    EXPECT_EQ(array[105].element.Code(), CQNElement(QStringLiteral("Lw")).Code());
    // Building twice must not add entries. Since the map is as large as the array, no two records
    // share a key.
    BuildAtomicMassTable();
    BuildAtomicMassTable();
    const auto& map = AtomicMassTable();
    ASSERT_EQ(map.size(), 106u);
    for (const AtomicMassRec& record : array) {
        EXPECT_TRUE(record.element.IsValid());
        const auto it = map.find(record.element);
        ASSERT_NE(it, map.end()) << record.element.GetSymbol().toStdString();
        EXPECT_EQ(it->second, record.mass);
    }
}

TEST(AtomicMasses, AllElementCodesInAscendingOrder)
{
    // The vector starts with one entry to show that the call replaces the contents; appending
    // would give 107.
    std::vector<CQNElement> codes{CQNElement(QStringLiteral("Xe"))};
    GetAllElementCodes(codes);
    ASSERT_EQ(codes.size(), 106u);
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
    EXPECT_EQ(codes.front().GetSymbol(), QStringLiteral("Ac"));
    EXPECT_EQ(codes.back().GetSymbol(), QStringLiteral("Zr"));
    const auto position = [&codes](const char* symbol) {
        return std::find(codes.begin(), codes.end(), CQNElement(QString::fromLatin1(symbol))) - codes.begin();
    };
    // Capitals sort before small letters, so 0x484F falls between H (0x4800) and He (0x4865), and
    // 0x4F48 between O and Os.
    EXPECT_EQ(position("HO"), position("H") + 1);
    EXPECT_EQ(position("He"), position("HO") + 1);
    EXPECT_EQ(position("OH"), position("O") + 1);
    EXPECT_EQ(position("Os"), position("OH") + 1);
}

} // namespace
