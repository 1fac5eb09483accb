#include "dialogs/plot_range_model.h"

#include "model_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace dialog_models;

class PlotRangeModelAlone : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ReadExample(QStringLiteral("Rutile.qndf"), s_));
        // The box as a window shows it once its first picture is made.
        s_.awaitingFirstPlot = 0;
        s_.updatePending = 0;
        if (s_.plotScale == 0)
            s_.plotScale = 10;
        model_.SetTarget([this] { return &s_; }, [this] { return &s_; });
        model_.OnPending([this](bool pending) { pendings_.push_back(pending); });
        model_.StartFollowing();
    }

    StructureRec s_;
    CPlotRangeModel model_;
    std::vector<bool> pendings_;
};

TEST_F(PlotRangeModelAlone, TheBoxIsReadIntoTheFirstCellAndAppliedToTheStructure)
{
    s_.range[2] = -1.25f;
    s_.range[3] = 0.5f;
    model_.Refresh(true);
    ASSERT_TRUE(model_.IsEnabled());
    EXPECT_NEAR(model_.Minimum(1), 0.75f, 1e-5f);
    EXPECT_NEAR(model_.Maximum(1), 2.5f, 1e-5f);
    EXPECT_EQ(model_.CellCountText(1), "1.8");

    // A tenth of the shortest edge on each side, in each axis's own fractions.
    model_.OnButton(CPlotRangeModel::kResetRange);
    pendings_.clear();
    model_.OnButton(CPlotRangeModel::kExpandTenth);
    EXPECT_FALSE(pendings_.empty());
    EXPECT_TRUE(pendings_.front());
    const float shortest = std::min({s_.a, s_.b, s_.c});
    EXPECT_NEAR(model_.Maximum(2) - model_.Minimum(2), 1.0f + 0.2f * shortest / s_.c, 1e-5f);

    const int atoms = s_.numAtoms;
    model_.ApplyTo(&s_, false);
    EXPECT_NEAR(s_.range[5] - s_.range[4], model_.Maximum(2) - model_.Minimum(2), 1e-5f);
    EXPECT_GT(s_.numAtoms, atoms);
}

TEST_F(PlotRangeModelAlone, AMoleculeOrNoStructureOffersNothing)
{
    s_.isMolecule = 1;
    model_.Refresh(true);
    EXPECT_FALSE(model_.IsEnabled());
    EXPECT_TRUE(model_.CellCountText(0).isEmpty());
    CPlotRangeModel alone;
    alone.StartFollowing();
    alone.Refresh(true);
    EXPECT_FALSE(alone.IsEnabled());
}

} // namespace
