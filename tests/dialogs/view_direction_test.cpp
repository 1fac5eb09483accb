// The view direction dialog: its presets, captions and tips, the refusal of a direction without length, and the
// dialog opened from a structure window's menu command turning that window's structure.
#include "dialogs/view_direction_model.h"
#include "dialogs/view_direction_view.h"
#include "modal_dialog_runner.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"
#include "platform_ui/commands/cmd_ui.h"
#include "prefs/preferences.h"
#include "window/structure_window_fixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Covers the view direction from the model to the turned window. The model tests check presets,
// index texts, labels and tips without a window. The dialog tests open a structure, choose a
// preset or type indices, and read the result from the structure's view direction or orientation.
// Alt is followed in two ways, by key events sent to the dialog and by the keyboard state, and
// separate tests cover each. This helper compares exactly, which suits whole numbers that no
// arithmetic has changed.
bool Same(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Whether the structure now looks along `direction` (a fractional direction, as the view direction is kept).
bool LooksAlong(const StructureRec* s, const Vector3& direction)
{
    // Each vector is divided by its own length, so only the direction counts: a kept (0, 0, 2.5)
    // matches (0, 0, 1), while (0, 0, -1) differs by 2 in the last component and fails. Both
    // vectors must have a length.
    const Vector3 d(s->viewDirection[0], s->viewDirection[1], s->viewDirection[2]);
    const float ld = d.Length();
    const float lw = direction.Length();
    for (int i = 0; i < 3; ++i)
        if (std::fabs(d[i] / ld - direction[i] / lw) > 1e-4f)
            return false;
    return true;
}

// Sends the key event straight to the widget, so the widget's handler runs but the keyboard state
// that Qt reports stays as it was. The modifiers agree with the key: Alt on the press, none on the
// release. Pending events are then processed, so the captions can be read right after the call.
void PressAlt(QWidget* widget, bool down)
{
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Alt, down ? Qt::AltModifier : Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    QApplication::processEvents();
}

TEST(ViewDirectionModel, PresetsGiveTheirDirectionKindAndUpVector)
{
    struct Case {
        int button;
        bool alt;
        Vector3 direction;
        bool latticeVector;
        Vector3 up;
    };
    // Alt changes only the kind, from lattice vector to plane normal; direction and up vector stay
    // the same. The z preset alone has y as its up vector, because an up vector along z would be
    // parallel to the direction of view.
    const Case cases[] = {
        {6515, false, {1, 0, 0}, true, {0, 0, 1}},
        {6516, false, {0, 1, 0}, true, {0, 0, 1}},
        {6517, false, {0, 0, 1}, true, {0, 1, 0}},
        {6518, false, {1, 1, 1}, true, {0, 0, 1}},
        {6515, true, {1, 0, 0}, false, {0, 0, 1}},
        {6516, true, {0, 1, 0}, false, {0, 0, 1}},
        {6517, true, {0, 0, 1}, false, {0, 1, 0}},
        {6518, true, {1, 1, 1}, false, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        CViewDirectionModel model;
        // Starting from the opposite kind makes a preset that leaves the kind alone fail.
        model.SetLatticeVector(!c.latticeVector);
        model.ChoosePreset(c.button, c.alt);
        EXPECT_TRUE(Same(model.Direction(), c.direction)) << c.button << " alt " << c.alt;
        EXPECT_EQ(model.IsLatticeVector(), c.latticeVector) << c.button << " alt " << c.alt;
        EXPECT_TRUE(Same(model.Up(), c.up)) << c.button << " alt " << c.alt;
    }
}

TEST(ViewDirectionModel, IndicesShowTheDirectionAsTheStructureKeepsIt)
{
    // The structure keeps its direction at the length its turn left it with; three decimals, zeros trimmed.
    struct Case {
        Vector3 kept;
        const char* shown[3];
    };
    // A whole number keeps one decimal, so 1 shows as "1.0", but zero is a plain "0". The zero
    // before the point is dropped, so 0.5 shows as ".5". 1e-5 rounds to zero at three decimals,
    // and a component that is not a number also shows as "0".
    const Case cases[] = {
        {{0, 0, 2.525f}, {"0", "0", "2.525"}},
        {{1.046f, 1.046f, 1.046f}, {"1.046", "1.046", "1.046"}},
        {{1.25f, 0, 2.5f}, {"1.25", "0", "2.5"}},
        {{0.5f, -2.25f, 1.0f}, {".5", "-2.25", "1.0"}},
        {{1e-5f, 0, -3.0f}, {"0", "0", "-3.0"}},
        {{0, 0, 0}, {"0", "0", "0"}},
        {{NAN, 1, 0}, {"0", "0", "1.0"}},
    };
    for (const Case& c : cases) {
        StructureRec structure;
        for (int i = 0; i < 3; ++i)
            structure.viewDirection[i] = c.kept[i];
        CViewDirectionModel model;
        model.Load(&structure);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(model.IndexEdit(i).GetWindowText(), c.shown[i])
                << c.kept.x << " " << c.kept.y << " " << c.kept.z << " component " << i;
    }
    // Indices beyond 100000 are not taken.
    CViewDirectionModel model;
    EXPECT_FALSE(model.IndexEdit(0).SetValue(100001.0f));
}

TEST(ViewDirectionModel, LabelsAndTipsSayWhatEachControlMeans)
{
    CViewDirectionModel model;
    model.SetLatticeVector(true);
    EXPECT_EQ(model.IndexLabel(0) + model.IndexLabel(1) + model.IndexLabel(2), "UVW");
    model.SetLatticeVector(false);
    EXPECT_EQ(model.IndexLabel(0) + model.IndexLabel(1) + model.IndexLabel(2), "hkl");
    EXPECT_EQ(CViewDirectionModel::ToolTipText(6521, false), "U or h coefficient");
    EXPECT_EQ(CViewDirectionModel::ToolTipText(6517, false), "View along the crystallographic z axis, [001]");
    // For a preset, Alt changes the tip from the axis [001] to the normal of the plane (001). The
    // tip of an index edit, checked next, is the same with and without Alt.
    EXPECT_EQ(CViewDirectionModel::ToolTipText(6517, true), "View along normal to lattice plane (001)");
    EXPECT_EQ(CViewDirectionModel::ToolTipText(6521, true), "U or h coefficient");
    // Each kind radio's tip names its own kind.
    EXPECT_EQ(
        CViewDirectionModel::ToolTipText(CViewDirectionModel::kLatticeVectorRadio, false), "Specify a lattice vector");
    EXPECT_EQ(
        CViewDirectionModel::ToolTipText(CViewDirectionModel::kPlaneNormalRadio, false), "Specify a plane normal");
}

class ViewDirectionDialogTest : public StructureWindowFixture { };

TEST_F(ViewDirectionDialogTest, TheMenuCommandOpensTheDialogAndAPresetTurnsTheWindow)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    CCmdUI state(CViewDirectionModel::kCommand);
    ASSERT_FALSE(AskCommandFilter(&state));
    state.DoUpdate(frame_, true);
    EXPECT_TRUE(state.Enabled());

    // The checks inside the lambda run only if the dialog appears, so the returned flag is checked
    // afterwards; otherwise a command that opened nothing could go unnoticed here.
    const bool opened
        = RunCommandWithDialog<CViewDirSimpleDlg>(frame_, CViewDirectionModel::kCommand, [](CViewDirSimpleDlg& dialog) {
              // The title is compared with the string resource and with its literal text, so a
              // wrong resource entry shows up as well as a wrong number.
              EXPECT_EQ(dialog.windowTitle(), LoadResString(589000));
              EXPECT_EQ(dialog.windowTitle(), "Set View Direction");
              EXPECT_EQ(dialog.PresetButton(0)->text(), "a");
              dialog.PresetButton(0)->click(); // a: along [100], applied at once
              EXPECT_FALSE(dialog.isVisible());
          });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(LooksAlong(s, {1, 0, 0}));

    // Without a structure the command is not offered.
    frame_->SetActiveDocument(nullptr);
    // A fresh state object is used because the first one already holds the enabled result from
    // above.
    CCmdUI none(CViewDirectionModel::kCommand);
    none.DoUpdate(frame_, true);
    EXPECT_FALSE(none.Enabled());
}

TEST_F(ViewDirectionDialogTest, OkTurnsAlongTheTypedIndicesAndCancelLeavesTheView)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    // The nine orientation values are copied, because the structure's own array would change along
    // with any turn.
    const std::vector<float> before(s->orientation, s->orientation + 9);
    g_pPreferences->ViewDirLatticePlane.Set(false);
    {
        CViewDirSimpleDlg dialog(frame_);
        dialog.show();
        EXPECT_TRUE(dialog.PlaneNormalRadio()->isChecked());
        // setText does not emit textEdited, which Qt reserves for changes made by the user, so the
        // signal is emitted by hand to make the dialog take the text as typed.
        dialog.IndexEdit(0)->setText("7");
        emit dialog.IndexEdit(0)->textEdited("7");
        dialog.CancelButton()->click();
    }
    EXPECT_EQ(std::vector<float>(s->orientation, s->orientation + 9), before);
    EXPECT_FALSE(g_pPreferences->ViewDirLatticePlane.Get()); // the dialog only reads it
    g_pPreferences->ViewDirLatticePlane.Set(true);

    // The dialog picks its kind from the preference when it opens, so it is built only after the
    // preference has been changed.
    CViewDirSimpleDlg dialog(frame_);
    dialog.show();
    EXPECT_TRUE(dialog.LatticeVectorRadio()->isChecked());
    EXPECT_EQ(dialog.IndexLabel(0)->text(), "U");
    for (int i = 0; i < 3; ++i) {
        // Types the indices [0 1 0], one edit at a time.
        const QString text = i == 1 ? "1" : "0";
        dialog.IndexEdit(i)->setText(text);
        emit dialog.IndexEdit(i)->textEdited(text);
    }
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(LooksAlong(s, {0, 1, 0}));
}

TEST_F(ViewDirectionDialogTest, TheDialogOpensWithTheDirectionTheStructureKeeps)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    // The edits hold the kept components to the three decimals they show.
    const auto expectShownAsKept = [this, s](const Vector3& chosen) {
        ASSERT_TRUE(LooksAlong(s, chosen));
        CViewDirSimpleDlg dialog(frame_);
        dialog.show();
        // Rounding to three decimals is off by at most 0.0005, and the tolerance adds a little for
        // float arithmetic.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(dialog.IndexEdit(i)->text().toFloat(), s->viewDirection[i], 0.0006f) << "component " << i;
        dialog.CancelButton()->click();
    };
    {
        CViewDirSimpleDlg dialog(frame_);
        dialog.show();
        dialog.PresetButton(2)->click(); // c
    }
    // The kept component has to differ clearly from the 1 that the preset stands for. If it were
    // 1.005, a dialog showing the chosen direction instead of the kept one could hardly be told
    // apart, so the test stops there.
    ASSERT_GT(std::fabs(std::fabs(s->viewDirection[2]) - 1.0f), 0.01f) << "the turn keeps a length of its own";
    expectShownAsKept({0, 0, 1});
    {
        CViewDirSimpleDlg dialog(frame_);
        dialog.show();
        for (int i = 0; i < 3; ++i) {
            dialog.IndexEdit(i)->setText("1");
            emit dialog.IndexEdit(i)->textEdited("1");
        }
        // Unlike a preset, typed indices take effect only with OK, so the structure is compared
        // after this click.
        dialog.OkButton()->click();
    }
    expectShownAsKept({1, 1, 1});
}

TEST_F(ViewDirectionDialogTest, AZeroDirectionIsRefusedAndTheViewStays)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    const std::vector<float> before(s->orientation, s->orientation + 9);
    CViewDirSimpleDlg dialog(frame_);
    dialog.show();
    // All three indices must be zero: a single one left over from the opened direction would still
    // give a direction.
    for (int i = 0; i < 3; ++i) {
        dialog.IndexEdit(i)->setText("0");
        emit dialog.IndexEdit(i)->textEdited("0");
    }
    dialog.OkButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(std::vector<float>(s->orientation, s->orientation + 9), before);
    // Dividing by a zero length would leave infinite or undefined values in the orientation.
    for (float v : s->orientation)
        EXPECT_TRUE(std::isfinite(v));
    // The indices are back at [0 0 1], ready for another try.
    EXPECT_EQ(dialog.IndexEdit(2)->text(), "1.0");
    // The model is reset together with the edits, so a second OK would use the same direction that
    // is shown.
    EXPECT_TRUE(Same(dialog.Model().Direction(), {0, 0, 1}));
}

TEST_F(ViewDirectionDialogTest, AltRelabelsThePresetsWhileItIsHeld)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CViewDirSimpleDlg dialog(frame_);
    dialog.show();
    PressAlt(&dialog, true);
    EXPECT_TRUE(dialog.Model().AltDown());
    EXPECT_EQ(dialog.PresetButton(0)->text(), "N(100)");
    // The fourth preset is checked as well as the first because its plain caption is an index
    // triple, "[111]", and not an axis letter.
    EXPECT_EQ(dialog.PresetButton(3)->text(), "N(111)");
    PressAlt(&dialog, false);
    EXPECT_EQ(dialog.PresetButton(0)->text(), "a");
    EXPECT_EQ(dialog.PresetButton(3)->text(), "[111]");
    // Switching the kind relabels the indices and keeps the numbers.
    const QString first = dialog.IndexEdit(0)->text();
    dialog.PlaneNormalRadio()->click();
    EXPECT_EQ(dialog.IndexLabel(0)->text(), "h");
    EXPECT_EQ(dialog.IndexEdit(0)->text(), first);
}

// The tip a preset shows is chosen by the key state when it is asked for: not by the Alt flag the captions follow.
TEST_F(ViewDirectionDialogTest, APresetsTipFollowsAltHeldWhenTheTipIsAsked)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CViewDirSimpleDlg dialog(frame_);
    dialog.show();
    QPushButton* preset = dialog.PresetButton(2);
    // Delivers the tooltip request directly, with no need to hover over the button. The tip is
    // read only afterwards, since it is chosen while the request is handled.
    const auto askedTip = [preset] {
        QHelpEvent ask(QEvent::ToolTip, QPoint(2, 2), preset->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(preset, &ask);
        return preset->toolTip();
    };
    const QString along = "View along the crystallographic z axis, [001]";
    const QString normal = "View along normal to lattice plane (001)";

    PressAlt(&dialog, true); // the flag only: the window system saw no key
    ASSERT_TRUE(dialog.Model().AltDown());
    // The captions' flag is set here, yet the tip still names the axis, so the flag plays no part
    // in it.
    EXPECT_EQ(askedTip(), along);
    PressAlt(&dialog, false);

    // Pressing the key on the window handle, not on the widget, makes it reach the keyboard state
    // that queryKeyboardModifiers reports. The assertion that follows confirms this before the tip
    // is asked for.
    QTest::keyPress(dialog.windowHandle(), Qt::Key_Alt, Qt::AltModifier);
    ASSERT_TRUE(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
    EXPECT_EQ(askedTip(), normal);
    // The release takes the same route as the press; otherwise Alt would still count as held for
    // the last check and for later tests.
    QTest::keyRelease(dialog.windowHandle(), Qt::Key_Alt, Qt::NoModifier);
    ASSERT_FALSE(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
    EXPECT_EQ(askedTip(), along);
}

} // namespace
