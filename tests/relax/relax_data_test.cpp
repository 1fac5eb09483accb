#include "relax_test_support.h"

#include "relax/pair_terms.h"
#include "relax/relax_data.h"
#include "relax/relax_plot.h"
#include "relax/relax_thread.h"

#include <gtest/gtest.h>

using namespace relax_test;

TEST(RelaxDataCopy, CopiesAreDeepAndIndependent)
{
    std::atomic<bool> stop{false};
    float average = 0;
    RelaxMoleculeData data = Parameterised(Ethane());
    data.stopFlag = &stop;
    data.averageRenderTime = &average;
    data.statusText.Format(u"Plotting structure at step %ld...", 3);
    data.orientation[4] = 2.0f;
    // Before the lists exist.
    std::unique_ptr<RelaxMoleculeData> early = RelaxMoleculeDataMakeCopy(data);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->AtomCount(), 8);
    EXPECT_TRUE(early->pairs.empty());
    EXPECT_TRUE(early->nonBonded.empty());
    EXPECT_EQ(early->stopFlag, &stop);
    EXPECT_EQ(early->averageRenderTime, &average) << "every plot copy points at the one average";

    ASSERT_TRUE(FindPairs(data));
    std::unique_ptr<RelaxMoleculeData> copy = RelaxMoleculeDataMakeCopy(data);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pairs.size(), 7u);
    EXPECT_EQ(copy->statusText.Text(), QStringLiteral("Plotting structure at step 3..."));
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

// The window folds each plot's drawing time into the relaxation's average: plot n weighs 1/n, so after n plots the
// average is their mean.
TEST(RelaxRenderTime, TheAverageIsTheMeanOfThePlotsSoFar)
{
    const struct {
        float average;
        int32_t n;
        float seconds;
        float expected;
    } cases[] = {
        {0.0f, 1, 0.5f, 0.5f}, // the first plot is the average, whatever was there
        {7.0f, 1, 0.5f, 0.5f},
        {0.5f, 2, 1.5f, 1.0f},
        {1.0f, 4, 0.2f, 0.8f},
        {0.3f, 0, 0.9f, 0.9f}, // a count below 1 is the first plot, never a division by zero
        {0.3f, -5, 0.9f, 0.9f},
    };
    for (const auto& c : cases) {
        float average = c.average;
        AddRelaxRenderTime(average, c.n, c.seconds);
        EXPECT_FLOAT_EQ(average, c.expected) << c.average << " " << c.n << " " << c.seconds;
    }
    float mean = 0;
    const float times[] = {0.25f, 0.75f, 0.5f, 1.5f};
    for (int32_t n = 1; n <= 4; ++n)
        AddRelaxRenderTime(mean, n, times[n - 1]);
    EXPECT_FLOAT_EQ(mean, 0.75f);
}

// A plot's pointer to the average is written through only by the relaxation it came from.
TEST(RelaxRenderTime, ARelaxationKnowsItsOwnPlots)
{
    CRelaxMoleculeThread first;
    CRelaxMoleculeThread second;
    std::unique_ptr<RelaxMoleculeData> plot = RelaxMoleculeDataMakeCopy(first.Data());
    ASSERT_TRUE(plot);
    EXPECT_TRUE(first.IsOwnPlot(*plot));
    EXPECT_FALSE(second.IsOwnPlot(*plot));
    RelaxMoleculeData bare;
    EXPECT_FALSE(first.IsOwnPlot(bare));
    EXPECT_EQ(first.AverageRenderTime(), 0.0f);
}
