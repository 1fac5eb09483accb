// The cell transformation dialog: its presets for each lattice, the refusals of OK, the fields that typing makes
// "Custom", and OK applying the chosen transformation to a window's crystal as the model's operation does.
#include "dialogs/cell_transform_model.h"
#include "dialogs/cell_transform_view.h"
#include "model/cell_transform.h"
#include "prefs/preferences.h"
#include "same_icon_picture.h"
#include "structure_comparison.h"
#include "window/question_answerer.h"
#include "window/structure_window_fixture.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Writes the entries of p through SetValue, so no text is parsed on the way. Field i takes p.m[i],
// the order in which the tests compare GetMatrix with p afterwards.
void SetMatrix(CTransformCellModel& model, const Matrix3x3& p)
{
    for (int i = 0; i < 9; ++i)
        model.MatrixCell(i).SetValue(p.m[i], true);
}

// What OK says for the chosen preset of a lattice: accepted, or the headline of the refusal.
QString Outcome(CTransformCellModel& model)
{
    // The answerer has to exist before Validate runs: a refusal raises an alert, which the
    // answerer dismisses with the first button and whose headline it records.
    QuestionAnswerer answers(kAlertFirstButton);
    if (model.Validate())
        return QStringLiteral("ok");
    // Reading through value(0) keeps a refusal without an alert from indexing an empty list; such
    // a refusal then matches none of the expected outcomes.
    return answers.headlines.value(0);
}

// Each case builds a fresh model for its letter, applies one preset and asks OK, so nothing
// carries over from one case to the next. The outcome depends on the lattice points in the new
// cell: the matrix's determinant times the points of the old cell.
TEST(CellTransformModel, PresetsAreCheckedForTheirLattice)
{
    const QString matrix = QStringLiteral("Invalid transformation matrix.");
    struct Case {
        char16_t letter;
        int preset;
        QString outcome;
    };
    const Case cases[] = {
        {u'P', CTransformCellModel::kPrimitive, "ok"},
        {u'P', CTransformCellModel::kRhombohedral, "ok"},
        {u'F', CTransformCellModel::kPrimitive, "ok"},
        {u'I', CTransformCellModel::kPrimitive, "ok"},
        // Rhombohedral from a centred cell: 3/2 lattice points for A, B, C and I; three quarters of four for F.
        {u'A', CTransformCellModel::kRhombohedral, matrix},
        {u'B', CTransformCellModel::kRhombohedral, matrix},
        {u'C', CTransformCellModel::kRhombohedral, matrix},
        {u'I', CTransformCellModel::kRhombohedral, matrix},
        {u'F', CTransformCellModel::kRhombohedral, "ok"},
        // From R: the face-centred cell has 4/3 points, the primitive one a third of three (rounded thirds).
        {u'R', CTransformCellModel::kFaceCentred, matrix},
        {u'R', CTransformCellModel::kPrimitive, "ok"},
        {u'R', CTransformCellModel::kRhombohedral, "ok"},
        {u'P', CTransformCellModel::kPlane111, "ok"},
        {u'P', CTransformCellModel::kSupercell3, "ok"},
    };
    for (const Case& c : cases) {
        CTransformCellModel model(c.letter);
        model.SelectPreset(c.preset);
        model.ApplyPreset();
        // The letter is narrowed to char so that a failure message shows the letter and not its
        // character code; the letters used here are all ASCII.
        EXPECT_EQ(Outcome(model), c.outcome) << char(c.letter) << " preset " << c.preset;
    }
}

// Both tables work on a P lattice with a new model per row, so the verdict comes from the entered
// numbers alone and not from a centring.
TEST(CellTransformModel, OkRefusesMatricesPlanesAndSupercellsThatMakeNoCell)
{
    const QString matrix = QStringLiteral("Invalid transformation matrix.");
    const QString plane = QStringLiteral("Invalid projection plane.");
    const QString supercell = QStringLiteral("Invalid supercell.");
    struct MatrixCase {
        Matrix3x3 p;
        QString outcome;
    };
    // With one lattice point in the old cell, the determinant is the number of points in the new
    // one: 2 is accepted, 0.5 would leave half a point, 0 gives a cell without volume, and -1
    // turns the axes left-handed.
    const MatrixCase matrices[] = {
        {Matrix3x3(2, 0, 0, 0, 1, 0, 0, 0, 1), "ok"},
        {Matrix3x3(0.5f, 0, 0, 0, 1, 0, 0, 0, 1), matrix},
        {Matrix3x3(0, 0, 0, 0, 1, 0, 0, 0, 1), matrix},
        {Matrix3x3(-1, 0, 0, 0, 1, 0, 0, 0, 1), matrix},
    };
    for (const MatrixCase& c : matrices) {
        CTransformCellModel model(u'P');
        SetMatrix(model, c.p);
        EXPECT_EQ(Outcome(model), c.outcome) << c.p.m[0];
        // A refused matrix stays for another try.
        EXPECT_EQ(model.GetMatrix(), c.p);
    }
    struct TripleCase {
        int mode;
        std::array<int, 3> values;
        QString outcome;
    };
    // Indices 0 0 0 name no plane. Counts 1 1 1 would only repeat the cell, and a zero count is
    // refused even beside larger ones, while a single count above 1, as in 2 1 1, is enough.
    const TripleCase triples[] = {
        {CTransformCellModel::kModePlane, {0, 0, 0}, plane},
        {CTransformCellModel::kModePlane, {0, 0, 1}, "ok"},
        {CTransformCellModel::kModeSupercell, {1, 1, 1}, supercell},
        {CTransformCellModel::kModeSupercell, {0, 2, 2}, supercell},
        {CTransformCellModel::kModeSupercell, {2, 1, 1}, "ok"},
    };
    for (const TripleCase& c : triples) {
        CTransformCellModel model(u'P');
        // The kind is chosen before the values are set, because a change of kind fills untouched
        // fields from that kind's first preset and could replace numbers entered earlier.
        model.ChooseMode(c.mode);
        for (int i = 0; i < 3; ++i)
            (c.mode == CTransformCellModel::kModePlane ? model.PlaneCell(i) : model.CountCell(i))
                .SetValue(c.values[i], true);
        EXPECT_EQ(Outcome(model), c.outcome) << c.mode << " " << c.values[0] << c.values[1] << c.values[2];
    }
}

TEST(CellTransformModel, PresetsFillTheirFieldsAndTypingMakesThemCustom)
{
    // A new P model already holds the primitive preset in matrix mode with the identity as its
    // matrix, before any preset is selected or applied.
    CTransformCellModel primitive(u'P');
    EXPECT_EQ(primitive.Preset(), CTransformCellModel::kPrimitive);
    EXPECT_EQ(primitive.Mode(), CTransformCellModel::kModeMatrix);
    EXPECT_EQ(primitive.GetMatrix(), Matrix3x3::Identity());
    primitive.SelectPreset(CTransformCellModel::kRhombohedral);
    primitive.ApplyPreset();
    // The determinant is 1 * (0 + 1) + 1 * (1 + 1) = 3, so the rhombohedral cell taken from P
    // holds three lattice points, a whole number that OK accepts.
    EXPECT_EQ(primitive.GetMatrix(), Matrix3x3(1, -1, 0, -1, 0, 1, -1, -1, -1));

    CTransformCellModel rhombohedral(u'R');
    // The same preset yields another matrix for another letter: an R lattice keeps its axes, where
    // P above needed a real change of cell.
    rhombohedral.SelectPreset(CTransformCellModel::kRhombohedral);
    rhombohedral.ApplyPreset();
    EXPECT_EQ(rhombohedral.GetMatrix(), Matrix3x3::Identity());

    CTransformCellModel face(u'F');
    Matrix3x3 fPrimitive;
    // An assertion and not an expectation, since fPrimitive is of use as the expected matrix only
    // when the function reports success.
    ASSERT_TRUE(CentringToPrimitiveMatrix(u'F', fPrimitive));
    EXPECT_EQ(face.GetMatrix(), fPrimitive);
    EXPECT_EQ(face.MatrixCell(1).GetWindowText(), "0.5");

    // Reset on I keeps the primitive cell of I, not the identity.
    CTransformCellModel body(u'I');
    // Typing is imitated in two steps, the text first and then its parsing; after both, the preset
    // has turned from primitive to custom.
    body.MatrixCell(0).OnTextTyped(QStringLiteral("3"));
    body.MatrixCell(0).ParseText(true);
    EXPECT_EQ(body.Preset(), CTransformCellModel::kCustom);
    EXPECT_TRUE(body.IsCustomised());
    body.Reset();
    Matrix3x3 iPrimitive;
    ASSERT_TRUE(CentringToPrimitiveMatrix(u'I', iPrimitive));
    EXPECT_EQ(body.GetMatrix(), iPrimitive);
    EXPECT_EQ(body.Preset(), CTransformCellModel::kPrimitive);
    EXPECT_FALSE(body.IsCustomised());

    // Typed indices survive a change of kind; untouched fields take the kind's first preset.
    CTransformCellModel typed(u'P');
    typed.ChooseMode(CTransformCellModel::kModeSupercell);
    // The extra parentheses keep the commas of the array type and its list from splitting the
    // macro's arguments.
    EXPECT_EQ(typed.GetSupercellSize(), (std::array<int, 3>{2, 2, 2}));
    // The index is typed while the supercell kind is active, so the later switch to the plane kind
    // meets a field the user has already touched and must leave its 4 alone.
    typed.PlaneCell(2).OnTextTyped(QStringLiteral("4"));
    typed.PlaneCell(2).ParseText(true);
    typed.ChooseMode(CTransformCellModel::kModePlane);
    EXPECT_EQ(typed.Mode(), CTransformCellModel::kModePlane);
    EXPECT_EQ(typed.GetLatticePlane()[2], 4);
}

TEST(CellTransformModel, TheAdvancedFormIsRememberedAndShowsTheFieldsOfItsKind)
{
    // The preference is global and a new model reads it, so it is set before the model is built;
    // otherwise an earlier test could decide which form appears.
    g_pPreferences->CellXformAdvanced.Set(false);
    CTransformCellModel model(u'P');
    EXPECT_FALSE(model.IsShown(CTransformCellModel::kFirstMatrixCell));
    EXPECT_TRUE(model.IsShown(CTransformCellModel::kPresetCombo));
    model.ToggleAdvanced();
    EXPECT_TRUE(g_pPreferences->CellXformAdvanced.Get());
    // A second model, built after the toggle, opens expanded, which shows that the choice passes
    // through the preference and not just through the first model.
    EXPECT_TRUE(CTransformCellModel(u'P').IsExpanded());
    // The offset 8 reaches the last of the nine matrix fields.
    EXPECT_TRUE(model.IsShown(CTransformCellModel::kFirstMatrixCell + 8));
    EXPECT_TRUE(model.IsShown(CTransformCellModel::kResetButton));
    EXPECT_FALSE(model.IsShown(CTransformCellModel::kAxisLabels[0]));
    EXPECT_EQ(model.GroupTitle(), "Transformation matrix:");
    model.ChooseMode(CTransformCellModel::kModeSupercell);
    EXPECT_FALSE(model.IsShown(CTransformCellModel::kFirstMatrixCell));
    EXPECT_TRUE(model.IsShown(CTransformCellModel::kCountCells[2]));
    EXPECT_FALSE(model.IsShown(CTransformCellModel::kPlaneCells[0]));
    EXPECT_EQ(model.AxisLabel(0) + model.AxisLabel(1) + model.AxisLabel(2), "xyz");
    EXPECT_EQ(model.GroupTitle(), "Unit cells:");
    // Toggling back is stored as well, which also leaves the preference at the plain form for the
    // tests that follow.
    model.ToggleAdvanced();
    EXPECT_FALSE(g_pPreferences->CellXformAdvanced.Get());
}

class CellTransformDialogTest : public StructureWindowFixture { };

// The expected crystal comes from the model's own operation on a copy, and the dialog is then
// driven by clicks and typing to the same 2x1x1 supercell.
TEST_F(CellTransformDialogTest, OkBuildsTheChosenSupercellOfTheWindowsCrystal)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    // The copy is taken before the dialog runs, because OK changes the window's structure in
    // place.
    StructureRec expected(s);
    MakeSupercell(&expected, 2, 1, 1);

    g_pPreferences->CellXformAdvanced.Set(false);
    CTransformCell dialog(CTransformCellModel::LatticeLetter(s), frame_);
    dialog.show();
    EXPECT_EQ(dialog.PresetCombo()->currentText(), "Primitive Cell");
    EXPECT_FALSE(dialog.MatrixCell(0)->isVisible());
    // The latching button shows its pictures: chevrons down while the settings are hidden, up once shown.
    const QIcon icon = dialog.ExpandButton()->icon();
    // Off is the state of the button while it is not latched, On the state once it is.
    const auto picture = [&](QIcon::State state) { return icon.pixmap(QSize(16, 16), QIcon::Normal, state).toImage(); };
    const QImage hidden = QImage(QStringLiteral(":/bitmaps/3008.png")).convertToFormat(QImage::Format_ARGB32);
    const QImage shown = QImage(QStringLiteral(":/bitmaps/3010.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(hidden.isNull());
    ASSERT_FALSE(shown.isNull());
    // The two pictures must differ, or the next two checks could pass with one picture serving
    // both states.
    EXPECT_FALSE(SameIconPicture(hidden, shown));
    EXPECT_TRUE(SameIconPicture(picture(QIcon::Off), hidden));
    EXPECT_TRUE(SameIconPicture(picture(QIcon::On), shown));
    EXPECT_FALSE(dialog.ExpandButton()->isChecked());
    dialog.ExpandButton()->click();
    EXPECT_TRUE(dialog.ExpandButton()->isChecked());
    EXPECT_TRUE(dialog.MatrixCell(0)->isVisible());
    dialog.ModeRadio(CTransformCellModel::kModeSupercell)->click();
    EXPECT_TRUE(dialog.CountCell(0)->isVisible());
    EXPECT_FALSE(dialog.MatrixCell(0)->isVisible());
    EXPECT_EQ(dialog.PresetCombo()->currentText(), "2x2x2 Supercell");
    // The preset has filled in 2, 2, 2. Only the second and third counts are retyped, so the first
    // stays 2 and the result is the 2x1x1 cell built above.
    TypeInto(dialog.CountCell(1), QStringLiteral("1"));
    TypeInto(dialog.CountCell(2), QStringLiteral("1"));
    EXPECT_EQ(dialog.PresetCombo()->currentText(), "Custom");
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    ExpectSameAtoms(s, expected);
    // Expanding the dialog stored the advanced form in the shared preference, so it is put back
    // here.
    g_pPreferences->CellXformAdvanced.Set(false);
}

// The presets carry their ids: the dialog shows the model's preset by id, and a choice by key applies the chosen one.
TEST_F(CellTransformDialogTest, ThePresetsAreChosenByTheirIds)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    CTransformCell dialog(CTransformCellModel::LatticeLetter(s), frame_);
    dialog.show();
    CIDCombo<int32_t>* presets = dialog.PresetCombo();
    ASSERT_EQ(presets->count(), int(CTransformCellModel::kTransformCount));
    // Each id is used as the row index too, so the loop also proves that the items stand in id
    // order without gaps.
    for (int id = 0; id < CTransformCellModel::kTransformCount; ++id) {
        EXPECT_EQ(presets->ItemID(id), id);
        EXPECT_EQ(presets->itemText(id), CTransformCellModel::GetTransformsName(id)) << id;
    }
    EXPECT_EQ(presets->GetSelectedID(), CTransformCellModel::kPrimitive);
    presets->setFocus();
    // The arrow key moves from the primitive preset to the item below it, and the choice has to
    // reach the model with no further call from the test.
    QTest::keyClick(presets, Qt::Key_Down);
    EXPECT_EQ(presets->GetSelectedID(), CTransformCellModel::kACentred);
    EXPECT_EQ(dialog.Model().Preset(), CTransformCellModel::kACentred);
    EXPECT_EQ(dialog.Model().Mode(), CTransformCellModel::kModeMatrix);

    // With a field to type in, a preset no item carries shows its name.
    presets->setEditable(true);
    presets->DeleteItem(CTransformCellModel::kPrimitive);
    // With its item deleted, the id cannot be selected and -1 comes back, yet the edit field still
    // has to show the preset's name.
    EXPECT_EQ(presets->SelectID(CTransformCellModel::kPrimitive), -1);
    EXPECT_EQ(presets->currentText(), QStringLiteral("Primitive Cell"));
}

} // namespace
