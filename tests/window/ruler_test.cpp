#include "pane_tools_fixture.h"

#include "window/ruler.h"
#include "window/ruler_ticks.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(RulerTicks, MajorStepAndSubdivisionsFollowTheScale)
{
    struct Case {
        float scale; // pixels per unit
        float step;
        int subdivisions;
    };
    const Case cases[] = {
        {10, 10, 10}, // 70 px span 7: step 10 of 100 px, minor ticks 10 px apart
        {100, 1, 10}, // 0.7 -> 1 (100 px): 0.1 steps are 10 px
        {50, 2, 8}, // 1.4 -> 2 (100 px): quarters, 12.5 px apart
        {1, 100, 10}, // 70 -> 100
        {35, 2, 8}, // exactly 2 units: that row; 0.25 steps are 8.75 px
        {700, 0.1f, 5}, // hundredths would be exactly 7 px apart: not more than 7
        {1000, 0.1f, 10}, // 0.07 -> 0.1
        {5, 20, 10}, // 14 -> 20
        {4, 20, 10}, {0.01f, 2000, 2}, // beyond the table: its largest step
    };
    for (const Case& c : cases) {
        const RulerSpacingRec spacing = CalcTickSpacing(700, c.scale);
        EXPECT_FLOAT_EQ(spacing.majorStep, c.step) << c.scale;
        EXPECT_EQ(spacing.subdivisions, c.subdivisions) << c.scale;
    }
}

// The span of 70 pixels is counted in float: int(w / (w / 70)) is 69 at a width of 576 pixels, where double
// arithmetic gives 70, and 70 at 578, where double gives 69. At 6.9375 pixels per unit 69 pixels span 9.95 units
// and take the step of 10, while 70 span 10.09 and take 20; the steps then split into 5 (69 px of a 10 step over
// 7 is 9.86, above 5 but not 10) and 10 (138 px over 7 is 19.7).
TEST(RulerTicks, TheSpanIsCountedInFloatAtEveryWidth)
{
    struct Case {
        float width;
        float step;
        int subdivisions;
    };
    const Case cases[] = {{576, 10, 5}, {578, 20, 10}, {577, 20, 10}, {9, 10, 5}, {289, 20, 10}};
    for (const Case& c : cases) {
        const RulerSpacingRec spacing = CalcTickSpacing(c.width, 6.9375f);
        EXPECT_EQ(spacing.majorStep, c.step) << c.width;
        EXPECT_EQ(spacing.subdivisions, c.subdivisions) << c.width;
    }
}

TEST(RulerTicks, NanometresShowATenthOfTheAngstromValues)
{
    // 10 px per Angstrom is 100 px per nanometre: a step of 1 nm where Angstrom had 10.
    const RulerSpacingRec angstrom = CalcTickSpacing(700, 10);
    const RulerSpacingRec nm = CalcTickSpacing(700, 100);
    EXPECT_FLOAT_EQ(nm.majorStep * 10, angstrom.majorStep);
    EXPECT_EQ(nm.subdivisions, angstrom.subdivisions);
    // 25 px per Angstrom: 5 Angstrom, or 0.5 nm.
    EXPECT_FLOAT_EQ(CalcTickSpacing(700, 25).majorStep, 5);
    EXPECT_FLOAT_EQ(CalcTickSpacing(700, 250).majorStep, 0.5f);
}

TEST(RulerTicks, TicksRunFromTheLeftOrFromTheMiddle)
{
    const RulerSpacingRec spacing = CalcTickSpacing(300, 10);
    const std::vector<RulerTickRec> ticks = RulerTicks(300, 10, spacing, false);
    ASSERT_EQ(ticks.size(), 29u); // 10, 20 ... 290 px
    EXPECT_FLOAT_EQ(ticks[0].x, 10);
    EXPECT_EQ(ticks[0].kind, kRulerMinorTick);
    EXPECT_EQ(ticks[4].kind, kRulerMiddleTick); // the fifth of ten
    EXPECT_EQ(ticks[9].kind, kRulerMajorTick);
    EXPECT_FLOAT_EQ(ticks[9].value, 10);
    EXPECT_FLOAT_EQ(ticks[19].value, 20);

    const std::vector<RulerTickRec> centred = RulerTicks(300, 10, spacing, true);
    ASSERT_EQ(centred.size(), 29u); // 14 on each side of the middle
    EXPECT_FLOAT_EQ(centred[14].x, 150);
    EXPECT_FLOAT_EQ(centred[14].value, 0);
    EXPECT_EQ(centred[14].kind, kRulerMajorTick);
    EXPECT_FLOAT_EQ(centred[4].x, 50);
    EXPECT_FLOAT_EQ(centred[4].value, 10); // numbers left of the middle are unsigned
    EXPECT_FLOAT_EQ(centred[24].x, 250);
    for (size_t i = 1; i < centred.size(); ++i)
        EXPECT_LT(centred[i - 1].x, centred[i].x);
}

TEST(RulerTicks, ARulerWithoutWidthHasNoTicks)
{
    const RulerSpacingRec spacing = CalcTickSpacing(0, 10);
    EXPECT_EQ(spacing.majorStep, 0);
    EXPECT_TRUE(RulerTicks(0, 10, spacing, false).empty());
    EXPECT_TRUE(RulerTicks(300, 10, spacing, true).empty());
}

class RulerWidget : public PaneToolsTest { };

TEST_F(RulerWidget, ClickSwitchesTheUnitAndTheLabel)
{
    QWidget parent;
    CRuler ruler;
    ASSERT_TRUE(ruler.Create(400, &parent, nullptr));
    EXPECT_EQ(ruler.Unit(), CRuler::kUnitAngstrom);
    EXPECT_EQ(ruler.UnitLabel(), QString::fromUtf8("Å"));
    EXPECT_FLOAT_EQ(ruler.Scale(), 1); // nothing plotted: counted at 1
    ruler.ToggleUnit();
    EXPECT_EQ(ruler.Unit(), CRuler::kUnitNanometre);
    EXPECT_EQ(ruler.UnitLabel(), QStringLiteral("nm"));
    EXPECT_FLOAT_EQ(ruler.Scale(), 10);
    ruler.ToggleUnit();
    EXPECT_EQ(ruler.Unit(), CRuler::kUnitAngstrom);
}

TEST_F(RulerWidget, ZeroWidthDrawsFrameAndLabelOnly)
{
    QWidget parent;
    CRuler ruler;
    ASSERT_TRUE(ruler.Create(0, &parent, nullptr));
    const QImage image = ruler.Draw();
    EXPECT_FALSE(image.isNull());
    int subdivisions = 0;
    float step = 0;
    EXPECT_FALSE(ruler.GetGridSpacing(subdivisions, step));
}

} // namespace
