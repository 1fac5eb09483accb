// The lattice plane dialog and the slice choice: the d-spacing of the typed indices, the presets, the opacity
// slider against the structure's transparency, the preview, and OK writing the plane and showing it; the slice
// command keeping the side the user chooses.
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/matrix3x3.h"
#include "core/system_colours.h"
#include "dialogs/lattice_plane_model.h"
#include "dialogs/lattice_plane_preview.h"
#include "dialogs/lattice_plane_view.h"
#include "dialogs/slice_choice_view.h"
#include "dialogs/slice_command.h"
#include "group_dialog_runner.h"
#include "model/float3.h"
#include "model/model_view_host.h"
#include "model/orientation.h"
#include "model/rebuild_pipeline.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "platform/messages/message_spy.h"
#include "platform/messages/window.h"
#include "platform_ui/commands/command_ids.h"
#include "render/lattice_plane.h"
#include "structure_comparison.h"
#include "support/wait_for.h"
#include "ui/colour_popup.h"
#include "window/lattice_plane_edits.h"
#include "window/paint_counter.h"
#include "window/structure_window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(LatticePlaneModel, TheDSpacingFollowsTheIndicesInTheCell)
{
    StructureRec cube;
    cube.a = cube.b = cube.c = 5;
    cube.alpha = cube.beta = cube.gamma = 90;
    for (float& index : cube.planeFaceNormal)
        index = 0;
    CLatticePlaneModel model;
    model.Load(&cube);
    EXPECT_EQ(model.DSpacingText(), "---");
    EXPECT_EQ(model.IndexEdit(0).GetWindowText(), "0");
    model.IndexEdit(0).OnTextTyped(QStringLiteral("1"));
    model.IndexEdit(0).ParseText(true);
    EXPECT_EQ(model.DSpacingText(), "5.0000 Å");
    model.IndexEdit(1).SetValue(1, true);
    EXPECT_EQ(model.DSpacingText(), "3.5355 Å");
    model.IndexEdit(2).SetValue(0.5f, true);
    EXPECT_EQ(model.IndexEdit(2).GetWindowText(), ".5");
    model.IndexEdit(2).SetValue(-2.0f, true);
    EXPECT_EQ(model.IndexEdit(2).GetWindowText(), "-2");

    // Both preset commands of a direction give its indices.
    for (uint32_t command : {CommandIds::kViewAlong111, CommandIds::kViewNormalTo111}) {
        model.ChoosePreset(command);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(model.IndexEdit(i).GetValue(), 1.0f) << command;
    }
    model.ChoosePreset(CommandIds::kViewAlongA);
    EXPECT_FLOAT_EQ(model.IndexEdit(0).GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(model.IndexEdit(2).GetValue(), 0.0f);
}

// Every preset writes its three numbers into h k l, whatever the cell: a direction preset and the normal preset of
// the same numbers give the same plane.
TEST(LatticePlaneModel, EveryPresetWritesItsNumbersAsTheIndices)
{
    StructureRec hexagonal;
    hexagonal.a = hexagonal.b = 4;
    hexagonal.c = 6.5f;
    hexagonal.alpha = hexagonal.beta = 90;
    hexagonal.gamma = 120;
    ComputeMetricTensor(&hexagonal);
    const struct {
        uint32_t direction;
        uint32_t normal;
        float h, k, l;
    } presets[] = {
        {CommandIds::kViewAlongC, CommandIds::kViewNormalTo001, 0, 0, 1},
        {CommandIds::kViewAlongB, CommandIds::kViewNormalTo010, 0, 1, 0},
        {CommandIds::kViewAlong011, CommandIds::kViewNormalTo011, 0, 1, 1},
        {CommandIds::kViewAlongA, CommandIds::kViewNormalTo100, 1, 0, 0},
        {CommandIds::kViewAlong101, CommandIds::kViewNormalTo101, 1, 0, 1},
        {CommandIds::kViewAlong110, CommandIds::kViewNormalTo110, 1, 1, 0},
        {CommandIds::kViewAlong111, CommandIds::kViewNormalTo111, 1, 1, 1},
    };
    for (const auto& preset : presets) {
        for (uint32_t command : {preset.direction, preset.normal}) {
            CLatticePlaneModel model;
            model.Load(&hexagonal);
            model.IndexEdit(0).SetValue(7, true);
            model.ChoosePreset(command);
            EXPECT_EQ(model.IndexEdit(0).GetValue(), preset.h) << command;
            EXPECT_EQ(model.IndexEdit(1).GetValue(), preset.k) << command;
            EXPECT_EQ(model.IndexEdit(2).GetValue(), preset.l) << command;
        }
    }
}

TEST(LatticePlaneModel, TheSliderShowsOpacityAndThePreviewItsColour)
{
    struct Case {
        float transparency;
        int slider;
    };
    for (const Case& c : {Case{0.25f, 75}, Case{0.6f, 40}, Case{0, 100}, Case{1, 0}, Case{1.5f, 0}, Case{0.005f, 100}})
        EXPECT_EQ(CLatticePlaneModel::SliderFromTransparency(c.transparency), c.slider) << c.transparency;
    EXPECT_FLOAT_EQ(CLatticePlaneModel::TransparencyFromSlider(40), 0.6f);
    EXPECT_FLOAT_EQ(CLatticePlaneModel::TransparencyFromSlider(75), 0.25f);

    StructureRec s;
    s.display.backColor = QNGraphics::CColor(0xFF0000FFu);
    s.display.latticePlaneColor = QNGraphics::CColor(0xFFFF0000u);
    s.display.latticePlaneTransparency = 0;
    CLatticePlaneModel model;
    int changes = 0;
    model.OnChanged([&] { ++changes; });
    model.Load(&s);
    QImage opaque = PaintLatticePlanePreview(100, 40, model.Background(), model.PlaneColourAtOpacity());
    EXPECT_EQ(opaque.pixel(2, 20), 0xFF0000FFu); // the background on the left margin
    EXPECT_EQ(opaque.pixel(98, 20), 0xFFFFFFFFu); // white on the right margin
    EXPECT_EQ(opaque.pixel(20, 20), 0xFFFF0000u);
    EXPECT_EQ(opaque.pixel(80, 20), 0xFFFF0000u);
    const int before = changes;
    model.SetSliderPosition(0);
    EXPECT_GT(changes, before);
    QImage clear = PaintLatticePlanePreview(100, 40, model.Background(), model.PlaneColourAtOpacity());
    EXPECT_EQ(clear.pixel(20, 20), 0xFF0000FFu);
    EXPECT_EQ(clear.pixel(80, 20), 0xFFFFFFFFu);
}

constexpr uint32_t kMagenta = 0xFFFF00FF;

// Pixels of a picture tinted by a translucent magenta plane: red and blue high and alike, green well below them.
int MagentaPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            count += qRed(p) > 150 && qBlue(p) > 150 && std::abs(qRed(p) - qBlue(p)) < 30
                && qGreen(p) + 40 < std::min(qRed(p), qBlue(p));
        }
    return count;
}

class LatticePlaneDialogTest : public StructureWindowFixture {
protected:
    // The slice command is outside the product's menus; the window decides its state here.
    void SetUp() override
    {
        StructureWindowFixture::SetUp();
        SetCommandFilter(nullptr);
    }
};

// OK writes the typed plane, worked by hand for the cubic cell: (1 1 0) is d = a / sqrt(2) apart and its normal
// runs halfway between a and b. A shown plane is redrawn and the document marked.
TEST_F(LatticePlaneDialogTest, OkWritesThePlaneAndShowsIt)
{
    StructureRec* s = OpenStructure(QStringLiteral("RockSalt.qndf"));
    ASSERT_NE(s, nullptr);
    s->display.latticePlaneTransparency = 0.25f;
    s->display.latticePlaneColor = QNGraphics::CColor(kMagenta);
    s->showLatticePlane = 0;
    frame_->GetDocument()->SetModifiedFlag(false);
    const int magentaBefore = MagentaPixels(frame_->GetImagingPane()->grab().toImage());

    MessageSpy spy;
    CLatticePlane dialog(frame_);
    dialog.show();
    EXPECT_EQ(dialog.OpacitySlider()->value(), 75);
    TypeInto(dialog.IndexEdit(0), QStringLiteral("1"));
    TypeInto(dialog.IndexEdit(1), QStringLiteral("1"));
    TypeInto(dialog.IndexEdit(2), QStringLiteral("0"));
    EXPECT_EQ(dialog.DSpacingLabel()->text(), QString::asprintf("%.4f Å", double(s->a) / std::sqrt(2.0)));
    dialog.OpacitySlider()->setValue(40);
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FLOAT_EQ(s->display.latticePlaneTransparency, 0.6f);
    // The unit normal halfway between a and b, in cell fractions: 1 / (a sqrt 2) along each of a and b.
    const float expectedIndices[3] = {1, 1, 0};
    const float along = 1.0f / (s->a * std::sqrt(2.0f));
    const float expectedNormal[3] = {along, along, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s->planeFaceNormal[i], expectedIndices[i]) << i;
        EXPECT_NEAR(s->latticePlane.normalFract[i], expectedNormal[i], 1e-5f) << i;
    }
    // The hidden plane is turned on by the window's show-plane command, which OK posts to the window. The product's
    // filter keeps that command disabled, so the window drops it; its handler is run here as the pane's
    // dispatcher runs it: the plane is shown, drawn over the model, and the document marked.
    const auto showPlanePosted = [&] {
        for (const SpiedMessage& m : spy.Messages(WM_COMMAND))
            if (m.window == frame_->GetSafeHwnd() && !m.sent && LOWORD(m.wParam) == CommandIds::kShowLatticePlane)
                return true;
        return false;
    };
    ASSERT_TRUE(WaitFor(showPlanePosted));
    EXPECT_FALSE(s->showLatticePlane);
    ASSERT_TRUE(RunOnPane(CommandIds::kShowLatticePlane));
    EXPECT_TRUE(s->showLatticePlane);
    EXPECT_TRUE(frame_->IsModified());
    const int magentaAfter = MagentaPixels(frame_->GetImagingPane()->grab().toImage());
    // Seen along c, the (1 1 0) plane is an edge across the square of atoms: a line of its colour.
    EXPECT_GT(magentaAfter, magentaBefore + 100) << "before " << magentaBefore;

    // A shown plane is redrawn at once and the document marked modified.
    s->showLatticePlane = 1;
    frame_->GetDocument()->SetModifiedFlag(false);
    CLatticePlane again(frame_);
    again.show();
    again.OkButton()->click();
    EXPECT_TRUE(frame_->IsModified());
    EXPECT_TRUE(s->showLatticePlane);
}

// Switched off, the preview shows nothing but the system's window colour; switched on again, the plane's colour
// over the background once more.
TEST_F(LatticePlaneDialogTest, ADisabledPreviewIsClearedToTheWindowColour)
{
    StructureRec* s = OpenStructure(QStringLiteral("RockSalt.qndf"));
    ASSERT_NE(s, nullptr);
    s->display.latticePlaneTransparency = 0;
    s->display.latticePlaneColor = QNGraphics::CColor(kMagenta);
    CLatticePlane dialog(frame_);
    dialog.show();
    QLabel* preview = dialog.Preview();
    const QRgb window = ColorRefToColor(GetThemeSysColor(nullptr, kColorWindow)).GetValue();
    ASSERT_NE(window, kMagenta);
    const auto shown = [preview] {
        QApplication::processEvents();
        return preview->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QPoint middle = preview->rect().center();
    ASSERT_EQ(shown().pixel(middle), kMagenta);

    preview->setEnabled(false);
    const QImage off = shown();
    ASSERT_FALSE(off.isNull());
    int others = 0;
    for (int y = 0; y < off.height(); ++y)
        for (int x = 0; x < off.width(); ++x)
            others += off.pixel(x, y) != window;
    EXPECT_EQ(others, 0) << "pixels of " << off.width() << " x " << off.height() << " not the window colour";

    preview->setEnabled(true);
    EXPECT_EQ(shown().pixel(middle), kMagenta);
}

// Each entry of the presets menu names the plane it writes into the edits. In a tetragonal cell the plane (1 0 1)
// that OK then draws holds the directions [0 1 0] and [1 0 -1], which the direction [1 0 1] does not stand
// normal to.
TEST_F(LatticePlaneDialogTest, EachPresetIsCaptionedWithThePlaneItWrites)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    ASSERT_GT(std::fabs(s->a - s->c), 0.5f) << "a cell whose plane (1 0 1) is not normal to [1 0 1]";
    CLatticePlane dialog(frame_);
    dialog.show();
    const QList<QAction*> presets = dialog.PresetsButton()->menu()->actions();
    ASSERT_EQ(presets.size(), 14);
    for (QAction* preset : presets) {
        preset->trigger();
        const QString written
            = QStringLiteral("Plane (%1%2%3)")
                  .arg(dialog.IndexEdit(0)->text(), dialog.IndexEdit(1)->text(), dialog.IndexEdit(2)->text());
        EXPECT_EQ(preset->text(), written);
    }
    QAction* preset = nullptr;
    for (QAction* action : presets)
        if (!preset && action->text() == "Plane (101)")
            preset = action;
    ASSERT_NE(preset, nullptr);
    preset->trigger();
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(s->planeFaceNormal[0], 1.0f);
    EXPECT_EQ(s->planeFaceNormal[1], 0.0f);
    EXPECT_EQ(s->planeFaceNormal[2], 1.0f);
    const Vector3 normal = ToVector3(s->latticePlane.normalView);
    ASSERT_GT(normal.Length(), 0);
    for (const Vector3& inPlane : {Vector3(0, 1, 0), Vector3(1, 0, -1)}) {
        const Vector3 along = OrientationOf(s) * inPlane;
        EXPECT_NEAR(normal.Dot(along) / (normal.Length() * along.Length()), 0.0f, 1e-4f);
    }
    const Vector3 direction = OrientationOf(s) * Vector3(1, 0, 1);
    EXPECT_LT(std::fabs(normal.Dot(direction)) / (normal.Length() * direction.Length()), 0.99f);
}

TEST_F(LatticePlaneDialogTest, SlicingKeepsTheSideTheUserChooses)
{
    for (int choice : {CSliceModel::kKeepSelected, CSliceModel::kKeepOther, 0}) {
        StructureRec* s = OpenStructure(QStringLiteral("RockSalt.qndf"));
        ASSERT_NE(s, nullptr);
        s->showLatticePlane = 1;
        SetLatticePlaneFromIndices(s);
        StructureRec expected(s);
        const int selected = SelectSmallerSideOfLatticePlane(&expected);
        ASSERT_GT(selected, 0);
        std::vector<int> side;
        for (int i = 0; i < expected.numAtoms; ++i)
            if (expected.atoms[i].selected)
                side.push_back(i);
        std::vector<bool> wasVisible;
        for (int i = 0; i < s->numAtoms; ++i)
            wasVisible.push_back(s->atoms[i].visible != 0);

        const bool opened
            = RunEnabledGroupWithDialog<CSliceModel>(frame_, CSliceCommand::kCommand, [&](CSliceModel& dialog) {
                  if (choice != 0)
                      dialog.Button(choice)->click();
              });
        ASSERT_TRUE(opened) << choice;
        for (int i = 0; i < s->numAtoms; ++i) {
            const bool onSide = std::find(side.begin(), side.end(), i) != side.end();
            const bool kept = choice == CSliceModel::kKeepSelected ? onSide
                : choice == CSliceModel::kKeepOther                ? !onSide
                                                                   : true;
            EXPECT_EQ(s->atoms[i].visible != 0, kept && wasVisible[i]) << "atom " << i << " choice " << choice;
            // Kept atoms end unselected after keeping the selected side; Cancel leaves the side selected.
            if (choice == 0) {
                EXPECT_EQ(s->atoms[i].selected != 0, onSide) << "atom " << i;
            }
        }
        CloseAllDocuments();
    }
}

// The slice leaves the pane the size of the mark of the last atom it found on the positive side of the plane: half
// its sprite's width plus 1, or 3 where that half is below 2 (an atom without a sprite).
TEST_F(LatticePlaneDialogTest, SlicingLeavesThePaneTheMarkerSizeOfTheLastAtomOnThePositiveSide)
{
    for (const bool sprites : {true, false}) {
        SCOPED_TRACE(sprites ? "sprites" : "no sprites");
        StructureRec* s = OpenStructure(QStringLiteral("RockSalt.qndf"));
        ASSERT_NE(s, nullptr);
        s->showLatticePlane = 1;
        SetLatticePlaneFromIndices(s);
        if (!sprites)
            for (int i = 0; i < s->numSpheres; ++i)
                s->spheres[i].offAtom.reset();
        int last = -1;
        ForEachDrawnAtom(s, [&](int i) {
            if (DistanceFromLatticePlane(s, s->atoms[i].view) > 0)
                last = i;
        });
        ASSERT_GE(last, 0);
        const int half = ModelViewHost().AtomSpriteWidth(s, s->atoms[last].sphere) / 2;
        if (sprites)
            ASSERT_GE(half, 2);
        else
            ASSERT_EQ(half, 0);
        frame_->GetImagingPane()->SetMarkerSize(-1);
        ASSERT_TRUE(RunEnabledGroupWithDialog<CSliceModel>(frame_, CSliceCommand::kCommand, [](CSliceModel&) {}));
        EXPECT_EQ(frame_->GetImagingPane()->MarkerSize(), sprites ? half + 1 : 3);
        CloseAllDocuments();
    }
}

// What the slice dialog covered in the main window is painted as soon as it closes, before the slice goes on.
TEST_F(LatticePlaneDialogTest, TheMainWindowIsPaintedAsSoonAsTheSliceDialogCloses)
{
    StructureRec* s = OpenStructure(QStringLiteral("RockSalt.qndf"));
    ASSERT_NE(s, nullptr);
    auto* main = dynamic_cast<QWidget*>(GetThreadMainWindow());
    ASSERT_NE(main, nullptr);
    s->showLatticePlane = 1;
    SetLatticePlaneFromIndices(s);
    PaintCounter painted(main);
    int paintsAtClose = -1;
    int paintsAtEnd = -1;
    MessageSpy spy;
    spy.SetObserver([&](const SpiedMessage& m) {
        if (m.message == QNMsgSelectionChanged && paintsAtClose >= 0 && paintsAtEnd < 0)
            paintsAtEnd = painted.count;
    });
    ASSERT_TRUE(RunEnabledGroupWithDialog<CSliceModel>(frame_, CSliceCommand::kCommand, [&](CSliceModel& dialog) {
        main->update();
        paintsAtClose = painted.count;
        dialog.reject();
    }));
    spy.SetObserver(nullptr);
    ASSERT_GE(paintsAtEnd, 0) << "the slice told no window of the selection";
    EXPECT_GT(paintsAtEnd, paintsAtClose);
}

} // namespace
