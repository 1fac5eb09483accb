/*
 * Pins the element table and the three passes that turn it into atom parameters. Lookups by symbol
 * are checked first, including one that finds nothing. The later tests run whole molecules through
 * Parameterise, whose passes read the neighbour lists, and compare the atoms' final values, so a
 * later pass may have replaced what the table supplied.
 */
#include "relax_test_support.h"

#include "relax/relax_parameters.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <tuple>

using namespace relax_test;

namespace {

// Radii, distances and charges are floats so that they compare exactly with the table; the angle
// and the depth are doubles because the test converts them first.
struct ElementRow {
    const char* symbol;
    float r1;
    double degrees;
    float x1;
    double kcal;
    float Z1;
};

// Rows of the table, with the natural angle in degrees and the depth in kcal/mol as the force field gives them.
const ElementRow kRows[] = {
    {"C ", 0.757f, 109.47, 3.851f, 0.105, 1.912f},
    {"H ", 0.354f, 180, 2.886f, 0.044, 0.712f},
    {"D ", 0.354f, 180, 2.886f, 0.044, 0.712f},
    {"O ", 0.658f, 104.51, 3.5f, 0.06, 2.3f},
    {"N ", 0.7f, 106.7, 3.66f, 0.069, 2.544f},
    {"P ", 1.101f, 93.8, 4.147f, 0.305, 2.863f},
    {"S ", 1.064f, 92.1, 4.035f, 0.274, 2.703f},
    {"Fe", 1.27f, 109.47, 2.912f, 0.013, 2.43f},
    {"Ca", 1.761f, 90, 3.399f, 0.238, 2.141f},
    {"Sb", 1.407f, 91.6, 4.42f, 0.449, 2.704f},
    {"Se", 1.19f, 90.6, 4.205f, 0.291, 2.764f},
    {"Te", 1.386f, 90.25, 4.47f, 0.398, 2.882f},
    {"Tl", 1.518f, 120, 4.347f, 0.68, 2.068f},
    {"Pt", 1.364f, 90, 2.754f, 0.08, 3.382f},
    {"Lw", 1.698f, 90, 3.236f, 0.011, 3.9f},
};

} // namespace

TEST(RelaxElementTable, RowsHoldTheForceFieldValuesInElectronVolts)
{
    for (const ElementRow& expected : kRows) {
        SCOPED_TRACE(expected.symbol);
        const RelaxElementRec* row = FindRelaxElement(expected.symbol);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->r1, expected.r1);
        EXPECT_EQ(row->x1, expected.x1);
        EXPECT_EQ(row->Z1, expected.Z1);
        // One kcal/mol is about 0.0433634 eV, so carbon's 0.105 becomes about 0.004553.
        EXPECT_DOUBLE_EQ(row->D1, expected.kcal * 0.0433634);
        // Stored to about 11 significant digits.
        EXPECT_NEAR(row->cosTheta0, std::cos(Radians(expected.degrees)), 1e-11);
    }
}

TEST(RelaxElementTable, HoldsEveryElementOnceAndSpellsElement103Lw)
{
    std::set<std::string> symbols;
    for (const RelaxElementRec& row : gRelaxElements) {
        // Symbols are exactly two characters, padded with a space, so a lookup must pass the
        // padding as well.
        EXPECT_EQ(row.symbol[2], '\0');
        // insert reports false for a symbol already present, which catches duplicate rows.
        EXPECT_TRUE(symbols.insert(row.symbol).second) << row.symbol;
    }
    // 103 elements and deuterium, which has a row of its own.
    EXPECT_EQ(symbols.size(), 104u);
    EXPECT_EQ(FindRelaxElement("Lr"), nullptr);
    EXPECT_STREQ(gRelaxElements[0].symbol, "C ");
    EXPECT_STREQ(gRelaxElements[kRelaxElementCount - 1].symbol, "Lw");
    // One-letter symbols carry their space: "C" alone is not "Cl" or "Ca".
    EXPECT_EQ(FindRelaxElement("C ")->Z1, 1.912f);
}

TEST(RelaxParameters, AnUnknownSymbolKeepsTheDefaults)
{
    // All three passes run on the unknown atom, and its bond to carbon must not change the
    // defaults either.
    RelaxMoleculeData data = Parameterised(MakeMolecule({{"Xx", 0, 0, 0}, {"C", 1.5f, 0, 0}}, {{0, 1}}));
    const RelaxAtomRec& unknown = data.atoms[0];
    EXPECT_EQ(unknown.r1, 1.0f);
    EXPECT_EQ(unknown.cosTheta0, -0.33331324756);
    EXPECT_EQ(unknown.Z1, 0.0001f);
    EXPECT_EQ(unknown.x1, 3.0f);
    // With a depth of zero, the geometric mean makes the well vanish for any pair this atom joins.
    EXPECT_EQ(unknown.D1, 0.0);
    EXPECT_EQ(unknown.specialFlag, 0);
}

TEST(RelaxParameters, HalogensOfAFourCoordinateChalcogenAreAxialThenEquatorial)
{
    // The flags follow the order of `ends`, which is also the order of the centre's neighbour
    // list.
    struct Case {
        const char* centre;
        std::array<const char*, 4> ends;
        std::array<int, 4> flags;
    };
    // The first two neighbours get 1 (axial) and the last two 2 (equatorial), whichever halogens
    // they are. Two carbons among the four, or silicon at the centre, leave every flag at 0.
    const Case cases[] = {
        {"S", {"F", "F", "F", "F"}, {1, 1, 2, 2}},
        {"S", {"F", "Cl", "F", "F"}, {1, 1, 2, 2}},
        {"Te", {"Br", "I", "Cl", "F"}, {1, 1, 2, 2}},
        {"S", {"F", "F", "C", "C"}, {0, 0, 0, 0}},
        {"Si", {"F", "F", "F", "F"}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.centre) + " " + c.ends[0] + c.ends[1] + c.ends[2] + c.ends[3]);
        RelaxMoleculeData data = Parameterised(Tetrahedral(c.centre, c.ends, 1.6f));
        // The centre is atom 0, so end k is atom k + 1.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(data.atoms[k + 1].specialFlag, c.flags[k]);
    }
}

TEST(RelaxParameters, NonBondedParametersFollowTheBonding)
{
    // Methanol with a deuterated methyl group, formic acid, water, methylamine, a nitrile and acetylene.
    RelaxMoleculeData data = Parameterised(MakeMolecule(
        {
            {"C", 0, 0, 0}, {"O", 1.4f, 0, 0}, {"H", 1.8f, 0.9f, 0}, {"D", -0.4f, 1, 0}, // 0-3
            {"D", -0.4f, -0.5f, 0.9f}, {"D", -0.4f, -0.5f, -0.9f}, // 4-5
            {"C", 10, 0, 0}, {"O", 11.2f, 0, 0}, {"O", 9.4f, 1.2f, 0}, {"H", 9.6f, 2.1f, 0}, // 6-9: HCOOH
            {"H", 9.4f, -1, 0}, // 10
            {"O", 20, 0, 0}, {"H", 21, 0, 0}, {"H", 19.7f, 0.9f, 0}, // 11-13: water
            {"N", 30, 0, 0}, {"H", 31, 0, 0}, {"H", 29.7f, 0.9f, 0}, {"C", 29.5f, -1.3f, 0}, // 14-17
            {"N", 40, 0, 0}, {"C", 41.2f, 0, 0}, {"C", 50, 0, 0}, {"C", 51.2f, 0, 0}, // 18-21
            {"C", 60, 0, 0}, {"Cl", 61.8f, 0, 0}, // 22-23
        },
        {{0, 1}, {1, 2}, {0, 3}, {0, 4}, {0, 5}, {6, 7}, {6, 8}, {8, 9}, {6, 10}, {11, 12}, {11, 13}, {14, 15},
            {14, 16}, {14, 17}, {18, 19}, {20, 21}, {19, 21}, {22, 23}}));
    struct Expected {
        int atom;
        float x1;
        double D1;
    };
    // Table depths in eV, for the atoms whose bonding does not replace them.
    const double tableH = 0.044 * 0.0433634;
    const double tableC = 0.105 * 0.0433634;
    // Hydrogens on oxygen show that the direct neighbour does not settle the values: in the
    // alcohol and the acid the depth becomes 0, while in water the table's depth stays.
    const Expected expected[] = {
        {0, 3.83f, 0.0018137}, // C with four neighbours
        {1, 3.45f, 0.004466884}, // O with two
        {2, 2.866f, 0}, // hydroxyl hydrogen of an alcohol
        {3, 3.26f, 0.001150404}, // D on C
        {6, 3.92f, 0.002777552}, // C with three
        {7, 3.37f, 0.0049229}, // O with one
        {9, 2.866f, 0}, // hydroxyl hydrogen of an acid
        {12, 2.886f, tableH}, // water keeps the table values
        {15, 2.866f, 0}, // H on N
        {14, 3.71f, 0.011991148}, // N with two hydrogens
        {17, 3.851f, tableC}, // C with one neighbour keeps the table
        {18, 3.68f, 0.003129928}, // N with one neighbour
        {19, 4.01f, 0.002093528}, // C with two
        {22, 3.851f, tableC}, // C with one neighbour
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.atom);
        EXPECT_EQ(data.atoms[e.atom].x1, e.x1);
        EXPECT_DOUBLE_EQ(data.atoms[e.atom].D1, e.D1);
    }
}

TEST(RelaxParameters, NitrogenDepthCountsItsHydrogens)
{
    // Three hydrogens give the same values as the two of methylamine above, while none and one
    // each have their own.
    for (auto [hydrogens, x1, D1] :
        {std::tuple{0, 3.72f, 0.002933012}, std::tuple{1, 3.78f, 0.004591252}, std::tuple{3, 3.71f, 0.011991148}}) {
        std::array<const char*, 4> ends = {"C", "C", "C", "C"};
        // Replaces the first carbons, so the nitrogen has four neighbours in each case and just
        // the number of hydrogens varies.
        for (int k = 0; k < hydrogens; ++k)
            ends[k] = "H";
        RelaxMoleculeData data = Parameterised(Tetrahedral("N", ends, 1.0f));
        EXPECT_EQ(data.atoms[0].x1, x1) << hydrogens;
        EXPECT_DOUBLE_EQ(data.atoms[0].D1, D1) << hydrogens;
    }
}
