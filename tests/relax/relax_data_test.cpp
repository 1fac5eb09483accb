#include "relax_test_support.h"

#include "relax/pair_terms.h"
#include "relax/relax_data.h"

#include <gtest/gtest.h>

using namespace relax_test;

TEST(RelaxDataCopy, CopiesAreDeepAndIndependent)
{
    std::atomic<bool> stop{false};
    RelaxMoleculeData data = Parameterised(Ethane());
    data.stopFlag = &stop;
    data.statusText = QStringLiteral("Plotting structure at step 3...");
    data.orientation[4] = 2.0f;
    // Before the lists exist.
    std::unique_ptr<RelaxMoleculeData> early = RelaxMoleculeDataMakeCopy(data);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->AtomCount(), 8);
    EXPECT_TRUE(early->pairs.empty());
    EXPECT_TRUE(early->nonBonded.empty());
    EXPECT_EQ(early->stopFlag, &stop);

    ASSERT_TRUE(FindPairs(data));
    std::unique_ptr<RelaxMoleculeData> copy = RelaxMoleculeDataMakeCopy(data);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pairs.size(), 7u);
    EXPECT_EQ(copy->statusText, data.statusText);
    EXPECT_EQ(copy->orientation[4], 2.0f);
    copy->atoms[0].neighbours[0] = 99;
    copy->atoms[0].x = 5;
    copy->pairs[0].r0 = 0;
    EXPECT_EQ(data.atoms[0].neighbours[0], 1);
    EXPECT_EQ(data.atoms[0].x, 0.0f);
    EXPECT_NE(data.pairs[0].r0, 0.0f);

    RelaxMoleculeDataFree(*copy);
    EXPECT_EQ(copy->AtomCount(), 0);
    EXPECT_TRUE(copy->pairs.empty());
    RelaxMoleculeDataFree(*copy); // freeing again does nothing
    EXPECT_EQ(data.AtomCount(), 8);
}
