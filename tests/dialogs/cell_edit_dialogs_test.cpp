// The small dialogs of the structure's cell and shape: the origin shift (its start values, refused outside the
// cell), the insert space width (its bounds) and the bend radius, each opened on a window and applying on OK
// exactly what the model's operation does.
#include "dialogs/bend_radius_view.h"
#include "dialogs/insert_space_model.h"
#include "dialogs/insert_space_view.h"
#include "dialogs/origin_shift_view.h"
#include "group_dialog_runner.h"
#include "model/bend_atoms.h"
#include "model/cell_transform.h"
#include "model/float3.h"
#include "model/orientation.h"
#include "model/selection_centroid.h"
#include "prefs/preferences.h"
#include "render/lattice_plane.h"
#include "structure_comparison.h"
#include "window/imaging_pane.h"
#include "window/lattice_plane_edits.h"
#include "window/question_answerer.h"
#include "window/structure_window_fixture.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(OriginShiftModel, StartValuesShowTrimmedAndOutsideTheCellAreRefused)
{
    CMoveOriginModel none;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(none.ShiftEdit(i).GetWindowText(), "0");
    CMoveOriginModel model(0.5f, 1.0f, 1.25f);
    EXPECT_EQ(model.ShiftEdit(0).GetWindowText(), ".5");
    EXPECT_EQ(model.ShiftEdit(1).GetWindowText(), "1.0");
    EXPECT_EQ(model.ShiftEdit(2).GetWindowText(), "0");
    CMoveOriginModel negative(-0.25f, 0.75f, 3.0f);
    EXPECT_FLOAT_EQ(negative.GetOrigin()[0], 0.0f);
    EXPECT_FLOAT_EQ(negative.GetOrigin()[1], 0.75f);
    EXPECT_FLOAT_EQ(negative.GetOrigin()[2], 0.0f);
    // Typed values outside the cell are the edit's to refuse.
    EXPECT_FALSE(model.ShiftEdit(0).SetValue(1.2f));
}

TEST(InsertSpaceModel, BoundsAreOrderedAndKeptWithinTheirLimits)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value, lower, upper;
        float wantValue, wantLower, wantUpper;
    };
    const Case cases[] = {
        {3, 8, 2, 3, 2, 8},
        {0, 0, 10000, 0.01f, 0.01f, 10000},
        {4, 5, 5, 5, 5, 5.01f},
        {50000, 1, 20000, 10000, 1, 10000},
        {-7, -20, 100, 0.01f, 0.01f, 100},
        // What is no number takes the default's value or bound.
        {kNaN, 1, 20, 5, 1, 20},
        {kNaN, 8, 20, 8, 8, 20},
        {3, kNaN, 20, 3, 0.01f, 20},
        {3, 1, kNaN, 3, 1, 10000},
    };
    for (const Case& c : cases) {
        CInsertSpaceModel model(c.value, c.lower, c.upper);
        EXPECT_FLOAT_EQ(model.Value(), c.wantValue) << c.value << " " << c.lower << " " << c.upper;
        EXPECT_FLOAT_EQ(model.Lower(), c.wantLower) << c.value << " " << c.lower << " " << c.upper;
        EXPECT_FLOAT_EQ(model.Upper(), c.wantUpper) << c.value << " " << c.lower << " " << c.upper;
        EXPECT_FLOAT_EQ(model.WidthEdit().GetMinimum(), c.wantLower);
    }
    CInsertSpaceModel defaults;
    EXPECT_EQ(defaults.WidthEdit().GetWindowText(), "5.00");
}

TEST(BendRadiusModel, TheRadiusShowsTwoDecimals)
{
    CBendRadiusModel model(12.5f);
    EXPECT_EQ(model.RadiusEdit().GetWindowText(), "12.50");
    EXPECT_TRUE(model.RadiusEdit().SetValue(-3.0f));
    EXPECT_TRUE(CBendRadiusModel::Explanation().startsWith("The displayed structure is to be bent downwards"));
}

class CellEditDialogTest : public StructureWindowFixture {
protected:
    void SelectFirstAtoms(StructureRec* s, int count)
    {
        for (int i = 0; i < s->numAtoms; ++i)
            s->atoms[i].selected = i < count ? 1 : 0;
    }
    // Rock salt in P 1 with its lattice plane shown.
    StructureRec* OpenRockSaltWithItsLatticePlane()
    {
        StructureRec* s = OpenStructure(QStringLiteral("RockSalt.qndf"));
        if (!s)
            return nullptr;
        ExpandStructureToP1(s);
        s->showLatticePlane = 1;
        SetLatticePlaneFromIndices(s);
        return s;
    }
};

// The dialog starts from the centre of the selection; a component outside 0 to 1 is not taken by its edit, which
// keeps 0 (it is not brought into the first cell).
TEST_F(CellEditDialogTest, OkShiftsTheOriginByTheCentreOfTheSelection)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    // Two atoms beyond the cell's far face: their centre lies outside the first cell.
    int chosen = 0;
    for (int i = 0; i < s->numAtoms; ++i) {
        s->atoms[i].selected = chosen < 2 && s->atoms[i].fract[0] > 1.0f ? 1 : 0;
        chosen += s->atoms[i].selected;
    }
    float fract[3];
    float view[3];
    ASSERT_EQ(SelectionCentroid(s, fract, view), 2);
    ASSERT_GT(fract[0], 1.0f);
    StructureRec expected(s);
    const std::array<float, 3> start = CMoveOriginModel::StartShift(s);
    CMoveOrigin dialog(start[0], start[1], start[2], frame_);
    dialog.show();
    const std::array<float, 3> shown = dialog.Model().GetOrigin();
    ShiftOrigin(&expected, shown[0], shown[1], shown[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(shown[i], fract[i] >= 0.0f && fract[i] <= 1.0f ? fract[i] : 0.0f, 1e-6f) << i;
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    ExpectSameAtoms(s, expected);
}

TEST_F(CellEditDialogTest, OkOpensTheTypedGapAtTheLatticePlane)
{
    StructureRec* s = OpenRockSaltWithItsLatticePlane();
    ASSERT_NE(s, nullptr);
    const Vector3 centre = LatticePlanePolygonCentre(s);
    MoveLatticePlaneOnto(s, centre);
    const float nearest = NearestCellAtomToLatticePlane(s, centre);
    StructureRec expected(s);
    InsertSpaceAtPlane(&expected, 2.5f, frame_->windowTitle());

    CInsertSpaceDlg dialog(5.0f, -2.0f * nearest, 10000.0f, frame_);
    dialog.show();
    EXPECT_EQ(dialog.WidthEdit()->text(), "5.00");
    TypeInto(dialog.WidthEdit(), QStringLiteral("2.5"));
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    ExpectSameAtoms(s, expected);
    EXPECT_FALSE(s->showLatticePlane);
}

// A stored width that is no number (a settings file may say anything) opens the dialog at the default width, and
// OK with it opens a gap of that width, not one of no number.
TEST_F(CellEditDialogTest, AStoredWidthThatIsNoNumberOpensAtTheDefault)
{
    StructureRec* s = OpenRockSaltWithItsLatticePlane();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(g_pPreferences, nullptr);
    const float kept = g_pPreferences->InsertSpaceWidth.Get();
    g_pPreferences->InsertSpaceWidth.Set(std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(std::isnan(g_pPreferences->InsertSpaceWidth.Get())) << "the setting holds no number";
    float value = 0;
    QString shown;
    const bool opened
        = RunEnabledGroupWithDialog<CInsertSpaceDlg>(frame_, CInsertSpaceModel::kCommand, [&](CInsertSpaceDlg& dialog) {
              value = dialog.Model().Value();
              shown = dialog.WidthEdit()->text();
              EXPECT_TRUE(dialog.Model().Validate());
              EXPECT_EQ(dialog.Model().WidthEdit().GetValue(), 5.0f);
          });
    g_pPreferences->InsertSpaceWidth.Set(kept);
    ASSERT_TRUE(opened);
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(shown, "5.00");
}

// The gap opens at the plane through the middle of its polygon: the plane is moved there and the model drawn
// again before the width is asked for, so the dialog stands over the plane it will cut at.
TEST_F(CellEditDialogTest, TheGapIsAskedForOverThePlaneMovedToTheMiddleOfItsPolygon)
{
    StructureRec* s = OpenRockSaltWithItsLatticePlane();
    ASSERT_NE(s, nullptr);
    // The pivot moved off the middle of the cell within the plane: the polygon stays, its middle is no longer the
    // pivot.
    const Vector3 n = ToVector3(s->latticePlane.normalView);
    Vector3 aside = OrientationOf(s) * Vector3(0.2f, 0.3f, 0.1f);
    aside = aside - n * aside.Dot(n);
    StoreVector3(s->planePivot, ToVector3(s->planePivot) + aside);
    BuildLatticePlanePolygon(s);
    CImagingPane* pane = frame_->GetImagingPane();
    const auto picture = [&] {
        pane->SetForceRender();
        pane->grab();
        return frame_->MainBuffer().GetBitmap()->ToQImage().copy();
    };
    const QImage before = picture();
    const float pivot[3] = {s->planePivot[0], s->planePivot[1], s->planePivot[2]};
    QImage shown;
    ASSERT_TRUE(RunEnabledGroupWithDialog<CInsertSpaceDlg>(frame_, CInsertSpaceModel::kCommand,
        [&](CInsertSpaceDlg&) { shown = frame_->MainBuffer().GetBitmap()->ToQImage().copy(); }));
    ASSERT_GT(std::fabs(s->planePivot[0] - pivot[0]) + std::fabs(s->planePivot[1] - pivot[1])
            + std::fabs(s->planePivot[2] - pivot[2]),
        1e-3f)
        << "the plane has to move for the test to tell";
    // The model as drawn for the moved plane, not the picture from before.
    EXPECT_NE(shown, before);
}

// A crystal with symmetry is expanded to P 1 before the gap is asked for; the gap still opens where the user put
// the plane, not where the expansion's new plot puts it again (the middle of the plot).
TEST_F(CellEditDialogTest, TheGapIsAskedForAtThePlaneTheUserPlacedWhenTheSymmetryGoes)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->spacegroup.IsP1());
    s->showLatticePlane = 1;
    SetLatticePlaneFromIndices(s);
    // Moved along its normal, as the plane tool moves it.
    const Vector3 n = ToVector3(s->latticePlane.normalView);
    const Vector3 moved = ToVector3(s->planePivot) + n * (0.2f * s->a);
    const float point[3] = {moved.x, moved.y, moved.z};
    MoveLatticePlaneThrough(s, point);
    BuildLatticePlanePolygon(s);
    const Vector3 placed = LatticePlanePolygonCentre(s);
    float along = 0;
    {
        QuestionAnswerer agreeing(kAlertFirstButton);
        ASSERT_TRUE(RunEnabledGroupWithDialog<CInsertSpaceDlg>(frame_, CInsertSpaceModel::kCommand,
            [&](CInsertSpaceDlg&) { along = (ToVector3(s->planePivot) - placed).Dot(n); }));
        EXPECT_EQ(agreeing.questions, 1);
    }
    ASSERT_TRUE(s->spacegroup.IsP1());
    EXPECT_NEAR(along, 0.0f, 1e-4f);
}

TEST_F(CellEditDialogTest, OkBendsTheSelectionAroundTheTypedRadius)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    SelectFirstAtoms(s, s->numAtoms);
    StructureRec expected(s);
    ASSERT_TRUE(BendSelectedAtoms(&expected, 3.0f));

    CBendRadius dialog(CBendRadiusModel::StartRadius(s), frame_, frame_);
    dialog.show();
    EXPECT_FLOAT_EQ(dialog.Model().Radius(), FullCircleBendRadius(s));
    TypeInto(dialog.RadiusEdit(), QStringLiteral("3"));
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    ExpectSameAtoms(s, expected);
}

} // namespace
