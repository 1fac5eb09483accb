// The plot scale dialog opened from a structure window: the zoom follows the typed scale, OK sets the scale,
// Cancel and an unchanged value leave it, the field's context menu is no leaving of the field, and a structure
// without a scale shows no zoom.
#include "core/number_field.h"
#include "dialogs/plot_scale_view.h"
#include "modal_dialog_runner.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"
#include "support/context_menu.h"
#include "window/imaging_pane.h"
#include "window/structure_window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

void Type(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

class PlotScaleTest : public StructureWindowFixture { };

TEST_F(PlotScaleTest, TheZoomFollowsTheScaleAndOkSetsIt)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    const float start = s->plotScale;
    ASSERT_GT(start, 0.02f);
    const bool opened = RunCommandWithDialog<CPlotScale>(frame_, CPlotScaleModel::kCommand, [&](CPlotScale& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Set Plot Scale");
        EXPECT_EQ(dialog.ScaleEdit()->text(), QString::number(double(start), 'f', 2));
        EXPECT_EQ(dialog.ZoomLabel()->text(), "100%");
        Type(dialog.ScaleEdit(), QString::number(double(start) * 2, 'f', 4));
        EXPECT_EQ(dialog.ZoomLabel()->text(), "200%");
        Type(dialog.ScaleEdit(), QString::number(double(start) / 2, 'f', 4));
        EXPECT_EQ(dialog.ZoomLabel()->text(), "50%");
        dialog.OkButton()->click();
    });
    EXPECT_TRUE(opened);
    EXPECT_NEAR(s->plotScale, start / 2, 1e-3f);
}

// Quartz with every atom labelled: Set Scale out to 1000, where the labels' size reaches its limit, and back to the
// first scale brings the labels and the cell's corner letters back at their size, the picture as it was.
TEST_F(PlotScaleTest, LabelsComeBackToTheirSizeWithTheScale)
{
    StructureRec* s = OpenStructure(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->display.atomLabelAutoScale);
    ASSERT_TRUE(s->display.showUnitCellLabels);
    for (int i = 0; i < s->numAtoms; ++i)
        s->atoms[i].labelShown = 1;
    const auto setScale = [this](const QString& scale) {
        EXPECT_TRUE(RunCommandWithDialog<CPlotScale>(frame_, CPlotScaleModel::kCommand, [&](CPlotScale& dialog) {
            Type(dialog.ScaleEdit(), scale);
            dialog.OkButton()->click();
        }));
    };
    const auto picture = [this] {
        CImagingPane* pane = frame_->GetImagingPane();
        pane->SetForceRender();
        return pane->grab().toImage();
    };
    setScale(QStringLiteral("30"));
    const float size = s->display.fontSize;
    const QImage first = picture();
    setScale(QStringLiteral("1000"));
    EXPECT_EQ(s->display.fontSize, 128.0f) << "the largest label size";
    setScale(QStringLiteral("30"));
    EXPECT_FLOAT_EQ(s->display.fontSize, size);
    EXPECT_EQ(picture(), first);
}

TEST_F(PlotScaleTest, CancelAndAnUnchangedScaleLeaveThePicture)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    const float start = s->plotScale;
    {
        CPlotScale dialog(frame_);
        dialog.show();
        Type(dialog.ScaleEdit(), "1.5");
        dialog.CancelButton()->click();
    }
    EXPECT_EQ(s->plotScale, start);
    CPlotScale dialog(frame_);
    dialog.show();
    EXPECT_FALSE(dialog.Model().Apply(*frame_));
    EXPECT_EQ(s->plotScale, start);
    // Scales outside 0.01 to 10000 are not taken.
    EXPECT_FALSE(dialog.Model().ScaleEdit().SetValue(0.0f));
    EXPECT_FALSE(dialog.Model().ScaleEdit().SetValue(10001.0f));
    // A scale the field cannot show, left as the field shows it, is no change either.
    for (const float outside : {0.0f, 20000.0f}) {
        s->plotScale = outside;
        CPlotScale again(frame_);
        again.show();
        EXPECT_FALSE(again.Model().Apply(*frame_)) << outside;
        EXPECT_EQ(s->plotScale, outside);
    }
    s->plotScale = start;
}

// A right click in the scale field opens the field's own menu without leaving the field: the typed text is neither
// checked nor rewritten and keeps its selection for the menu's Copy, in range or not, while the menu is up and after
// it closes; the text is still being typed, so Enter then checks it.
TEST_F(PlotScaleTest, TheFieldsContextMenuLeavesTheTypedTextAlone)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    std::vector<uint32_t> alerts;
    CNumberFieldBase::SetAlertSink([&](CQNException& e) { alerts.push_back(e.StringId()); });
    const bool opened = RunCommandWithDialog<CPlotScale>(frame_, CPlotScaleModel::kCommand, [&](CPlotScale& dialog) {
        dialog.activateWindow();
        QApplication::setActiveWindow(&dialog);
        QLineEdit* edit = dialog.ScaleEdit();
        edit->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), edit);
        for (const QString& typed : {QStringLiteral("12"), QStringLiteral("20000")}) {
            SCOPED_TRACE(typed.toStdString());
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            edit->selectAll();
            const auto untouched = [&] {
                EXPECT_EQ(edit->text(), typed);
                EXPECT_EQ(edit->selectedText(), typed);
                EXPECT_TRUE(alerts.empty());
            };
            EXPECT_TRUE(UseContextMenu(edit, QString(), untouched));
            untouched();
            EXPECT_EQ(QApplication::focusWidget(), edit);
        }
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(alerts, std::vector<uint32_t>{CQNXFloatRange::kStringId});
        EXPECT_TRUE(dialog.isVisible()) << "the refused value kept Enter from the dialog";
    });
    CNumberFieldBase::SetAlertSink({});
    EXPECT_TRUE(opened);
}

TEST(PlotScaleModel, AStructureWithoutAScaleShowsNoZoomAndZeroIsRefused)
{
    StructureRec structure;
    structure.plotScale = 0;
    CPlotScaleModel model;
    model.Load(&structure);
    EXPECT_TRUE(model.ZoomText().isEmpty());
    model.ScaleEdit().OnTextTyped("0");
    EXPECT_TRUE(model.ZoomText().isEmpty());
    EXPECT_FALSE(model.Validate());
    EXPECT_GE(model.ScaleEdit().GetValue(), CPlotScaleModel::kMinScale);
}

} // namespace
