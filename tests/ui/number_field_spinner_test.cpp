// An up-down control shown for a number field: moving it sets the field, a change of the field moves it, and an
// int field always spreads over 3600 steps.
#include "ui/number_field_spinner.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

TEST(NumberFieldSpinner, MovingTheControlSetsTheFieldAndTheControlFollowsTheField)
{
    CNumberField<float> field;
    field.SetRange(1.0f, 11.0f);
    field.SetValue(6.0f, true);
    QScrollBar bar;
    auto* spinner = CNumberFieldSpinner<float>::Bind(field, &bar, 100);
    spinner->FollowChanges();
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_EQ(bar.value(), 50);

    bar.setValue(75);
    EXPECT_FLOAT_EQ(field.GetValue(), 8.5f);
    field.SetValue(2.0f, true);
    EXPECT_EQ(bar.value(), 10);
    // A new range spreads the same steps over it.
    field.SetRange(-100.0f, 100.0f);
    field.SetValue(-50.0f, true);
    spinner->Follow();
    EXPECT_EQ(bar.value(), 25);

    CNumberField<int> frames;
    frames.SetRange(1, 3601);
    QScrollBar framesBar;
    CNumberFieldSpinner<int>::Bind(frames, &framesBar, 10);
    EXPECT_EQ(framesBar.maximum(), 3600);
    framesBar.setValue(1800);
    EXPECT_EQ(frames.GetValue(), 1801);
}

} // namespace
