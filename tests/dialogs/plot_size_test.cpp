// The plot size dialog: units conversions and ranges, the remembered units, and OK resizing the picture of the
// structure window it was opened from.
#include "core/number_field.h"
#include "dialogs/plot_size_view.h"
#include "model/structure_rec.h"
#include "window/graphics_pane.h"
#include "window/structure_window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using QNTypes::kUnitsCentimetres;
using QNTypes::kUnitsInches;
using QNTypes::kUnitsMillimetres;
using QNTypes::kUnitsPixels;

// The static conversions are checked first as plain arithmetic at 96 pixels per inch, then a
// loaded model has to apply them to its fields and limits.
TEST(PlotSizeModel, UnitsConvertAtTheWindowsResolution)
{
    // At 96 pixels per inch 960 pixels are 960 / 96 = 10 inches. The metric cases go through the
    // inch: 96 pixels are one inch, so 2.54 cm or 25.4 mm.
    EXPECT_FLOAT_EQ(CPlotSizeModel::PixelsToUnits(960, kUnitsInches, 96), 10.0f);
    EXPECT_FLOAT_EQ(CPlotSizeModel::PixelsToUnits(96, kUnitsCentimetres, 96), 2.54f);
    EXPECT_FLOAT_EQ(CPlotSizeModel::PixelsToUnits(96, kUnitsMillimetres, 96), 25.4f);
    EXPECT_EQ(CPlotSizeModel::UnitsToPixels(2.54f, kUnitsCentimetres, 96), 96);
    EXPECT_EQ(CPlotSizeModel::UnitsToPixels(10.0f, kUnitsInches, 96), 960);
    // Pixels need no resolution, but a fraction is rounded, not cut off: 640.5 becomes 641.
    EXPECT_EQ(CPlotSizeModel::UnitsToPixels(640.5f, kUnitsPixels, 96), 641);

    // The remembered units are static state shared by every model and dialog in the process.
    // Without this reset the model could start in units an earlier test left behind, and the text
    // below would not be in pixels.
    CPlotSizeModel::Remember() = {};
    CPlotSizeModel model;
    model.Load(QSize(960, 480), QSize(1600, 1200), 96, 96);
    EXPECT_EQ(model.WidthEdit().GetWindowText(), "960.0");
    model.ChangeUnits(kUnitsInches, kUnitsPixels);
    EXPECT_EQ(model.WidthEdit().GetWindowText(), "10.0");
    // The limits are converted along with the value: 1.5625 inches is 150 pixels and 42.6667
    // inches is 4096 pixels, each divided by 96.
    EXPECT_NEAR(model.WidthEdit().GetMinimum(), 1.5625f, 1e-4f);
    EXPECT_NEAR(model.WidthEdit().GetMaximum(), 42.6667f, 1e-3f);
    // Changing the units changes only how the size is written: 10.0 inches goes back to 960
    // pixels, and the height keeps its 480.
    EXPECT_EQ(model.PixelSize(), QSize(960, 480));
}

class PlotSizeTest : public StructureWindowFixture { };

TEST_F(PlotSizeTest, OkResizesThePictureAndTheUnitsAreOfferedAgain)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CPlotSizeModel::Remember() = {};
    // Held by value, so it still gives the old size after the dialog has resized the picture.
    const CQNRect before = frame_->GetGraphicsPane()->GetImageRect();
    {
        CPlotSize dialog(frame_);
        dialog.show();
        EXPECT_EQ(dialog.WidthUnits()->GetSelectedID(), kUnitsPixels);
        EXPECT_EQ(dialog.WidthEdit()->text(), QString::number(before.IntForm().Width) + ".0");
        EXPECT_FALSE(dialog.Note()->text().isEmpty());
        const QString wider = QString::number(before.IntForm().Width - 40);
        // QLineEdit::setText does not emit textEdited, so the signal is sent by hand to make the
        // new text count as typed by the user.
        dialog.WidthEdit()->setText(wider);
        emit dialog.WidthEdit()->textEdited(wider);
        // Only the units of the height change. The picture's height must come out the same below,
        // after its trip through centimetres and back to whole pixels.
        dialog.HeightUnits()->SelectID(kUnitsCentimetres);
        dialog.OkButton()->click();
    }
    QApplication::processEvents();
    EXPECT_EQ(frame_->GetGraphicsPane()->GetImageRect().IntForm().Width, before.IntForm().Width - 40);
    EXPECT_EQ(frame_->GetGraphicsPane()->GetImageRect().IntForm().Height, before.IntForm().Height);
    EXPECT_EQ(CPlotSizeModel::Remember().height, kUnitsCentimetres);
    CPlotSize again(frame_);
    EXPECT_EQ(again.HeightUnits()->GetSelectedID(), kUnitsCentimetres);
    CPlotSizeModel::Remember() = {};
}

// The dialog's unit combos name a unit they do not list, once given an edit field: the name comes with the combo.
TEST_F(PlotSizeTest, AUnitComboWithAnEditFieldNamesAUnitItDoesNotList)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CPlotSizeModel::Remember() = {};
    CPlotSize dialog(frame_);
    CIDCombo<QNTypes::Units>* units = dialog.WidthUnits();
    // An editable QComboBox returns the text of its edit field as currentText, so it can show a
    // name with no item behind it. SelectID still returns -1, as no item was selected.
    units->setEditable(true);
    EXPECT_EQ(units->SelectID(QNTypes::Units(2)), -1);
    EXPECT_EQ(units->currentText(), QStringLiteral("nm"));
    CPlotSizeModel::Remember() = {};
}

TEST_F(PlotSizeTest, UnitsChosenAreRememberedEvenWhenTheDialogIsCancelled)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CPlotSizeModel::Remember() = {};
    const CQNRect before = frame_->GetGraphicsPane()->GetImageRect();
    {
        CPlotSize dialog(frame_);
        dialog.show();
        // The units are recorded although OK is never pressed, so remembering them cannot depend
        // on the size being applied.
        dialog.WidthUnits()->SelectID(kUnitsInches);
        dialog.HeightUnits()->SelectID(kUnitsMillimetres);
        dialog.reject();
    }
    EXPECT_EQ(frame_->GetGraphicsPane()->GetImageRect().IntForm().Width, before.IntForm().Width)
        << "Cancel leaves the picture";
    CPlotSize again(frame_);
    EXPECT_EQ(again.WidthUnits()->GetSelectedID(), kUnitsInches);
    EXPECT_EQ(again.HeightUnits()->GetSelectedID(), kUnitsMillimetres);
    CPlotSizeModel::Remember() = {};
}

// A size typed but not yet taken by the edit is checked on OK: out of range, it is refused with the edit's alert
// and the dialog stays open with the window unchanged.
TEST_F(PlotSizeTest, OkRefusesATypedSizeOutOfRange)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CPlotSizeModel::Remember() = {};
    const CQNRect before = frame_->GetGraphicsPane()->GetImageRect();
    std::vector<uint32_t> alerts;
    // The sink writes to a local vector by reference, so it has to be cleared before this test
    // returns.
    CNumberFieldBase::SetAlertSink([&](CQNException& e) { alerts.push_back(e.StringId()); });
    CPlotSize dialog(frame_);
    dialog.show();
    dialog.WidthEdit()->selectAll();
    // Key clicks go through the field's own typing, unlike setText. The 20 is meant as pixels,
    // below the smallest size allowed.
    QTest::keyClicks(dialog.WidthEdit(), QStringLiteral("20"));
    // click() does not move the focus, so the check comes from OK itself and not from leaving the
    // field.
    dialog.OkButton()->click();
    QApplication::processEvents();
    CNumberFieldBase::SetAlertSink({});
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(frame_->GetGraphicsPane()->GetImageRect().IntForm().Width, before.IntForm().Width);
    // The model still holds the last valid width; the refused 20 never reached it.
    EXPECT_EQ(dialog.Model().WidthEdit().GetValue(), float(before.IntForm().Width));
}

} // namespace
