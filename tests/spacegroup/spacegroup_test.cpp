/*
 * Tests the spacegroup value type and the free functions around it. A CSpacegroup is either a row
 * of the table, with an origin choice and a preferred symbol form, or is built from a list of
 * symmetry operators, in which case its row is -1 and its number 0. The table side covers symbols,
 * settings, origin shifts, iteration and the limits a group puts on a cell. The operator side
 * covers how repeats and centred copies are removed, which RemoveCentredDuplicates is also called
 * directly to show. Rows are mostly addressed as the first row of a number plus an offset.
 */
#include "spacegroup/spacegroup.h"

#include "core/app_messages.h"
#include "platform/messages/message_queue.h"
#include "spacegroup/spacegroup_table.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <cmath>
#include <vector>

namespace {

// Builds operators from texts such as "-x,y+1/2,z", cut at the commas into one part per axis. Each
// text needs both commas, as three parts are indexed without a check, and must be a valid
// operator, as value() is taken without a test.
std::vector<CSymOp> Ops(std::initializer_list<const char*> triplets)
{
    std::vector<CSymOp> ops;
    for (const char* t : triplets) {
        const QStringList parts = QString::fromLatin1(t).split(QLatin1Char(','));
        ops.push_back(CSymOp::FromXYZ(parts[0], parts[1], parts[2]).value());
    }
    return ops;
}

// Returns the operator codes in the order the group lists them, so a comparison with an expected
// vector checks order as well as content.
std::vector<int32_t> Codes(CSpacegroup& group)
{
    std::vector<CSymOp> ops;
    group.GetOperators(ops);
    std::vector<int32_t> codes;
    for (const CSymOp& op : ops) {
        codes.push_back(op.GetCode());
    }
    return codes;
}

// Relies on the constructor from a number choosing that number's first row. A number outside 1 to
// 230 gives row 0 rather than an error, so a mistyped number in a case would silently test P 1.
int FirstRowOf(int number)
{
    return CSpacegroup(number).GetRow();
}

TEST(Spacegroup, DefaultIsP1)
{
    CSpacegroup group;
    EXPECT_TRUE(group.IsFromTable());
    EXPECT_EQ(group.GetNumber(), 1);
    EXPECT_EQ(group.GetGEPCount(), 1);
    EXPECT_TRUE(group.IsP1());
    EXPECT_EQ(group.GetSymbol(kSymbolPreferred), QStringLiteral("P 1"));
    EXPECT_EQ(group.GetCrystalSystem(), kTriclinic);
    EXPECT_EQ(group.GetLatticeLetter(), u'P');
    EXPECT_FALSE(group.IsAlternativeSetting());
    EXPECT_EQ(Codes(group), std::vector<int32_t>{CSymOp::kIdentityCode});
}

TEST(Spacegroup, ConstructorsClampAndReconcile)
{
    const CSpacegroup fourteen(14);
    EXPECT_EQ(fourteen.GetRow(), 80);
    // A group made from a number prefers the number form, so its preferred symbol is "14" and not
    // "P 21/c".
    EXPECT_EQ(fourteen.GetSymbol(kSymbolPreferred), QStringLiteral("14"));
    EXPECT_EQ(fourteen.GetLatticeLetter(), u'P');
    // Both numbers miss the range 1 to 230 by one and fall back to row 0. The number form is kept,
    // hence "1" below instead of "P 1".
    for (const int number : {0, 231}) {
        const CSpacegroup missing(number);
        EXPECT_EQ(missing.GetRow(), 0);
        EXPECT_EQ(missing.GetSymbol(kSymbolPreferred), QStringLiteral("1"));
    }
    EXPECT_EQ(CSpacegroup(529, 0, 0).GetRow(), 0);
    EXPECT_EQ(CSpacegroup(-1, 0, 0).GetRow(), 0);
    // Row 5 has no origin choices, so the requested 2 becomes 0 while the row is kept.
    const CSpacegroup noOrigins(5, 2, 0);
    EXPECT_EQ(noOrigins.GetRow(), 5);
    EXPECT_EQ(noOrigins.GetOriginChoice(false), 0);
    // A row of origin choice 2 keeps 2, and 1 becomes the row's own 2.
    const int nnn2 = FirstRowOf(48) + 1;
    EXPECT_EQ(CSpacegroup(nnn2, 2, 0).GetOriginChoice(false), 2);
    EXPECT_EQ(CSpacegroup(nnn2, 1, 0).GetOriginChoice(false), 2);
    EXPECT_EQ(CSpacegroup(nnn2, 1, 0).GetOriginChoice(true), 2);
    // A choice of 0 is not replaced by the row's own 2 when read with false, so a caller can tell
    // that none was given.
    EXPECT_EQ(CSpacegroup(nnn2, 0, 0).GetOriginChoice(false), 0);
}

// The exact flag asks for the row's own text only. Without it, a missing text is taken from the
// number's first row: the P 21/n row, 81, has no Schoenflies symbol of its own and shows "C2h(5)"
// from row 80, but gives an empty string when exact is set. An unknown form such as 9 also gives
// an empty string.
TEST(Spacegroup, SymbolsInEveryForm)
{
    struct Case {
        int row;
        int form;
        bool exact;
        const char* symbol;
    };
    const int p21n = FirstRowOf(14) + 1;
    const int p1121a = FirstRowOf(14) + 3;
    const Case cases[] = {
        {80, kSymbolFull, false, "P 1 21/c 1"},
        {80, kSymbolShort, false, "P 21/c"},
        {80, kSymbolSchoenflies, false, "C2h(5)"},
        {80, kSymbolNumber, false, "14"},
        {80, 9, false, ""},
        {p21n, kSymbolPreferred, false, "P 21/n"},
        {p21n, kSymbolSchoenflies, false, "C2h(5)"},
        {p21n, kSymbolSchoenflies, true, ""},
        // A row without a short symbol shows its full symbol, or the short symbol of its number's first row.
        {p1121a, kSymbolPreferred, false, "P 1 1 21/a"},
        {p1121a, kSymbolShort, false, "P 21/c"},
        {p1121a, kSymbolShort, true, ""},
        // The row before a row without a short symbol prefers its full symbol.
        {p1121a - 1, kSymbolPreferred, false, "P 1 21/a 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSpacegroup(c.row, 0, 0).GetSymbol(c.form, c.exact), QLatin1String(c.symbol))
            << c.row << " form " << c.form;
    }
    // A stored form is the preferred one.
    EXPECT_EQ(CSpacegroup(p21n, 0, kSymbolFull).GetSymbol(kSymbolPreferred), QStringLiteral("P 1 21/n 1"));
}

TEST(Spacegroup, SettingAndOriginTexts)
{
    EXPECT_EQ(CSpacegroup(80, 0, 0).GetSettingText(), QStringLiteral("Unique axis b; cell choice 1"));
    EXPECT_EQ(CSpacegroup(FirstRowOf(146) + 1, 0, 0).GetSettingText(), QStringLiteral("RHOMBOHEDRAL AXES"));
    EXPECT_EQ(CSpacegroup(FirstRowOf(62) + 3, 0, 0).GetSettingText(), QStringLiteral("Cell choice [b c a]"));
    EXPECT_EQ(CSpacegroup(0, 0, 0).GetSettingText(), QString());
    EXPECT_EQ(CSpacegroup(FirstRowOf(227), 0, 0).GetOriginText(), QStringLiteral("-4 3 m"));
    EXPECT_EQ(CSpacegroup(FirstRowOf(227) + 1, 0, 0).GetOriginText(), QStringLiteral("centre (-3m)"));
}

TEST(Spacegroup, UniqueAxisOfMonoclinicRows)
{
    struct Case {
        int row;
        bool found;
        char16_t axis;
    };
    const Case cases[] = {
        {80, true, u'b'},
        {FirstRowOf(14) + 5, true, u'c'}, // P 1 1 21/b
        {FirstRowOf(14) + 6, true, u'a'}, // P 21/b 1 1
        {FirstRowOf(62), false, u'b'},
        {0, false, u'b'},
    };
    for (const Case& c : cases) {
        // Preset to a letter no case expects: rows without a unique axis return false, yet still
        // set the axis to b.
        char16_t axis = u'x';
        EXPECT_EQ(CSpacegroup(c.row, 0, 0).GetUniqueAxis(axis), c.found) << c.row;
        EXPECT_EQ(axis, c.axis) << c.row;
    }
}

TEST(Spacegroup, OperatorsOfATableRow)
{
    CSpacegroup group(80, 0, 0);
    EXPECT_EQ(Codes(group), (std::vector<int32_t>{0x000204, 0x014245, 0x010305, 0x004344}));
    CSpacegroup fm3m(225);
    std::vector<CSymOp> ops;
    fm3m.GetOperators(ops);
    // The general position of F m -3 m has 192 points. The list leaves out the copies made by the
    // four F centring vectors, so 192 / 4 = 48 operators remain, and GetGEPCount counts the same
    // way.
    EXPECT_EQ(ops.size(), 48u);
    EXPECT_EQ(fm3m.GetGEPCount(), 48);
    EXPECT_FALSE(fm3m.IsP1());
}

TEST(Spacegroup, MoveNextVisitsEveryRowThenStopsAtP1)
{
    CSpacegroup group;
    int visited = 0;
    // The first call moves from row 0 to row 1, so the count after each step equals the row and
    // ends at the last row without counting row 0. The call that finds no further row returns
    // false and puts the group back to P 1, from where a new walk could start.
    while (group.MoveNext()) {
        ++visited;
        EXPECT_EQ(group.GetRow(), visited);
        EXPECT_EQ(group.GetSymbolForm(), kSymbolPreferred);
    }
    EXPECT_EQ(visited, kLastSpacegroupRow);
    EXPECT_TRUE(group == CSpacegroup());
}

TEST(Spacegroup, OriginShiftOnTheStandardAxesExceptForTheAAndBLattices)
{
    struct Case {
        int number;
        int offset; // rows after the number's first row
        bool found;
        Vector3 shift;
    };
    const Case cases[] = {
        {48, 0, true, {0.25f, 0.25f, 0.25f}},
        {48, 1, true, {0.25f, 0.25f, 0.25f}},
        {14, 0, false, {0, 0, 0}},
        {17, 1, false, {0, 0, 0}}, // origin choices of number 17 mark axis pairs, not a shift
        {50, 2, true, {0.25f, 0.25f, 0.0f}}, // P c n a: the standard vector, not its image on the setting's axes
        {50, 4, true, {0.25f, 0.25f, 0.0f}}, // P n c b
        {59, 4, true, {0.25f, 0.25f, 0.0f}}, // P n m m
        {68, 0, true, {0.0f, 0.25f, 0.25f}}, // C c c a
        {68, 2, true, {0.0f, 0.25f, 0.25f}}, // C c c b
        {68, 4, false, {0, 0, 0}}, // B b a b
        {68, 5, false, {0, 0, 0}},
        {68, 8, false, {0, 0, 0}}, // A c a a
        {68, 9, false, {0, 0, 0}},
        {227, 1, true, {-0.125f, -0.125f, -0.125f}},
    };
    for (const Case& c : cases) {
        // Preset to 9 so that the zero vector expected of rows without a shift must have been
        // written by the call.
        Vector3 shift(9, 9, 9);
        const CSpacegroup group(FirstRowOf(c.number) + c.offset, 0, 0);
        EXPECT_EQ(group.GetOriginShift(&shift), c.found) << c.number << " +" << c.offset;
        // Exact comparison is sound here because quarters and eighths have exact binary float
        // values.
        EXPECT_EQ(shift, c.shift) << c.number << " +" << c.offset;
    }
    // The vector is optional: a null pointer just asks whether the group has a shift.
    EXPECT_TRUE(CSpacegroup(48).GetOriginShift(nullptr));
}

TEST(Spacegroup, GroupBuiltFromOperators)
{
    CSpacegroup empty;
    // An empty list with letter 0 becomes a P lattice with the identity added, so the group has
    // one operator and counts as P 1.
    empty.InitFromOperators({}, 0);
    EXPECT_FALSE(empty.IsFromTable());
    EXPECT_EQ(empty.GetRow(), -1);
    EXPECT_EQ(empty.GetLatticeLetter(), u'P');
    EXPECT_EQ(Codes(empty), std::vector<int32_t>{CSymOp::kIdentityCode});
    EXPECT_EQ(empty.GetSymbol(kSymbolFull), QStringLiteral("(Using P lattice with 1 GEPs)"));
    EXPECT_EQ(empty.GetNumber(), 0);
    EXPECT_EQ(empty.GetCrystalSystem(), kCrystalSystemNone);
    EXPECT_EQ(empty.GetOriginText(), QString());
    EXPECT_TRUE(empty.IsP1());

    CSpacegroup c;
    c.InitFromOperators(Ops({"x,y,z", "x+1/2,y+1/2,z"}), u'C');
    EXPECT_EQ(Codes(c), std::vector<int32_t>{CSymOp::kIdentityCode});
    // The second operator was the identity moved by the C centring vector and has been dropped.
    // One identity alone does not make P 1, because the lattice must be primitive too.
    EXPECT_FALSE(c.IsP1());

    // Centred copies go, the rest is sorted by code; an operator whose translation is a centring vector loses it.
    CSpacegroup i;
    // The four operators are two pairs that differ by (1/2, 1/2, 1/2), so two remain. The identity
    // comes out first although it was given second, which shows the sorting.
    i.InitFromOperators(Ops({"-x,-y,-z", "x,y,z", "x+1/2,y+1/2,z+1/2", "1/2-x,1/2-y,1/2-z"}), u'I');
    EXPECT_EQ(Codes(i), (std::vector<int32_t>{0x000204, 0x010305}));
    CSpacegroup shifted;
    // Neither operator has an uncentred partner in this list, yet each loses its (1/2, 1/2, 1/2),
    // so the codes equal those of the group above.
    shifted.InitFromOperators(Ops({"1/2-x,1/2-y,1/2-z", "1/2+x,1/2+y,1/2+z"}), u'I');
    EXPECT_EQ(Codes(shifted), (std::vector<int32_t>{0x000204, 0x010305}));
    EXPECT_EQ(shifted.GetSymbol(kSymbolShort), QStringLiteral("(Using I lattice with 2 GEPs)"));
}

TEST(Spacegroup, CentredDuplicatesJustBelowAWholeTranslation)
{
    // 1/3 - (5/6 + 1/2) is -1 in exact arithmetic but lands a hair off it in float: the two operators still
    // differ by the I centring vector.
    const volatile float kept = 5.0f / 6.0f;
    const volatile float candidate = 1.0f / 3.0f;
    // Guards the premise of the test: if the float result were exactly -1, the removal below would
    // pass without meeting the rounding. The volatile operands are read at run time.
    ASSERT_NE(candidate - (kept + 0.5f), -1.0f);
    std::vector<CSymOp> ops = Ops({"x+5/6,y,z", "x+1/3,y+1/2,z+1/2", "x+1/3,y,z"});
    RemoveCentredDuplicates(u'I', ops);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].GetComponent(0), QStringLiteral("5/6+x"));
    EXPECT_EQ(ops[1].GetComponent(0), QStringLiteral("1/3+x"));
}

TEST(Spacegroup, OperatorsThatDifferOnlyInEighthsAreBothKept)
{
    CSpacegroup group;
    // The last two operators differ by 3/8 - 1/8 = 1/4 along z. A P lattice has no centring vector
    // besides zero, so neither is a copy of the other.
    group.InitFromOperators(Ops({"x,y,z", "-x,-y,z+1/8", "-x,-y,z+3/8"}), u'P');
    std::vector<CSymOp> ops;
    group.GetOperators(ops);
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_FLOAT_EQ(ops[1].GetMatrix().translation.z, 0.125f);
    EXPECT_FLOAT_EQ(ops[2].GetMatrix().translation.z, 0.375f);
    // A true repeat still goes.
    group.InitFromOperators(Ops({"x,y,z", "-x,-y,z+1/8", "-x,-y,z+1/8"}), u'P');
    // The vector still holds the three operators read earlier, so a size of 2 also shows that
    // GetOperators replaces its contents instead of appending.
    group.GetOperators(ops);
    EXPECT_EQ(ops.size(), 2u);
}

TEST(Spacegroup, ExcessOperatorsAreAllKept)
{
    // 49 distinct operators for an I lattice: the translations in steps of 1/6 along x (none a centring copy).
    std::vector<CSymOp> ops;
    const char* const rotations[] = {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "-x,-y,-z", "x,y,-z", "x,-y,z"};
    const char* const shifts[] = {"", "+1/6", "+1/3", "+2/3", "+5/6", "+1/4", "+3/4"};
    for (const char* r : rotations) {
        for (const char* s : shifts) {
            const QStringList parts = QString::fromLatin1(r).split(QLatin1Char(','));
            ops.push_back(CSymOp::FromXYZ(parts[0] + QLatin1String(s), parts[1], parts[2]).value());
        }
    }
    ASSERT_EQ(ops.size(), 49u);

    // With no main frame the warning is posted to this thread's own queue.
    std::vector<std::pair<WPARAM, QString>> warnings;
    // The message carries a pointer to the text. Copying the QString inside the handler keeps the
    // later check independent of how long the sender's string lives.
    SetThreadMessageHandler([&](uint32_t message, WPARAM wParam, LPARAM lParam) {
        if (message == QNMsgLogStringColorAsync) {
            warnings.emplace_back(wParam, *reinterpret_cast<const QString*>(lParam));
        }
    });
    RemoveCentredDuplicates(u'I', ops);
    // The warning is posted, not delivered directly, so the handler does not see it until the
    // events are processed.
    QCoreApplication::processEvents();
    // The handler captures the local warnings vector by reference and must be removed before that
    // vector goes out of scope.
    SetThreadMessageHandler(nullptr);
    EXPECT_EQ(ops.size(), 49u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].first, WPARAM(0xFFFF0000u));
    EXPECT_EQ(warnings[0].second, QStringLiteral("Warning: Excess symmetry operators detected."));
}

TEST(Spacegroup, HelpersOfCellsAndLattices)
{
    // The results fit angles rounded to whole degrees and then compared. 59.6, 60.4 and 60.0 all
    // round to 60 and pass, while 60.5 rounds to 61 and fails against 60.4, although the two are
    // only 0.1 apart.
    EXPECT_TRUE(IsRhombohedralCell(59.6f, 60.4f, 60.0f));
    EXPECT_FALSE(IsRhombohedralCell(60.5f, 60.4f, 60.4f));
    EXPECT_FALSE(IsRhombohedralCell(90, 90, 120));
    EXPECT_TRUE(IsRhombohedralCell(0, 0, 0));
    // Halves round away from zero: -0.5, -1.4 and -1.0 all become -1.
    EXPECT_TRUE(IsRhombohedralCell(-0.5f, -1.4f, -1.0f));
    // NaN compares unequal even to itself, so three NaN angles are not a match. The equal huge
    // values on the next line are, although they are far beyond the range of an int.
    EXPECT_FALSE(IsRhombohedralCell(std::nanf(""), std::nanf(""), std::nanf("")));
    EXPECT_TRUE(IsRhombohedralCell(3e38f, 3e38f, 3e38f));

    struct Case {
        char16_t letter;
        int count;
        Vector3 last;
    };
    const Case cases[] = {
        {u'P', 1, {0, 0, 0}},
        {u'Q', 1, {0, 0, 0}},
        {u'A', 2, {0, 0.5f, 0.5f}},
        {u'B', 2, {0.5f, 0, 0.5f}},
        {u'C', 2, {0.5f, 0.5f, 0}},
        {u'I', 2, {0.5f, 0.5f, 0.5f}},
        {u'F', 4, {0.5f, 0.5f, 0}},
        {u'R', 3, {1.0f / 3, 2.0f / 3, 2.0f / 3}},
    };
    for (const Case& c : cases) {
        int count = 0;
        // The array needs room for four vectors even when the letter has fewer, because the
        // entries past the count are cleared. The 9s prove it: for P, entries 1 to 3 must come
        // back as zero. An unknown letter such as Q is treated as P.
        Vector3 vectors[4] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
        GetCentringVectors(c.letter, count, vectors);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(vectors[0], Vector3());
        EXPECT_EQ(vectors[count - 1], c.last);
        for (int i = count; i < 4; ++i) {
            EXPECT_EQ(vectors[i], Vector3());
        }
    }

    std::vector<CSymOp> withIdentity = Ops({"-x,-y,-z", "x,y,z"});
    EnsureIdentityOp(withIdentity);
    EXPECT_EQ(withIdentity.size(), 2u);
    // The operator x+1/2,y,z has the identity's rotation but a translation, so it does not count
    // as the identity. The missing one is appended at the end, leaving the existing order alone.
    std::vector<CSymOp> without = Ops({"-x,-y,-z", "x+1/2,y,z"});
    EnsureIdentityOp(without);
    ASSERT_EQ(without.size(), 3u);
    EXPECT_EQ(without.back().GetCode(), CSymOp::kIdentityCode);
}

TEST(Spacegroup, CrystalSystemOfEveryRow)
{
    struct Case {
        int number;
        int offset;
        int system;
    };
    // Numbers 2, 15, 74, 142, 194 and 230 are the last of their systems, where a range limit that
    // is off by one would show. Number 146 gives system 5 on its first row and 6 on the next,
    // which has rhombohedral axes, so the row decides and not the number alone.
    const Case cases[] = {{2, 0, 1}, {15, 0, 2}, {74, 0, 3}, {142, 0, 4}, {146, 0, 5}, {146, 1, 6}, {167, 1, 6},
        {150, 0, 5}, {194, 0, 7}, {230, 0, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(CrystalSystemFromIndex(FirstRowOf(c.number) + c.offset), c.system) << c.number;
    }
}

TEST(Spacegroup, ConstrainCellByCrystalSystem)
{
    struct Cell {
        float a, b, c, alpha, beta, gamma;
    };
    // The six free flags stand for a, b, c, alpha, beta and gamma in that order. True marks a
    // parameter the user may still choose; false marks one that the symmetry fixes or ties to
    // another.
    struct Case {
        int row;
        const char* symbol;
        Cell in;
        Cell out;
        bool free[6];
    };
    // All six values differ, so a result shows where it came from: F m -3 m turns 4, 5, 6 into 4,
    // 4, 4, which means that a is the length copied to the others. The monoclinic cases keep 80
    // for beta or 100 for gamma, depending on the unique axis.
    const Cell general = {4, 5, 6, 70, 80, 100};
    const Case cases[] = {
        {FirstRowOf(225), "F m -3 m", general, {4, 4, 4, 90, 90, 90}, {true, false, false, false, false, false}},
        {FirstRowOf(1), "P 1", general, general, {true, true, true, true, true, true}},
        {80, "P 21/c", general, {4, 5, 6, 90, 80, 90}, {true, true, true, false, true, false}},
        {FirstRowOf(14) + 3, "P 1 1 21/a", general, {4, 5, 6, 90, 90, 100}, {true, true, true, false, false, true}},
        {FirstRowOf(62), "P n m a", general, {4, 5, 6, 90, 90, 90}, {true, true, true, false, false, false}},
        {FirstRowOf(136), "P 42/m n m", general, {4, 4, 6, 90, 90, 90}, {true, false, true, false, false, false}},
        {FirstRowOf(194), "P 63/m m c", general, {4, 4, 6, 90, 90, 120}, {true, false, true, false, false, false}},
        {FirstRowOf(166) + 1, "R -3 m", {4, 5, 6, 70, 70, 70}, {4, 4, 4, 70, 70, 70},
            {true, false, false, true, false, false}},
        {FirstRowOf(166), "R -3 m", general, {4, 4, 6, 90, 90, 120}, {true, false, true, false, false, false}},
        {0, "not a group", general, general, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        Cell cell = c.in;
        bool free[6] = {};
        // The cell is passed by reference and changed in place, so each case works on a copy of
        // its input. For "not a group" the values stay as they were and every parameter is free.
        CSpacegroup(c.row, 0, 0)
            .ConstrainCell(QLatin1String(c.symbol), cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma, free);
        const float got[6] = {cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma};
        const float want[6] = {c.out.a, c.out.b, c.out.c, c.out.alpha, c.out.beta, c.out.gamma};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(got[i], want[i]) << c.symbol << " parameter " << i;
            EXPECT_EQ(free[i], c.free[i]) << c.symbol << " parameter " << i;
        }
    }
}

} // namespace
