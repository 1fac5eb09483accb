// The plot scale dialog opened from a structure window: the zoom follows the typed scale, OK sets the scale,
// Cancel and an unchanged value leave it, and a structure without a scale shows no zoom.
#include "dialogs/plot_scale_view.h"
#include "modal_dialog_runner.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"
#include "window/structure_window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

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
