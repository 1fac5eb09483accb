// The angle calculator palette on a structure window: the angle between two lattice directions or plane normals,
// "---" for a vector without length, and the presets.
#include "dialogs/angle_calculator_view.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "window/structure_window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Feeds two three-component vectors to the angle palette and checks the result as a number, as
// text and on the palette's label. Palette() is the usual way in: it shows the palette, refreshes
// its target and sets both vectors to directions, so a test begins with known modes. A structure
// has to be opened before that call, unless the test is about the palette without one.
class AngleCalculatorTest : public StructureWindowFixture {
protected:
    CCalcAngle& Palette()
    {
        CCalcAngleView* view = CCalcAngleView::ShowPalette();
        EXPECT_NE(view, nullptr);
        // Refreshed before the modes are set, so the calculator handed back reflects the structure
        // the test has opened, or the lack of one.
        view->Model().RefreshTarget();
        CCalcAngle& p = view->Calculator();
        for (int v = 0; v < 2; ++v)
            p.SetDirection(v, true);
        return p;
    }
};

TEST_F(AngleCalculatorTest, AnglesBetweenDirectionsAndNormals)
{
    ASSERT_NE(OpenStructure(QStringLiteral("RockSalt.qndf")), nullptr);
    CCalcAngle& p = Palette();
    ASSERT_TRUE(p.IsEnabled());
    p.OnPresetCommand(CommandIds::kAngleVector1Along100); // first [100]
    p.OnPresetCommand(CommandIds::kAngleVector2Along001); // second [001]
    EXPECT_NEAR(p.ComputeAngle(), 90.0f, 1e-4f);
    EXPECT_EQ(p.ResultText(), "90.00000°");
    EXPECT_EQ(CCalcAngleView::Instance()->Result()->text(), "90.00000°");
    // The second vector goes from [001] through [101] and [100] to [110], so it has a length at
    // each step. Against [100] the cosine is 1/√2, hence 45°.
    p.Edit(1, 0).SetValue(1.0f);
    p.Edit(1, 2).SetValue(0.0f);
    p.Edit(1, 1).SetValue(1.0f); // [110]
    EXPECT_EQ(p.ResultText(), "45.00000°");
    // This clears the only non-zero component of [100]. ComputeAngle() then gives 0, as it would
    // for parallel vectors; only the text tells the two apart.
    p.Edit(0, 0).SetValue(0.0f); // [000]
    EXPECT_EQ(p.ResultText(), "---");
    EXPECT_EQ(p.ComputeAngle(), 0.0f);
}

// A palette made anew starts with the focus on the first number of the first vector.
TEST_F(AngleCalculatorTest, ANewPaletteStartsOnTheFirstNumber)
{
    ASSERT_NE(OpenStructure(QStringLiteral("RockSalt.qndf")), nullptr);
    // A palette left by an earlier test would keep its own focus. Deleting a null instance does
    // nothing.
    delete CCalcAngleView::Instance();
    CCalcAngleView* view = CCalcAngleView::ShowPalette();
    ASSERT_NE(view, nullptr);
    view->Model().RefreshTarget();
    ASSERT_TRUE(view->Edit(0, 0)->isEnabled());
    // focusWidget() names the child that holds the focus within the palette, even if the palette
    // is not the active window.
    EXPECT_EQ(view->focusWidget(), view->Edit(0, 0));
}

TEST_F(AngleCalculatorTest, ThePlanePresetTicksThePlaneNormal)
{
    StructureRec* s = OpenStructure(QStringLiteral("RockSalt.qndf"));
    ASSERT_NE(s, nullptr);
    CCalcAngle& p = Palette();
    p.OnPresetCommand(CCalcAngle::kLatticePlanePresets[0]);
    EXPECT_FALSE(p.IsDirection(0));
    EXPECT_TRUE(CCalcAngleView::Instance()->NormalRadio(0)->isChecked());
    EXPECT_EQ(p.Caption(0, 0) + p.Caption(0, 1) + p.Caption(0, 2), "hkl");
    EXPECT_EQ(CCalcAngleView::Instance()->Caption(0, 0)->text(), "h");
    EXPECT_EQ(p.Caption(1, 0) + p.Caption(1, 1) + p.Caption(1, 2), "UVW");
    // In a cubic cell the normal of (111) lies along [111].
    p.OnPresetCommand(CommandIds::kAngleVector2Along100);
    for (int c = 0; c < 3; ++c) {
        p.Edit(0, c).SetValue(1.0f);
        p.Edit(1, c).SetValue(1.0f);
    }
    // The tolerance is wide because a cosine one float step below 1 already corresponds to about
    // 0.02°.
    EXPECT_NEAR(p.ComputeAngle(), 0.0f, 0.05f);
}

TEST_F(AngleCalculatorTest, WithoutAWindowEveryComponentIsZero)
{
    CCalcAngle& p = Palette();
    EXPECT_FALSE(p.IsEnabled());
    EXPECT_EQ(p.Edit(0, 0).GetValue(), 0.0f);
    EXPECT_EQ(p.ResultText(), "---");
}

} // namespace
