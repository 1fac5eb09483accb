// The selection coordinates dialog: what its radios show, several atoms offered only an offset, OK placing or
// moving the selected atoms of a structure window, and the refusals without a selected atom.
#include "app/selection_exceptions.h"
#include "command_group_runner.h"
#include "dialogs/selection_coordinates_view.h"
#include "model/selection.h"
#include "model/structure_rec.h"
#include "window/question_answerer.h"
#include "window/structure_window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// QLineEdit emits textEdited for a user's edits but not for setText, so the signal is emitted by
// hand; without it, slots connected to it would not run.
void TypeText(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

// The dialog writes its own numbers with four decimals but leaves typed text alone until it fills
// the edit anew, so a typed "0.5" comes back as "0.5000".
QString Four(float value)
{
    return QString::number(double(value), 'f', 4);
}

// Whether a site of the structure sits at `fract` (within the cell).
bool HasSiteAt(const StructureRec* s, const float fract[3])
{
    for (int i = 0; i < s->numSites; ++i) {
        bool same = true;
        for (int k = 0; k < 3; ++k) {
            // Coordinates repeat with the cell, so the shorter way round counts: 0.99998 against
            // 0.00001 gives d = 0.99997 and 1 - d = 0.00003, a match. Both values must lie within
            // the cell, since a d above 1 would make 1 - d negative and pass as well.
            const float d = std::fabs(s->sites[i].fract[k] - fract[k]);
            same = same && std::min(d, 1.0f - d) < 1e-4f;
        }
        if (same)
            return true;
    }
    return false;
}

class SelCoordsTest : public StructureWindowFixture { };

TEST_F(SelCoordsTest, TheRadiosShowTheCoordinatesOfTheirChoiceAndKeepWhatWasTyped)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    // The selection has to come first: the dialog's constructor throws when no atom is selected.
    SetAtomSelected(s, 2, true);
    const AtomRec& atom = s->atoms[2];
    CEditSelCoords dialog(frame_);
    dialog.show();

    struct Step {
        const char* what;
        std::function<void()> act;
        bool offset;
        bool fractional;
        QString label;
        QString first; // the x edit
    };
    // The steps share one dialog, each starting from what the step before left. Absolute
    // coordinates are kept apart by system: the fractional 0.5 leaves the Cartesian x at the
    // atom's own value. The offset is one set of numbers for both systems, so 1.25 changes its
    // label but is not converted.
    const Step steps[] = {
        {"a molecule opens on the atom's Cartesian coordinates", [] {}, false, false, "x [Å]", Four(atom.view[0])},
        {"fractional", [&] { dialog.FractionalRadio()->click(); }, false, true, "x", Four(atom.fract[0])},
        {"a fractional x typed", [&] { TypeText(dialog.Edit(0), "0.5"); }, false, true, "x", "0.5"},
        {"Cartesian again", [&] { dialog.CartesianRadio()->click(); }, false, false, "x [Å]", Four(atom.view[0])},
        {"the typed fractional x is kept", [&] { dialog.FractionalRadio()->click(); }, false, true, "x", "0.5000"},
        {"offset", [&] { dialog.OffsetRadio()->click(); }, true, true, "Δx", "0.0000"},
        {"an offset typed", [&] { TypeText(dialog.Edit(0), "1.25"); }, true, true, "Δx", "1.25"},
        {"the offset keeps its numbers in Cartesian", [&] { dialog.CartesianRadio()->click(); }, true, false, "Δx [Å]",
            "1.25"},
        {"back to the atom", [&] { dialog.AbsoluteRadio()->click(); }, false, false, "x [Å]", Four(atom.view[0])},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(dialog.OffsetRadio()->isChecked(), step.offset) << step.what;
        EXPECT_EQ(dialog.FractionalRadio()->isChecked(), step.fractional) << step.what;
        EXPECT_EQ(dialog.Label(0)->text(), step.label) << step.what;
        EXPECT_EQ(dialog.Edit(0)->text(), step.first) << step.what;
    }
    // The last step went back to the atom's coordinates, so the offset is chosen again before the
    // result is read. 1.25 is exact in binary, hence the comparison without a tolerance.
    dialog.OffsetRadio()->click();
    const std::array<float, 3> result = dialog.Model().Result();
    EXPECT_EQ(result[0], 1.25f);
}

TEST_F(SelCoordsTest, SeveralSelectedAtomsOfferOnlyAnOffset)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    for (int atom : {0, 1, 2})
        SetAtomSelected(s, atom, true);
    CEditSelCoords dialog(frame_);
    // With several atoms there is no single position to show, so the offset is checked and both
    // radios are disabled to hold that choice.
    EXPECT_FALSE(dialog.AbsoluteRadio()->isEnabled());
    EXPECT_FALSE(dialog.OffsetRadio()->isEnabled());
    EXPECT_TRUE(dialog.OffsetRadio()->isChecked());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialog.Edit(i)->text(), "0.0000");
    EXPECT_EQ(dialog.Label(2)->text(), "Δz [Å]");
}

TEST_F(SelCoordsTest, OkPlacesTheSelectedAtomOrMovesItByAFractionalOffset)
{
    StructureRec* s = OpenStructure(QStringLiteral("RockSalt.qndf"));
    ASSERT_NE(s, nullptr);
    SetAtomSelected(s, 0, true);
    // Giving up the crystal's symmetry is agreed to with the first button, so this must be in
    // place before the command runs.
    QuestionAnswerer answers(kAlertFirstButton);
    ASSERT_TRUE(RunGroupWithDialog<CEditSelCoords>(frame_, CSelCoordsModel::kCommand, [](CEditSelCoords& dialog) {
        // A crystal opens fractional on its atom.
        EXPECT_TRUE(dialog.FractionalRadio()->isChecked());
        EXPECT_EQ(dialog.Label(0)->text(), "x");
        TypeText(dialog.Edit(0), "0.1");
        TypeText(dialog.Edit(1), "0.2");
        TypeText(dialog.Edit(2), "0.3");
        dialog.OkButton()->click();
    }));
    const float placed[3] = {0.1f, 0.2f, 0.3f};
    EXPECT_TRUE(HasSiteAt(s, placed));

    ClearSelection(s, false);
    const int atom = 0;
    SetAtomSelected(s, atom, true);
    // Copied by value, because the command changes the atom's record. The check works from
    // whichever atom has index 0 now, which need not be the one placed above.
    const float start[3] = {s->atoms[atom].fract[0], s->atoms[atom].fract[1], s->atoms[atom].fract[2]};
    ASSERT_TRUE(RunGroupWithDialog<CEditSelCoords>(frame_, CSelCoordsModel::kCommand, [](CEditSelCoords& dialog) {
        dialog.OffsetRadio()->click();
        TypeText(dialog.Edit(0), "0.25");
        dialog.OkButton()->click();
    }));
    // The sum is brought back into the cell: a start of 0.9 gives 1.15 and is expected at 0.15,
    // while 0.1 gives 0.35. The y and z edits keep their zero offset.
    const float moved[3] = {start[0] + 0.25f - std::floor(start[0] + 0.25f), start[1], start[2]};
    EXPECT_TRUE(HasSiteAt(s, moved));
}

// The command ends with the window marked modified whether the dialog was accepted or cancelled; a refused
// symmetry question ends it before the dialog, with nothing changed.
TEST_F(SelCoordsTest, TheCommandEndsModifiedAfterTheDialogEvenWhenCancelled)
{
    struct Case {
        const char* example;
        int answer;
        bool opens;
        bool modified;
    };
    // Benzene's dialog opens and is cancelled; Rutile's symmetry question is declined with the
    // second button, so its callback is not reached.
    for (const Case& c :
        {Case{"Benzene.qnmf", kAlertFirstButton, true, true}, Case{"Rutile.qndf", kAlertSecondButton, false, false}}) {
        SCOPED_TRACE(c.example);
        StructureRec* s = OpenStructure(QString::fromLatin1(c.example));
        ASSERT_NE(s, nullptr);
        SetAtomSelected(s, 0, true);
        // Cleared after the selection is made, so that a flag found set later comes from the
        // command.
        frame_->GetDocument()->SetModifiedFlag(false);
        QuestionAnswerer answers(c.answer);
        EXPECT_EQ(RunGroupWithDialog<CEditSelCoords>(
                      frame_, CSelCoordsModel::kCommand, [](CEditSelCoords& dialog) { dialog.reject(); }),
            c.opens);
        EXPECT_EQ(frame_->IsModified(), c.modified);
    }
}

TEST_F(SelCoordsTest, WithoutASelectedAtomTheCommandIsOffAndTheDialogRefuses)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(GroupEnables(frame_, CSelCoordsModel::kCommand));
    EXPECT_THROW(CEditSelCoords dialog(frame_), CQNXNoAtomsSelected);
    QuestionAnswerer answers(kAlertFirstButton);
    // Running the command in spite of its disabled state ends in an alert instead of an exception
    // reaching the test, and no dialog opens.
    EXPECT_FALSE(RunGroupWithDialog<CEditSelCoords>(frame_, CSelCoordsModel::kCommand, [](CEditSelCoords&) {}));
    EXPECT_EQ(answers.headlines, QStringList{"No atoms in current selection."});
}

} // namespace
