// The duplicate atoms dialog: what typing does to an offset, the answers remembered between openings, and OK
// duplicating the selected atoms of a real structure window.
#include "core/matrix3x3.h"
#include "core/stderr_capture.h"
#include "dialogs/duplicate_atoms_command.h"
#include "dialogs/duplicate_atoms_view.h"
#include "modal_dialog_runner.h"
#include "model/orientation.h"
#include "model/structure_rec.h"
#include "window/structure_window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(DupAtomsModel, TypingTakesNumbersAndWaitsForUnfinishedOnes)
{
    CDupAtomsModel::ForgetRemembered();
    CDupAtomsModel model;
    EXPECT_FALSE(model.Shift());
    EXPECT_FALSE(model.OffsetsEnabled());
    EXPECT_EQ(model.Offset(0), 1.0f);
    EXPECT_EQ(model.Offset(1), 1.0f);
    EXPECT_EQ(model.Offset(2), 0.0f);
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {{"2.5", 2.5f}, {"-", 2.5f}, {"-3.", 2.5f}, {"+", 2.5f}, {"-3.25", -3.25f}, {"abc", 0.0f}};
    for (const Case& c : cases) {
        model.TypeOffset(0, QString::fromLatin1(c.text));
        EXPECT_EQ(model.Offset(0), c.value) << c.text;
    }
    EXPECT_EQ(model.OffsetOutOfRange(), -1);
    // A number too large for a float, or none that is finite, is out of range rather than read as 0.
    for (const char* text : {"1e39", "-1e39", "1e400", "inf", "nan"}) {
        CDupAtomsModel outside;
        outside.TypeOffset(1, QString::fromLatin1(text));
        EXPECT_EQ(outside.OffsetOutOfRange(), 1) << text;
    }
    model.TypeOffset(2, QStringLiteral("100.5"));
    EXPECT_EQ(model.OffsetOutOfRange(), 2);
    EXPECT_EQ(model.OffsetToSend(), (std::array<float, 3>{0, 0, 0}));
    model.SetShift(true);
    EXPECT_EQ(model.OffsetToSend(), (std::array<float, 3>{0, 1, 100.5f}));
}

class DupAtomsTest : public StructureWindowFixture {
protected:
    // Runs the command's handler on the window (the product's filter keeps the menu item disabled), acting on
    // the dialog while it is open.
    bool RunWithDialog(std::function<void(CDupAtoms&)> act)
    {
        return ::RunWithDialog<CDupAtoms>(
            [this] { CDupAtomsCommand().RunCommand(*frame_, CDupAtomsModel::kCommand); }, std::move(act));
    }
};

TEST_F(DupAtomsTest, OkDuplicatesTheSelectedAtomsAndTheAnswersAreRemembered)
{
    CDupAtomsModel::ForgetRemembered();
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    const int atoms = s->numAtoms;
    s->atoms[0].selected = s->atoms[1].selected = 1;
    const Matrix3x3 seen = OrientationOf(s);
    const float drawnAt[2][3] = {{s->atoms[0].view[0], s->atoms[0].view[1], s->atoms[0].view[2]},
        {s->atoms[1].view[0], s->atoms[1].view[1], s->atoms[1].view[2]}};

    ASSERT_TRUE(RunWithDialog([](CDupAtoms& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Duplicate Atoms");
        EXPECT_FALSE(dialog.ShiftCheck()->isChecked());
        EXPECT_FALSE(dialog.OffsetEdit(0)->isEnabled());
        EXPECT_EQ(dialog.OffsetEdit(1)->text(), "1");
        dialog.ShiftCheck()->click();
        EXPECT_TRUE(dialog.OffsetEdit(0)->isEnabled());
        dialog.OffsetEdit(2)->setText(QStringLiteral("2.5"));
        emit dialog.OffsetEdit(2)->textEdited(QStringLiteral("2.5"));
        dialog.OkButton()->click();
    }));
    ASSERT_EQ(s->numAtoms, atoms + 2);
    // The window is drawn again as the user saw it, from the same side, and the copies stand 1, 1 and 2.5 Angstrom
    // from their originals along that view's axes: right, up and towards the viewer.
    QApplication::processEvents();
    EXPECT_EQ(OrientationOf(s), seen);
    const float offset[3] = {1, 1, 2.5f};
    for (int k = 0; k < 2; ++k) {
        const AtomRec& source = s->atoms[k];
        const AtomRec& copy = s->atoms[atoms + k];
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(source.view[axis], drawnAt[k][axis], 1e-4f) << "atom " << k << " axis " << axis;
            EXPECT_NEAR(copy.view[axis] - source.view[axis], offset[axis], 1e-4f) << "copy " << k << " axis " << axis;
        }
        EXPECT_GT(copy.pixelX, source.pixelX) << "copy " << k;
        EXPECT_LT(copy.pixelY, source.pixelY) << "copy " << k;
    }

    // Cancel sends nothing; the next opening shows what OK took.
    ASSERT_TRUE(RunWithDialog([](CDupAtoms& dialog) {
        EXPECT_TRUE(dialog.ShiftCheck()->isChecked());
        EXPECT_EQ(dialog.OffsetEdit(2)->text(), "2.5");
    }));
    EXPECT_EQ(s->numAtoms, atoms + 2);
    EXPECT_TRUE(CDupAtomsModel().Shift());
}

TEST_F(DupAtomsTest, AnOffsetOutOfRangeKeepsTheDialogOpen)
{
    CDupAtomsModel::ForgetRemembered();
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    const int atoms = s->numAtoms;
    s->atoms[0].selected = 1;
    for (const char* text : {"250", "1e39"}) {
        ASSERT_TRUE(RunWithDialog([text](CDupAtoms& dialog) {
            dialog.ShiftCheck()->click();
            emit dialog.OffsetEdit(0)->textEdited(QString::fromLatin1(text));
            dialog.OkButton()->click();
            EXPECT_TRUE(dialog.isVisible()) << text;
        }));
        EXPECT_EQ(s->numAtoms, atoms) << text;
    }
}

// A click on the shift box reads the offsets back as OK does: one out of range is refused there and then, with
// the focus in its edit.
TEST_F(DupAtomsTest, TheShiftBoxRefusesAnOffsetOutOfRange)
{
    CDupAtomsModel::ForgetRemembered();
    ASSERT_NE(OpenStructure(QStringLiteral("Benzene.qnmf")), nullptr);
    QString said;
    ASSERT_TRUE(RunWithDialog([&](CDupAtoms& dialog) {
        ASSERT_FALSE(dialog.ShiftCheck()->isChecked());
        emit dialog.OffsetEdit(1)->textEdited(QStringLiteral("-250"));
        StderrCapture capture;
        dialog.ShiftCheck()->click();
        said = capture.Take();
        EXPECT_TRUE(dialog.OffsetEdit(1)->isEnabled());
        EXPECT_EQ(dialog.focusWidget(), dialog.OffsetEdit(1));
    }));
    EXPECT_EQ(said.count(QStringLiteral("Value out of range.")), 1) << said.toStdString();
}

} // namespace
