/*
 * Runs the five term finders over one molecule and checks their counts, messages and energies
 * together. The first test uses ethane with a window attached, and the second a molecule too small
 * for four of the lists.
 */
#include "relax_test_support.h"

#include "relax/dihedral_terms.h"
#include "relax/inversion_terms.h"
#include "relax/non_bonded_terms.h"
#include "relax/pair_terms.h"
#include "relax/three_body_terms.h"

#include <gtest/gtest.h>

using namespace relax_test;

TEST(RelaxTerms, EthaneHasItsTermsAndPostsTheirCounts)
{
    TextCollector window;
    RelaxMoleculeData data = Parameterised(Ethane());
    // Attached before the finders run; the expected texts follow the order of the calls below.
    data.window = window.GetSafeHwnd();
    ASSERT_TRUE(FindPairs(data));
    ASSERT_TRUE(FindThrees(data));
    ASSERT_TRUE(FindInversions(data));
    ASSERT_TRUE(FindDihedrals(data));
    ASSERT_TRUE(FindNonBonded(data));
    EXPECT_EQ(data.pairs.size(), 7u);
    // Each carbon has four neighbours and so six angles, twelve in all.
    EXPECT_EQ(data.threes.size(), 12u);
    EXPECT_EQ(data.inversions.size(), 0u);
    EXPECT_EQ(data.dihedrals.size(), 18u);
    EXPECT_EQ(data.nonBonded.size(), 21u);
    EXPECT_EQ(window.Collect(),
        (QStringList{"Number of bonded pairs: 7", "Number of three-body angles: 12", "Number of inversion centres: 0",
            "Number of dihedrals: 18", "Number of non-bonded interactions is: 21"}));
    // Built at its natural bond lengths and staggered: no stretch and no torsion.
    EXPECT_NEAR(PairEnergy(data), 0, 1e-6);
    EXPECT_NEAR(DihedralEnergy(data), 0, 1e-9);
    EXPECT_EQ(InversionEnergy(data), 0);
}

TEST(RelaxTerms, EmptyListsAreValid)
{
    // The one atom pair is bonded, so there is nothing to list; finding nothing counts as success,
    // and empty lists add exactly zero energy.
    RelaxMoleculeData data = Parameterised(MakeMolecule({{"H", 0, 0, 0}, {"H", 0.74f, 0, 0}}, {{0, 1}}));
    EXPECT_TRUE(FindThrees(data));
    EXPECT_TRUE(FindInversions(data));
    EXPECT_TRUE(FindDihedrals(data));
    EXPECT_TRUE(FindNonBonded(data));
    EXPECT_EQ(ThreeBodyEnergy(data) + InversionEnergy(data) + DihedralEnergy(data) + NonBondedEnergy(data), 0);
}
