// The space-group table proved row by row: its own rules (identity first, distinct rotations, the packed
// vocabulary, closure with the centring vectors), the rows whose operators are fixed in full, the origin shifts
// between origin choices, and agreement with an independent crystallographic library for every row.
#include "spacegroup/spacegroup.h"
#include "spacegroup/spacegroup_table.h"
#include "spacegroup/sym_op.h"

#include <gemmi/symmetry.hpp>

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

// An operator in exact integers: rotation, and translation in 24ths reduced into [0, 24).
struct ExactOp {
    // Row by row: the entry for row r and column c is at 3 * r + c.
    std::array<int, 9> rotation{};
    std::array<int, 3> translation{};
    // The member-wise order has no geometric meaning; std::set needs it, and two operators count
    // as one only when all twelve integers agree.
    auto operator<=>(const ExactOp&) const = default;
};

// 24 is a common multiple of the denominators 2, 3, 4, 6 and 8, so these fractions become whole
// numbers: 1/8 is 3, 1/6 is 4, 5/6 is 20. Sums and comparisons then need no tolerance.
constexpr int kDen = 24;

int Wrap(int t)
{
    // The remainder in C++ takes the sign of the dividend, so one % is not enough: -6 % 24 is -6,
    // and adding 24 before the second % gives 18.
    return ((t % kDen) + kDen) % kDen;
}

int To24(float fraction)
{
    // Rounding, not truncation, because a float such as 5/6 times 24 may land just below 20 and
    // would otherwise become 19.
    return Wrap(int(std::lround(fraction * kDen)));
}

ExactOp FromSymOp(const CSymOp& op)
{
    const SymOpMatrix m = op.GetMatrix();
    ExactOp e;
    for (int i = 0; i < 9; ++i) {
        // The entries are whole numbers held as floats, so the cast loses nothing.
        e.rotation[i] = int(m.rotation.m[i]);
    }
    for (int i = 0; i < 3; ++i) {
        e.translation[i] = To24(m.translation[i]);
    }
    return e;
}

// Composes two operators, b applied first: the rotation is Wa Wb and the translation is wa + Wa
// wb. For -x,1/2+y,-z applied twice, the y translation is 12 + 12 = 24, which wraps to 0, so the
// product is the identity.
ExactOp Multiply(const ExactOp& a, const ExactOp& b)
{
    ExactOp out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            int sum = 0;
            for (int k = 0; k < 3; ++k) {
                sum += a.rotation[3 * r + k] * b.rotation[3 * k + c];
            }
            out.rotation[3 * r + c] = sum;
        }
        int t = a.translation[r];
        for (int k = 0; k < 3; ++k) {
            t += a.rotation[3 * r + k] * b.translation[k];
        }
        out.translation[r] = Wrap(t);
    }
    return out;
}

ExactOp Translated(ExactOp op, const std::array<int, 3>& t)
{
    // Works on the by-value copy, so the caller's operator stays as it was.
    for (int i = 0; i < 3; ++i) {
        op.translation[i] = Wrap(op.translation[i] + t[i]);
    }
    return op;
}

// Centring translations of the row's cell in 24ths. The list must include the zero vector, because
// AllPositions keeps an operator unshifted only through it.
std::vector<std::array<int, 3>> Centring(int row)
{
    const SpacegroupRec& rec = SpacegroupRow(row);
    // The first letter of the full symbol selects the centring. Rows with setting code 111 are on
    // rhombohedral axes, whose cell is primitive although the symbol starts with R, so they are
    // looked up as P.
    const char16_t letter = rec.settingCode == 111 ? u'P' : char16_t(rec.fullSymbol[0]);
    int count = 0;
    // Four is enough for the largest case, the face-centred cell.
    Vector3 vectors[4];
    GetCentringVectors(letter, count, vectors);
    std::vector<std::array<int, 3>> out;
    for (int i = 0; i < count; ++i) {
        out.push_back({To24(vectors[i].x), To24(vectors[i].y), To24(vectors[i].z)});
    }
    return out;
}

std::vector<ExactOp> RowOps(int row)
{
    std::vector<ExactOp> ops;
    const SpacegroupRec& rec = SpacegroupRow(row);
    // Only the first operatorCount entries are operators. The slots after them hold 0, which would
    // decode as x,x,x and not as something recognisably empty.
    for (int i = 0; i < rec.operatorCount; ++i) {
        ops.push_back(FromSymOp(CSymOp(rec.operators[i])));
    }
    return ops;
}

// Every general position of the conventional cell: the row's operators with each centring vector added.
std::set<ExactOp> AllPositions(int row)
{
    // The set merges equal operators, so its size falls below operators times centring vectors
    // when two of them coincide; the table rules test for that.
    std::set<ExactOp> all;
    for (const ExactOp& op : RowOps(row)) {
        for (const auto& c : Centring(row)) {
            all.insert(Translated(op, c));
        }
    }
    return all;
}

// The library's operators in the same form as AllPositions, with its centring already applied by
// all_ops_sorted, so the two sets can be compared directly.
std::set<ExactOp> LibraryPositions(const gemmi::SpaceGroup& sg)
{
    std::set<ExactOp> all;
    for (const gemmi::Op& op : sg.operations().all_ops_sorted()) {
        ExactOp e;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                // The library scales rotation entries by DEN as well as translations; dividing
                // brings them back to -1, 0 and 1.
                e.rotation[3 * r + c] = op.rot[r][c] / gemmi::Op::DEN;
            }
            // Multiplying before dividing keeps the integer division from cutting a fraction to 0.
            e.translation[r] = Wrap(op.tran[r] * kDen / gemmi::Op::DEN);
        }
        all.insert(e);
    }
    return all;
}

// Passed to SCOPED_TRACE, so that a failure inside a loop over the table says which row it belongs
// to.
std::string Describe(int row)
{
    const SpacegroupRec& rec = SpacegroupRow(row);
    return "row " + std::to_string(row) + " (" + std::to_string(rec.number) + " " + rec.fullSymbol + ", setting "
        + std::to_string(rec.settingCode) + ", origin " + std::to_string(rec.originChoice) + ")";
}

// Needs no outside reference: it checks each row's numbering, packing and group structure. A fault
// shared by a whole consistent group would pass here, which is why the later tests compare with
// the library and with written-out operators.
TEST(SpacegroupTable, EveryRowKeepsTheRulesOfTheTable)
{
    int previousNumber = 1;
    for (int row = 0; row < kSpacegroupRowCount; ++row) {
        SCOPED_TRACE(Describe(row));
        const SpacegroupRec& rec = SpacegroupRow(row);
        EXPECT_GE(rec.number, previousNumber);
        EXPECT_LE(rec.number, 230);
        previousNumber = rec.number;

        ASSERT_GE(rec.operatorCount, 1);
        ASSERT_LE(rec.operatorCount, 48);
        EXPECT_EQ(rec.operators[0], CSymOp::kIdentityCode);
        // The unused slots are held at 0 so that an operator beyond the count does not go
        // unnoticed.
        for (int i = rec.operatorCount; i < 48; ++i) {
            EXPECT_EQ(rec.operators[i], 0);
        }
        std::set<std::array<int, 9>> rotations;
        for (int i = 0; i < rec.operatorCount; ++i) {
            // Each nibble within the vocabulary of eight translations and eight axis terms.
            EXPECT_EQ(rec.operators[i] & ~0x777777, 0) << std::hex << rec.operators[i];
            // The mask above is needed besides this check, because decoding reads a nibble above 7
            // as 7.
            EXPECT_TRUE(CSymOp(rec.operators[i]).IsCodeExact());
        }
        for (const ExactOp& op : RowOps(row)) {
            // Two operators with the same rotation would differ by a pure translation, and that
            // belongs to the centring vectors, not to the row.
            EXPECT_TRUE(rotations.insert(op.rotation).second) << "repeated rotation part";
        }
        // The orders that crystallographic point groups can have. With distinct rotations, the
        // operator count is the order of the row's point group.
        const std::vector<int> orders = {1, 2, 3, 4, 6, 8, 12, 16, 24, 48};
        EXPECT_NE(std::find(orders.begin(), orders.end(), rec.operatorCount), orders.end());

        // Closed under composition modulo the lattice and the centring translations.
        const std::set<ExactOp> all = AllPositions(row);
        // A face-centred row with 48 operators must give 48 * 4 = 192 different positions.
        EXPECT_EQ(all.size(), size_t(rec.operatorCount) * Centring(row).size());
        // Trying all pairs is enough for a group: in a finite set of invertible operators, closure
        // also brings the identity and the inverses. With 192 positions this is 36864 products,
        // and the first one missing ends the whole test.
        for (const ExactOp& a : all) {
            for (const ExactOp& b : all) {
                ASSERT_TRUE(all.count(Multiply(a, b))) << "not closed";
            }
        }
    }
}

// Rewrites a set of operators for an origin moved by s, given in 24ths. Rotations stay as they
// are, and so do pure translations, since for them s - W s is 0. An inversion -x with s = 6 along
// x gets 0 + 6 + 6 = 12 and becomes 1/2-x.
std::set<ExactOp> MovedOrigin(const std::set<ExactOp>& ops, const std::array<int, 3>& s)
{
    std::set<ExactOp> out;
    for (ExactOp op : ops) {
        // A point at x lies at x + s afterwards: W x' + (w + s - W s).
        for (int r = 0; r < 3; ++r) {
            int ws = 0;
            for (int k = 0; k < 3; ++k) {
                ws += op.rotation[3 * r + k] * s[k];
            }
            op.translation[r] = Wrap(op.translation[r] + s[r] - ws);
        }
        out.insert(op);
    }
    return out;
}

// The library's setting whose positions equal the row's, or null; of settings with equal positions (the first
// origin of number 68 has two names), the one named like the row.
const gemmi::SpaceGroup* LibrarySetting(int row)
{
    const SpacegroupRec& rec = SpacegroupRow(row);
    const std::set<ExactOp> ours = AllPositions(row);
    const gemmi::SpaceGroup* found = nullptr;
    for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main) {
        // The number is compared first, which spares building the library's positions for settings
        // of other groups.
        if (sg.number == rec.number && LibraryPositions(sg) == ours) {
            const std::string hm = sg.hm;
            if (hm == rec.fullSymbol || hm == rec.shortSymbol) {
                // The address points into the library's static table, so it stays valid after the
                // loop.
                return &sg;
            }
            // Keeps the first setting that agrees only in its positions, in case no later one also
            // has the row's name.
            found = found ? found : &sg;
        }
    }
    return found;
}

// Matches by operators first and compares names afterwards, so a row with the right symbol but
// wrong operators fails, and so does one with the right operators under another symbol.
TEST(SpacegroupTable, EveryRowAgreesWithAnIndependentLibrary)
{
    for (int row = 0; row < kSpacegroupRowCount; ++row) {
        SCOPED_TRACE(Describe(row));
        const SpacegroupRec& rec = SpacegroupRow(row);
        if (rec.number == 17 || rec.number == 20) {
            continue; // their six origins are checked below
        }
        const gemmi::SpaceGroup* match = LibrarySetting(row);
        if (match == nullptr) {
            ADD_FAILURE() << "no setting of the library has these operators";
            // Moves on to the next row, so one run reports each row without a match.
            continue;
        }
        const std::string hm = match->hm;
        if (row == 55) {
            // Cell choice 3 on unique axis a carried over with its origin kept has the c glide through the
            // origin (the library's name for it); the b glide named by the row lies at x = 1/4.
            EXPECT_EQ(hm, "I c 1 1");
        } else {
            // This also fails for a setting that LibrarySetting returned on its positions alone.
            EXPECT_TRUE(hm == rec.fullSymbol || hm == rec.shortSymbol) << hm;
        }
        if (rec.settingCode == 111 || rec.settingCode == 112) {
            EXPECT_EQ(match->ext, rec.settingCode == 111 ? 'R' : 'H');
        } else if (match->ext == '1' || match->ext == '2') {
            // Subtracting '0' turns the library's origin character into a number, '2' into 2.
            // Settings without such a character say nothing about the origin choice and are not
            // compared.
            EXPECT_EQ(match->ext - '0', rec.originChoice);
        }
    }
}

// Numbers 17 and 20 list each axis setting twice, with the origin on different twofold axes: each row is the
// library's setting of its symbol with the origin moved, and its origin text names the axes through its origin.
TEST(SpacegroupTable, PairedOriginsOfNumbers17And20)
{
    for (int row = 0; row < kSpacegroupRowCount; ++row) {
        const SpacegroupRec& rec = SpacegroupRow(row);
        if (rec.number != 17 && rec.number != 20) {
            continue;
        }
        SCOPED_TRACE(Describe(row));
        const std::set<ExactOp> ours = AllPositions(row);
        bool found = false;
        for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main) {
            // The full symbol has to agree too, so that a row is not matched to a different axis
            // setting of the same number.
            if (sg.number != rec.number || std::string(sg.hm) != rec.fullSymbol) {
                continue;
            }
            const std::set<ExactOp> theirs = LibraryPositions(sg);
            // The index is read as three base-4 digits, each a step of 6/24 = 1/4 along one axis,
            // which covers all shifts by quarters of the cell. For i = 27 the digits are 3, 2 and
            // 1, so s is (18, 12, 6), or 3/4, 1/2, 1/4.
            for (int i = 0; i < 64 && !found; ++i) {
                const std::array<int, 3> s = {(i % 4) * 6, (i / 4 % 4) * 6, (i / 16) * 6};
                found = MovedOrigin(theirs, s) == ours;
            }
        }
        EXPECT_TRUE(found);

        // The origin text has one word per axis x, y, z; the word "1" says that no twofold axis in
        // that direction passes through the origin.
        const QStringList named = QString::fromLatin1(rec.originText).split(QLatin1Char(' '));
        ASSERT_EQ(named.size(), 3);
        for (int axis = 0; axis < 3; ++axis) {
            bool throughOrigin = false;
            for (const ExactOp& op : ours) {
                bool twofold = true;
                for (int k = 0; k < 3; ++k) {
                    // Index 4 * k runs down the diagonal (0, 4, 8). A twofold axis keeps its own
                    // coordinate and reverses the other two, so for axis z the diagonal is -1, -1,
                    // 1.
                    twofold = twofold && op.rotation[4 * k] == (k == axis ? 1 : -1);
                }
                // Only the translation across the axis moves it off the origin; a part along it
                // makes a screw axis, which still counts. In row 102, -x,-y,1/2+z passes through
                // the origin, while -x,y,1/2-z has 12 in z and lies at z = 1/4.
                const bool offAxisZero = op.translation[(axis + 1) % 3] == 0 && op.translation[(axis + 2) % 3] == 0;
                throughOrigin = throughOrigin || (twofold && offAxisZero);
            }
            EXPECT_EQ(throughOrigin, named[axis] != QLatin1String("1")) << "axis " << axis;
        }
    }
}

TEST(SpacegroupTable, SecondOriginIsTheFirstMovedByTheOriginShift)
{
    // Counts the rows really compared. Rows for which GetOriginShift returns false are skipped
    // without a failure, so without the total of 29 checked at the end, a lost shift would go
    // unseen.
    int pairs = 0;
    for (int row = 0; row < kSpacegroupRowCount; ++row) {
        const SpacegroupRec& rec = SpacegroupRow(row);
        Vector3 shift;
        if (rec.originChoice != 2 || !CSpacegroup(row, 0, 0).GetOriginShift(&shift)) {
            continue;
        }
        SCOPED_TRACE(Describe(row));
        // The first-origin row of the same setting comes just before.
        ASSERT_EQ(SpacegroupRow(row - 1).number, rec.number);
        ASSERT_EQ(SpacegroupRow(row - 1).settingCode, rec.settingCode);
        ASSERT_EQ(SpacegroupRow(row - 1).originChoice, 1);
        // Five settings move their origin by the shift as seen on their own axes; the shift itself stays on the
        // standard axes.
        struct SettingShift {
            int number;
            int settingCode;
            std::array<int, 3> shift; // 24ths
        };
        // Replaces the shift read from the table for these settings. The negative entry for number
        // 68 needs no reduction, because MovedOrigin wraps its result.
        const SettingShift ownAxes[] = {
            {50, 103, {6, 0, 6}},
            {50, 105, {0, 6, 6}},
            {59, 103, {6, 0, 6}},
            {59, 105, {0, 6, 6}},
            {68, 102, {6, 0, -6}},
        };
        // Rounded but not wrapped: rotations are whole numbers, so adding 24 to a component of s
        // changes the moved translation only by multiples of 24.
        std::array<int, 3> s
            = {int(std::lround(shift.x * kDen)), int(std::lround(shift.y * kDen)), int(std::lround(shift.z * kDen))};
        for (const SettingShift& o : ownAxes) {
            if (o.number == rec.number && o.settingCode == rec.settingCode)
                s = o.shift;
        }
        const std::set<ExactOp> second = AllPositions(row);
        EXPECT_EQ(MovedOrigin(AllPositions(row - 1), s), second);
        ++pairs;
    }
    // Every number with two origins has its shift, in every axis setting but the four A and B settings of 68.
    EXPECT_EQ(pairs, 24 + 4 + 5 - 4);
}

// One table row with its expected content. Operators are separated by semicolons and coordinates
// by commas, without a semicolon at the end, since that would add an empty operator to the split.
struct GivenRow {
    int row;
    const char* fullSymbol;
    const char* operators;
};

// Row indices are positions in the table, so adding or removing a row before them means
// renumbering here. Rows 456 and 457 are one group on hexagonal and on rhombohedral axes; rows 523
// and 524 differ in origin, with the inversion at 1/4-x,1/4-y,1/4-z in the first and -x,-y,-z in
// the second.
const GivenRow kGivenRows[] = {
    {0, "P 1", "x,y,z"},
    {6, "P -1", "x,y,z; -x,-y,-z"},
    {80, "P 1 21/c 1", "x,y,z; -x,1/2+y,1/2-z; -x,-y,-z; x,1/2-y,1/2+z"},
    {81, "P 1 21/n 1", "x,y,z; 1/2-x,1/2+y,1/2-z; -x,-y,-z; 1/2+x,1/2-y,1/2+z"},
    {82, "P 1 21/a 1", "x,y,z; 1/2-x,1/2+y,-z; -x,-y,-z; 1/2+x,1/2-y,z"},
    {83, "P 1 1 21/a", "x,y,z; 1/2-x,-y,1/2+z; -x,-y,-z; 1/2+x,y,1/2-z"},
    {84, "P 1 1 21/n", "x,y,z; 1/2-x,1/2-y,1/2+z; -x,-y,-z; 1/2+x,1/2+y,1/2-z"},
    {85, "P 1 1 21/b", "x,y,z; -x,1/2-y,1/2+z; -x,-y,-z; x,1/2+y,1/2-z"},
    {86, "P 21/b 1 1", "x,y,z; 1/2+x,1/2-y,-z; -x,-y,-z; 1/2-x,1/2+y,z"},
    {87, "P 21/n 1 1", "x,y,z; 1/2+x,1/2-y,1/2-z; -x,-y,-z; 1/2-x,1/2+y,1/2+z"},
    {88, "P 21/c 1 1", "x,y,z; 1/2+x,-y,1/2-z; -x,-y,-z; 1/2-x,y,1/2+z"},
    {89, "C 1 2/c 1", "x,y,z; -x,y,1/2-z; -x,-y,-z; x,-y,1/2+z"},
    {90, "B 1 1 2/b", "x,y,z; -x,1/2-y,z; -x,-y,-z; x,1/2+y,-z"},
    {91, "C 2/c 1 1", "x,y,z; -x,y,1/2+z; -x,-y,-z; x,-y,1/2-z"},
    {92, "A 1 2/n 1", "x,y,z; 1/2-x,y,1/2-z; -x,-y,-z; 1/2+x,-y,1/2+z"},
    {93, "I 1 2/a 1", "x,y,z; 1/2-x,y,-z; -x,-y,-z; 1/2+x,-y,z"},
    {94, "I 1 2/c 1", "x,y,z; -x,y,1/2-z; -x,-y,-z; x,-y,1/2+z"},
    {95, "A 1 1 2/a", "x,y,z; 1/2-x,-y,z; -x,-y,-z; 1/2+x,y,-z"},
    {96, "B 1 1 2/n", "x,y,z; 1/2-x,1/2-y,z; -x,-y,-z; 1/2+x,1/2+y,-z"},
    {97, "I 1 1 2/b", "x,y,z; -x,1/2-y,z; -x,-y,-z; x,1/2+y,-z"},
    {98, "B 2/b 1 1", "x,y,z; x,1/2-y,-z; -x,-y,-z; -x,1/2+y,z"},
    {99, "C 2/n 1 1", "x,y,z; x,1/2-y,1/2-z; -x,-y,-z; -x,1/2+y,1/2+z"},
    {100, "I 2/c 1 1", "x,y,z; x,-y,1/2-z; -x,-y,-z; -x,y,1/2+z"},
    {102, "P 2 2 21", "x,y,z; -x,-y,1/2+z; -x,y,1/2-z; x,-y,-z"},
    {103, "P 2 2 21", "x,y,z; -x,-y,1/2+z; x,-y,1/2-z; -x,y,-z"},
    {104, "P 2 21 2", "x,y,z; -x,1/2+y,-z; -x,1/2-y,z; x,-y,-z"},
    {105, "P 2 21 2", "x,y,z; -x,1/2+y,-z; x,1/2-y,-z; -x,-y,z"},
    {106, "P 21 2 2", "x,y,z; 1/2+x,-y,-z; 1/2-x,y,-z; -x,-y,z"},
    {107, "P 21 2 2", "x,y,z; 1/2+x,-y,-z; 1/2-x,-y,z; -x,y,-z"},
    {112, "C 2 2 21", "x,y,z; -x,-y,1/2+z; -x,y,1/2-z; x,-y,-z"},
    {113, "C 2 2 21", "x,y,z; -x,-y,1/2+z; x,-y,1/2-z; -x,y,-z"},
    {114, "B 2 21 2", "x,y,z; -x,1/2+y,-z; -x,1/2-y,z; x,-y,-z"},
    {115, "B 2 21 2", "x,y,z; -x,1/2+y,-z; x,1/2-y,-z; -x,-y,z"},
    {116, "A 21 2 2", "x,y,z; 1/2+x,-y,-z; 1/2-x,y,-z; -x,-y,z"},
    {117, "A 21 2 2", "x,y,z; 1/2+x,-y,-z; 1/2-x,-y,z; -x,y,-z"},
    {456, "R -3 2/m",
        "x,y,z; -y,x-y,z; -x+y,-x,z; y,x,-z; x-y,-y,-z; -x,-x+y,-z; -x,-y,-z; y,-x+y,-z; x-y,x,-z; "
        "-y,-x,z; -x+y,y,z; x,x-y,z"},
    {457, "R -3 2/m",
        "x,y,z; z,x,y; y,z,x; -y,-x,-z; -x,-z,-y; -z,-y,-x; -x,-y,-z; -z,-x,-y; -y,-z,-x; y,x,z; "
        "x,z,y; z,y,x"},
    {523, "F 41/d -3 2/m",
        "x,y,z; x,1/2-y,1/2-z; 1/2-x,y,1/2-z; 1/2-x,1/2-y,z; y,z,x; y,1/2-z,1/2-x; 1/2-y,z,1/2-x; "
        "1/2-y,1/2-z,x; z,x,y; z,1/2-x,1/2-y; 1/2-z,x,1/2-y; 1/2-z,1/2-x,y; 1/4-y,1/4-x,1/4-z; "
        "1/4-y,1/4+x,1/4+z; 1/4+y,1/4-x,1/4+z; 1/4+y,1/4+x,1/4-z; 1/4-x,1/4-z,1/4-y; "
        "1/4-x,1/4+z,1/4+y; 1/4+x,1/4-z,1/4+y; 1/4+x,1/4+z,1/4-y; 1/4-z,1/4-y,1/4-x; "
        "1/4-z,1/4+y,1/4+x; 1/4+z,1/4-y,1/4+x; 1/4+z,1/4+y,1/4-x; 1/4-x,1/4-y,1/4-z; "
        "1/4-x,1/4+y,1/4+z; 1/4+x,1/4-y,1/4+z; 1/4+x,1/4+y,1/4-z; 1/4-y,1/4-z,1/4-x; "
        "1/4-y,1/4+z,1/4+x; 1/4+y,1/4-z,1/4+x; 1/4+y,1/4+z,1/4-x; 1/4-z,1/4-x,1/4-y; "
        "1/4-z,1/4+x,1/4+y; 1/4+z,1/4-x,1/4+y; 1/4+z,1/4+x,1/4-y; y,x,z; y,1/2-x,1/2-z; "
        "1/2-y,x,1/2-z; 1/2-y,1/2-x,z; x,z,y; x,1/2-z,1/2-y; 1/2-x,z,1/2-y; 1/2-x,1/2-z,y; z,y,x; "
        "z,1/2-y,1/2-x; 1/2-z,y,1/2-x; 1/2-z,1/2-y,x"},
    {524, "F 41/d -3 2/m",
        "x,y,z; z,x,y; y,z,x; -x,1/4+y,1/4+z; -z,1/4+x,1/4+y; -y,1/4+z,1/4+x; 1/4+x,-y,1/4+z; "
        "1/4+z,-x,1/4+y; 1/4+y,-z,1/4+x; 1/4-x,3/4-y,1/2+z; 1/4-z,3/4-x,1/2+y; 1/4-y,3/4-z,1/2+x; "
        "y,x,z; x,z,y; z,y,x; 1/4+y,-x,1/4+z; 1/4+x,-z,1/4+y; 1/4+z,-y,1/4+x; -y,1/4+x,1/4+z; "
        "-x,1/4+z,1/4+y; -z,1/4+y,1/4+x; 3/4-y,1/4-x,1/2+z; 3/4-x,1/4-z,1/2+y; 3/4-z,1/4-y,1/2+x; "
        "-x,-y,-z; -z,-x,-y; -y,-z,-x; x,3/4-y,3/4-z; z,3/4-x,3/4-y; y,3/4-z,3/4-x; 3/4-x,y,3/4-z; "
        "3/4-z,x,3/4-y; 3/4-y,z,3/4-x; 3/4+x,1/4+y,1/2-z; 3/4+z,1/4+x,1/2-y; 3/4+y,1/4+z,1/2-x; "
        "-y,-x,-z; -x,-z,-y; -z,-y,-x; 3/4-y,x,3/4-z; 3/4-x,z,3/4-y; 3/4-z,y,3/4-x; y,3/4-x,3/4-z; "
        "x,3/4-z,3/4-y; z,3/4-y,3/4-x; 1/4+y,3/4+x,1/2-z; 1/4+x,3/4+z,1/2-y; 1/4+z,3/4+y,1/2-x"},
    {528, "I 41/a -3 2/d",
        "x,y,z; z,x,y; y,z,x; 1/2+x,y,1/2-z; 1/2+z,x,1/2-y; 1/2+y,z,1/2-x; 1/2-x,1/2+y,z; "
        "1/2-z,1/2+x,y; 1/2-y,1/2+z,x; -x,1/2+y,1/2-z; -z,1/2+x,1/2-y; -y,1/2+z,1/2-x; "
        "1/4+y,1/4+x,1/4+z; 1/4+x,1/4+z,1/4+y; 1/4+z,1/4+y,1/4+x; 1/4+y,3/4+x,3/4-z; "
        "1/4+x,3/4+z,3/4-y; 1/4+z,3/4+y,3/4-x; 3/4+y,3/4-x,1/4+z; 3/4+x,3/4-z,1/4+y; "
        "3/4+z,3/4-y,1/4+x; 3/4+y,1/4-x,3/4-z; 3/4+x,1/4-z,3/4-y; 3/4+z,1/4-y,3/4-x; -x,-y,-z; "
        "-z,-x,-y; -y,-z,-x; 1/2-x,-y,1/2+z; 1/2-z,-x,1/2+y; 1/2-y,-z,1/2+x; 1/2+x,1/2-y,-z; "
        "1/2+z,1/2-x,-y; 1/2+y,1/2-z,-x; x,1/2-y,1/2+z; z,1/2-x,1/2+y; y,1/2-z,1/2+x; "
        "3/4-y,3/4-x,3/4-z; 3/4-x,3/4-z,3/4-y; 3/4-z,3/4-y,3/4-x; 3/4-y,1/4-x,1/4+z; "
        "3/4-x,1/4-z,1/4+y; 3/4-z,1/4-y,1/4+x; 1/4-y,1/4+x,3/4-z; 1/4-x,1/4+z,3/4-y; "
        "1/4-z,1/4+y,3/4-x; 1/4-y,3/4+x,1/4+z; 1/4-x,3/4+z,1/4+y; 1/4-z,3/4+y,1/4+x"},
};

// Stricter than the comparison with the library, which uses sets: here the order of the operators
// within the row must agree as well.
TEST(SpacegroupTable, RowsFixedInFullAreReproducedExactly)
{
    for (const GivenRow& given : kGivenRows) {
        SCOPED_TRACE(given.fullSymbol);
        const SpacegroupRec& rec = SpacegroupRow(given.row);
        EXPECT_STREQ(rec.fullSymbol, given.fullSymbol);
        const QStringList triplets = QString::fromLatin1(given.operators).split(QLatin1Char(';'));
        // The counts must agree before the loop, which indexes the split text by the row's
        // operator count.
        ASSERT_EQ(int(triplets.size()), int(rec.operatorCount));
        for (int i = 0; i < rec.operatorCount; ++i) {
            // Goes through the same text reading as other input, then compares packed codes:
            // -x,1/2+y,1/2-z becomes 0x014245.
            const int32_t code = SymOpCodeFromText(CSymOp::NormaliseText(triplets[i]));
            EXPECT_EQ(rec.operators[i], code) << "operator " << i << ": " << triplets[i].toStdString();
        }
    }
}

TEST(SpacegroupTable, ArrangementThatTheLookupsRelyOn)
{
    struct Span {
        int firstNumber, lastNumber, firstRow, lastRow;
    };
    // One span per crystal system, from triclinic to cubic, covering rows 0 to 528 without a gap.
    // Numbers do not decrease along the table, as tested above, so checking both ends fixes
    // everything between them.
    const Span systems[] = {{1, 2, 0, 11}, {3, 15, 12, 100}, {16, 74, 101, 346}, {75, 142, 347, 427},
        {143, 167, 428, 459}, {168, 194, 460, 486}, {195, 230, 487, 528}};
    for (const Span& span : systems) {
        EXPECT_EQ(SpacegroupRow(span.firstRow).number, span.firstNumber);
        EXPECT_EQ(SpacegroupRow(span.lastRow).number, span.lastNumber);
        // The first span has no row before it.
        if (span.firstRow > 0) {
            EXPECT_LT(SpacegroupRow(span.firstRow - 1).number, span.firstNumber);
        }
    }
    int withSchoenflies = 0;
    for (int row = 0; row < kSpacegroupRowCount; ++row) {
        const SpacegroupRec& rec = SpacegroupRow(row);
        // Row 0 is tested first, so that row - 1 is not read there.
        const bool first = row == 0 || SpacegroupRow(row - 1).number != rec.number;
        const bool rhombohedral = rec.settingCode == 111;
        // The symbol is stored once per number, on its first row, and again on rows with
        // rhombohedral axes; elsewhere it must be empty.
        EXPECT_EQ(rec.schoenflies[0] != '\0', first || rhombohedral) << row;
        withSchoenflies += rec.schoenflies[0] != '\0';
        if (rhombohedral) {
            // The hexagonal-axes row of the same group comes just before.
            EXPECT_EQ(SpacegroupRow(row - 1).settingCode, 112);
            EXPECT_EQ(SpacegroupRow(row - 1).number, rec.number);
        }
        // Centring takes its letter from the first character of this symbol.
        EXPECT_GT(std::strlen(rec.fullSymbol), 0u);
    }
    // 230 first rows, one per number, plus the 7 groups that also have a rhombohedral row. Those
    // rows follow their hexagonal partner, so none is counted twice.
    EXPECT_EQ(withSchoenflies, 237);
    EXPECT_STREQ(SpacegroupRow(1).fullSymbol, "A 1");
    EXPECT_STREQ(SpacegroupRow(528).fullSymbol, "I 41/a -3 2/d");
    // Built from the number alone, this object gives the first-origin row of number 86; the second
    // origin is the row after it.
    const CSpacegroup secondOrigin86(86);
    EXPECT_STREQ(SpacegroupRow(secondOrigin86.GetRow() + 1).originText, "-1 on n");
    EXPECT_EQ(SpacegroupRow(secondOrigin86.GetRow() + 1).originChoice, 2);
}

} // namespace
