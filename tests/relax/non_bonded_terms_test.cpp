/*
 * Pins which atom pairs enter the non-bonded list, how their parameters combine, and what energy
 * they give. Molecules pass through the three parameter passes before FindNonBonded builds the
 * list. The tests then move atoms without rebuilding and check that NonBondedEnergy still works
 * from the stored pairs.
 */
#include "relax_test_support.h"

#include "relax/non_bonded_terms.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace relax_test;

namespace {

// Two carbons with four bonds each, to hydrogens so far away that only the C...C pair interacts.
RelaxMoleculeData DistantCarbons(float distance)
{
    // The four bonds matter: they give a carbon x1 3.83 and D1 0.0018137 instead of its table
    // values.
    return MakeMolecule(
        {{"C", 0, 0, 0}, {"C", distance, 0, 0}, {"H", -100, 0, 0}, {"H", 0, 100, 0}, {"H", 0, -100, 0},
            {"H", 0, 0, 100}, {"H", 200, 0, 0}, {"H", 0, 0, -100}, {"H", 100, 100, 100}, {"H", -100, -100, -100}},
        {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}});
}

RelaxMoleculeData WithNonBonded(RelaxMoleculeData data)
{
    return BuiltWith(std::move(data), FindNonBonded);
}

// 6 x 14.4 q q erfc(r / 8) / r.
double Electrostatic(double q1, double q2, double r)
{
    // Two charges of 1.912 at 3.83 A give 86.4 x 3.656 x 0.498 / 3.83, about 41.1.
    return 6 * 14.4 * q1 * q2 * std::erfc(r / 8) / r;
}

} // namespace

TEST(NonBondedTerms, CarbonsAtTheirCombinedDistanceHaveOnlyTheElectrostaticPart)
{
    // At r = x the shifted well is D (1 - 2) + D = 0, which leaves the electrostatic part alone.
    RelaxMoleculeData data = WithNonBonded(DistantCarbons(3.83f));
    ASSERT_EQ(data.nonBonded.size(), 1u);
    const RelaxNonBondedRec& pair = data.nonBonded[0];
    EXPECT_EQ(pair.i, 0);
    EXPECT_EQ(pair.j, 1);
    EXPECT_EQ(pair.x, 3.83f);
    EXPECT_DOUBLE_EQ(pair.D, 0.0018137);
    const double expected = 6 * 14.4 * 1.912 * 1.912 * std::erfc(0.47875) / 3.83;
    EXPECT_NEAR(NonBondedEnergy(data), expected, 1e-6 * expected);
}

TEST(NonBondedTerms, EnergyOverDistances)
{
    RelaxMoleculeData data = WithNonBonded(DistantCarbons(3.83f));
    const double x = 3.83f;
    const double D = 0.0018137;
    // Kept as a widened float like the table's Z1: the double 1.912 differs by about 3e-8 of its
    // value, more than the tolerance below allows.
    const double q = 1.912f;
    for (float r : {2.5f, 3.0f, 3.83f, 4.5f, 8.0f, 15.0f, 40.0f}) {
        data.atoms[1].x = r;
        const double lennardJones = D * (std::pow(x / r, 12) - 2 * std::pow(x / r, 6)) + D;
        const double expected = lennardJones + Electrostatic(q, q, r);
        EXPECT_NEAR(NonBondedEnergy(data), expected, 1e-9 + 1e-9 * expected) << r;
        EXPECT_GE(lennardJones, -1e-15) << r; // the shifted well never goes below zero
    }
}

TEST(NonBondedTerms, ListTakesUnbondedPairsWithinTheCutoffOfTheStart)
{
    // Ethane: 28 pairs of 8 atoms less 7 bonds; atoms two and three bonds apart interact.
    EXPECT_EQ(WithNonBonded(Ethane()).nonBonded.size(), 21u);
    RelaxMoleculeData chain
        = WithNonBonded(MakeMolecule({{"O", 0, 0, 0}, {"C", 1.4f, 0, 0}, {"O", 2.8f, 0, 0}}, {{0, 1}, {1, 2}}));
    ASSERT_EQ(chain.nonBonded.size(), 1u);
    EXPECT_EQ(chain.nonBonded[0].i, 0);
    EXPECT_EQ(chain.nonBonded[0].j, 2);

    // Below 16 A, not 16 inclusive; the list is fixed from the start.
    EXPECT_EQ(WithNonBonded(MakeMolecule({{"Ar", 0, 0, 0}, {"Ar", 15.99f, 0, 0}}, {})).nonBonded.size(), 1u);
    RelaxMoleculeData apart = WithNonBonded(MakeMolecule({{"Ar", 0, 0, 0}, {"Ar", 16.0f, 0, 0}}, {}));
    EXPECT_TRUE(apart.nonBonded.empty());
    // Moving the atom into range adds no pair, so the energy stays exactly zero.
    apart.atoms[1].x = 3.0f;
    EXPECT_EQ(NonBondedEnergy(apart), 0);
    RelaxMoleculeData near = WithNonBonded(MakeMolecule({{"Ar", 0, 0, 0}, {"Ar", 4.0f, 0, 0}}, {}));
    // A listed pair still counts beyond 16 A, where the shifted well tends to D rather than to
    // zero.
    near.atoms[1].x = 50.0f;
    EXPECT_GT(NonBondedEnergy(near), 0);
}

TEST(NonBondedTerms, CombinedParametersOfUnlikeAtoms)
{
    RelaxMoleculeData data = WithNonBonded(MakeMolecule({{"Ar", 0, 0, 0}, {"Xe", 4.0f, 0, 0}}, {}));
    ASSERT_EQ(data.nonBonded.size(), 1u);
    // Distances combine as the arithmetic mean, here 4.136, and depths as the geometric mean.
    EXPECT_DOUBLE_EQ(data.nonBonded[0].x, static_cast<float>(3.868f + 4.404f) * 0.5);
    EXPECT_DOUBLE_EQ(data.nonBonded[0].D, std::sqrt(0.185 * 0.0433634 * 0.332 * 0.0433634));
}
