/*
 * Pins the bonded pair terms: the length, depth and width chosen for a bond, the order of the
 * list, the harmonic energy and the messages posted while building. Small molecules are
 * parameterised and handed to FindPairs, and the resulting records are compared with expected
 * values. The energy test then moves an atom and evaluates PairEnergy against the record made at
 * the start.
 */
#include "relax_test_support.h"

#include "relax/pair_terms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace relax_test;

namespace {

RelaxMoleculeData WithPairs(RelaxMoleculeData data)
{
    return BuiltWith(std::move(data), FindPairs);
}

// Matches the two atoms in either order, because callers name a bond as they like while the record
// has its own order. The list must not be empty: after reporting a missing pair, it returns the
// first one.
const RelaxPairRec& PairOf(const RelaxMoleculeData& data, int a, int b)
{
    for (const RelaxPairRec& pair : data.pairs) {
        if ((pair.indexA == a && pair.indexB == b) || (pair.indexA == b && pair.indexB == a))
            return pair;
    }
    ADD_FAILURE() << "no pair " << a << "-" << b;
    return data.pairs.front();
}

// The default width: the stretching constant Z1 Z1 / r0^3 (28.79898 eV, 664.12 kcal/mol) over twice 3.04 eV.
double TableAlpha2(double Z1a, double Z1b, double r0)
{
    // For water's O-H, r0 is 0.658 + 0.354 = 1.012, so 28.79898 x 2.3 x 0.712 / 1.0364 is about
    // 45.5, and over 6.08 about 7.48. The r0 here is the sum of the two radii, even where the
    // pair's own r0 is a special length such as water's 0.9584.
    return 28.79898 * Z1a * Z1b / (r0 * r0 * r0) / (2 * 3.04);
}

struct PairCase {
    const char* name;
    // A function rather than a built molecule, so that each one is made inside the loop under its
    // case's trace.
    RelaxMoleculeData (*molecule)();
    int a, b;
    double r0, D, alpha2; // alpha2 0: the measured 6.5025
};

RelaxMoleculeData Ethene()
{
    return MakeMolecule({{"C", 0, 0, 0}, {"C", 1.33f, 0, 0}, {"H", -0.6f, 0.9f, 0}, {"H", -0.6f, -0.9f, 0},
                            {"H", 1.9f, 0.9f, 0}, {"H", 1.9f, -0.9f, 0}},
        {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 5}});
}

RelaxMoleculeData FormaldehydeCarbonFirst()
{
    return MakeMolecule(
        {{"C", 0, 0, 0}, {"O", 1.21f, 0, 0}, {"H", -0.6f, 0.9f, 0}, {"H", -0.6f, -0.9f, 0}}, {{0, 1}, {0, 2}, {0, 3}});
}

RelaxMoleculeData FormaldehydeOxygenFirst()
{
    return MakeMolecule(
        {{"O", 1.21f, 0, 0}, {"C", 0, 0, 0}, {"H", -0.6f, 0.9f, 0}, {"H", -0.6f, -0.9f, 0}}, {{1, 0}, {1, 2}, {1, 3}});
}

RelaxMoleculeData Methanol()
{
    return MakeMolecule({{"C", 0, 0, 0}, {"O", 1.41f, 0, 0}, {"H", 1.7f, 0.9f, 0}, {"H", -0.4f, 1, 0},
                            {"H", -0.4f, -0.5f, 0.9f}, {"H", -0.4f, -0.5f, -0.9f}},
        {{0, 1}, {1, 2}, {0, 3}, {0, 4}, {0, 5}});
}

RelaxMoleculeData Water()
{
    return MakeMolecule({{"O", 0, 0, 0}, {"H", 0.96f, 0, 0}, {"H", -0.24f, 0.93f, 0}}, {{0, 1}, {0, 2}});
}

// The first two fluorines bonded count as axial and the last two as equatorial, so atoms 1 and 4
// sample one of each.
RelaxMoleculeData SulfurTetrafluoride()
{
    return Tetrahedral("S", {"F", "F", "F", "F"}, 1.6f);
}

// Both atom orders of this molecule are tested because the expected r0 differs: 1.46 here and
// 1.336 with selenium first. The width is the same for both, since it depends on a product and a
// sum.
RelaxMoleculeData HydrogenSelenideHydrogenFirst()
{
    return MakeMolecule({{"H", 1.4f, 0, 0}, {"Se", 0, 0, 0}, {"H", 0, 1.4f, 0}}, {{1, 0}, {1, 2}});
}

RelaxMoleculeData HydrogenSelenideSeleniumFirst()
{
    return MakeMolecule({{"Se", 0, 0, 0}, {"H", 1.4f, 0, 0}, {"H", 0, 1.4f, 0}}, {{0, 1}, {0, 2}});
}

// Takes its length straight from the table radii, 2 x 1.27 = 2.54, which makes it a plain subject
// for the energy test too.
RelaxMoleculeData IronPair()
{
    return MakeMolecule({{"Fe", 0, 0, 0}, {"Fe", 2.5f, 0, 0}}, {{0, 1}});
}

RelaxMoleculeData HydrogenPair()
{
    return MakeMolecule({{"H", 0, 0, 0}, {"D", 0.74f, 0, 0}}, {{0, 1}});
}

// Ethane takes a twist angle, and a default argument does not alter a function's type, so PairCase
// needs this wrapper without parameters.
RelaxMoleculeData EthaneMolecule()
{
    return Ethane();
}

} // namespace

TEST(PairTerms, ParametersByElementsAndBonding)
{
    const PairCase cases[] = {
        {"ethane C-C", EthaneMolecule, 0, 1, 1.52, 2.155, 0},
        {"ethane C-H", EthaneMolecule, 0, 2, 1.11, 2.275, 0},
        {"ethane H-C from the second carbon", EthaneMolecule, 1, 7, 1.11, 2.275, 0},
        {"ethene C-C", Ethene, 0, 1, 1.33, 3.6, 0},
        {"ethene C-H", Ethene, 0, 2, 1.10, 2.472, 0},
        {"carbonyl, carbon first", FormaldehydeCarbonFirst, 0, 1, 1.21, 4.847, 0},
        {"carbonyl, oxygen first", FormaldehydeOxygenFirst, 0, 1, 1.21, 4.847, 0},
        {"methanol O-H", Methanol, 1, 2, 0.95, 3.662, 0},
        {"methanol C-O", Methanol, 0, 1, 1.41, 2.736, 0},
        {"water O-H", Water, 0, 1, 0.9584, 3.04, TableAlpha2(2.3, 0.712, 0.658f + 0.354f)},
        {"SF4 axial", SulfurTetrafluoride, 0, 1, 1.646, 3.04, TableAlpha2(2.703, 1.735, 1.064f + 0.668f)},
        {"SF4 equatorial", SulfurTetrafluoride, 0, 4, 1.545, 3.04, TableAlpha2(2.703, 1.735, 1.064f + 0.668f)},
        {"H2Se, hydrogen first", HydrogenSelenideHydrogenFirst, 0, 1, 1.46, 3.04,
            TableAlpha2(0.712, 2.764, 0.354f + 1.19f)},
        {"H2Se, selenium first", HydrogenSelenideSeleniumFirst, 0, 1, 1.336, 3.04,
            TableAlpha2(2.764, 0.712, 0.354f + 1.19f)},
        {"Fe-Fe", IronPair, 0, 1, 2 * 1.27, 3.04, 28.79898 * 2.43 * 2.43 / std::pow(2.54, 3) / 6.08},
        {"H-D", HydrogenPair, 0, 1, 2 * 0.354, 3.04, TableAlpha2(0.712, 0.712, 0.708)},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RelaxMoleculeData data = WithPairs(c.molecule());
        const RelaxPairRec& pair = PairOf(data, c.a, c.b);
        // Holds whichever atom the case names first, and also where the bond was entered from the
        // higher atom.
        EXPECT_LT(pair.idA, pair.idB);
        EXPECT_FLOAT_EQ(pair.r0, static_cast<float>(c.r0));
        EXPECT_DOUBLE_EQ(pair.D, c.D);
        EXPECT_NEAR(pair.alpha2, c.alpha2 == 0 ? 6.5025 : c.alpha2, 2e-6 * pair.alpha2);
    }
}

TEST(PairTerms, OneTermPerBondInAtomOrder)
{
    const RelaxMoleculeData data = WithPairs(Ethane());
    ASSERT_EQ(data.pairs.size(), 7u);
    // Every bond is stored on both of its atoms but yields one term, under the lower id: four from
    // the first carbon, then three from the second.
    const int expected[7][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}};
    for (int t = 0; t < 7; ++t) {
        EXPECT_EQ(data.pairs[t].idA, expected[t][0]);
        EXPECT_EQ(data.pairs[t].idB, expected[t][1]);
        EXPECT_EQ(data.pairs[t].indexB, expected[t][1]);
    }
}

TEST(PairTerms, EnergyIsHarmonicAroundTheNaturalLength)
{
    RelaxMoleculeData data = WithPairs(IronPair());
    const RelaxPairRec pair = data.pairs[0];
    // With D 3.04 and alpha2 about 1.707, a stretch of 0.2 gives 1000 x 3.04 x 1.707 x 0.04, about
    // 207.5.
    for (double stretch : {0.0, 0.01, -0.05, 0.2, 1.0}) {
        data.atoms[1].x = static_cast<float>(pair.r0 + stretch);
        // Read back from the atom, because storing it as a float has rounded r0 + stretch.
        const double r = static_cast<double>(data.atoms[1].x);
        const double expected = 1000 * pair.D * pair.alpha2 * (r - pair.r0) * (r - pair.r0);
        // The distance is squared in single precision.
        EXPECT_NEAR(PairEnergy(data), expected, 1e-9 + 2e-5 * expected) << stretch;
    }
    // A bond at an angle: the distance counts, not a component.
    data.atoms[1].x = 1.5f;
    // 1.5 and 2 give a distance of exactly 2.5, so the tight absolute tolerance holds here.
    data.atoms[1].y = 2.0f;
    EXPECT_NEAR(PairEnergy(data), 1000 * pair.D * pair.alpha2 * std::pow(2.5 - pair.r0, 2), 1e-9);
}

TEST(PairTerms, TheBondCountIsPosted)
{
    TextCollector window;
    RelaxMoleculeData data = Parameterised(Ethane());
    // The window has to be set before FindPairs runs, since the count is posted during the build;
    // BuiltWith would be too late.
    data.window = window.GetSafeHwnd();
    ASSERT_TRUE(FindPairs(data));
    EXPECT_EQ(window.Collect(), QStringList{"Number of bonded pairs: 7"});
}

TEST(PairTerms, ABondToAMissingAtomFailsWithItsMessages)
{
    TextCollector window;
    RelaxMoleculeData data = Parameterised(MakeMolecule({{"C", 0, 0, 0}, {"C", 1.5f, 0, 0}}, {{0, 1}}));
    // Atom 5 does not exist in this molecule of two, and the bond is entered on one side only.
    data.atoms[0].neighbours.push_back(5);
    data.window = window.GetSafeHwnd();
    EXPECT_FALSE(FindPairs(data));
    // The sound bond 0-1 is not left behind in the list when the other one fails.
    EXPECT_TRUE(data.pairs.empty());
    EXPECT_EQ(window.Collect(),
        (QStringList{"Number of bonded pairs: 2", "Failed at PairPotentialSelection()",
            "Cannot find second atom in bonded pair."}));
}
