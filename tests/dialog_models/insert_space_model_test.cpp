#include "dialogs/insert_space_model.h"

#include "fake_dialog_host.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace dialog_models;

TEST(InsertSpaceModelAlone, OkOpensAGapOfTheTypedWidthAndAWidthOutOfBoundsIsRefused)
{
    RecordedAlerts alerts;
    CInsertSpaceModel model(2.5f, 1.0f, 10.0f);
    // About a tenth of an Angstrom a step of the up-down control.
    EXPECT_EQ(model.SpinnerSteps(), 90);
    TypeInto(model.WidthEdit(), QStringLiteral("20"));
    EXPECT_FALSE(model.Validate());
    EXPECT_EQ(alerts.ids, std::vector<uint32_t>{CQNXFloatRange::kStringId});
    EXPECT_FLOAT_EQ(model.Value(), 2.5f);

    TypeInto(model.WidthEdit(), QStringLiteral("3.25"));
    ASSERT_TRUE(model.Validate());
    FakeDialogHost host;
    model.Apply(host);
    EXPECT_EQ(host.insertedSpaces, std::vector<float>{3.25f});
    // Bounds too close for a step still give the control one.
    EXPECT_EQ(CInsertSpaceModel(1.0f, 1.0f, 1.05f).SpinnerSteps(), 1);
}

} // namespace
