// The picture export dialog: its linked sizes and units, the refusal of a picture without height, and the
// window's export command writing the picture of the model at the chosen size.
#include "dialogs/export_picture_view.h"
#include "dialogs/view_size.h"
#include "model/structure_rec.h"
#include "prefs/preferences.h"
#include "ui/qn_file_dialog.h"
#include "window/command_group.h"
#include "window/question_answerer.h"
#include "window/structure_window_fixture.h"

#include "command_group_runner.h"
#include "picture_likeness.h"
#include "refused_entry.h"

#include <QCheckBox>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Field = CExportPictureModel::Field;
using namespace QNTypes;

// The stored choices of the picture dialogs, put back after the test.
class PictureSettings {
public:
    // Needs g_pPreferences to be set, and must be constructed before a model loads or a dialog
    // opens so that these choices are the ones read. A resolution of 0 stands for no stored
    // resolution.
    PictureSettings(int resolution, Units image, Units output, Units resolutionUnits)
    {
        CPreferences& p = *g_pPreferences;
        // The order of this list is the contract with the destructor, which puts the units back by
        // index 0 to 4.
        saved_ = {p.CopyGrfxImageWUnits.Get(), p.CopyGrfxImageHUnits.Get(), p.CopyGrfxOutputWUnits.Get(),
            p.CopyGrfxOutputHUnits.Get(), p.CopyGrfxOutputResUnits.Get()};
        savedResolution_ = p.CopyGrfxOutputRes.Get();
        savedTransparent_ = p.CopyGrfxTransparent.Get();
        // Width and height share one unit here, although they are stored separately and so are
        // saved and restored separately.
        p.CopyGrfxImageWUnits.Set(image);
        p.CopyGrfxImageHUnits.Set(image);
        p.CopyGrfxOutputWUnits.Set(output);
        p.CopyGrfxOutputHUnits.Set(output);
        p.CopyGrfxOutputResUnits.Set(resolutionUnits);
        p.CopyGrfxOutputRes.Set(resolution);
        // Starts from a known false, so a test that finds true afterwards knows that its own run
        // stored it.
        p.CopyGrfxTransparent.Set(false);
    }
    ~PictureSettings()
    {
        CPreferences& p = *g_pPreferences;
        p.CopyGrfxImageWUnits.Set(saved_[0]);
        p.CopyGrfxImageHUnits.Set(saved_[1]);
        p.CopyGrfxOutputWUnits.Set(saved_[2]);
        p.CopyGrfxOutputHUnits.Set(saved_[3]);
        p.CopyGrfxOutputResUnits.Set(saved_[4]);
        p.CopyGrfxOutputRes.Set(savedResolution_);
        p.CopyGrfxTransparent.Set(savedTransparent_);
    }

private:
    std::array<Units, 5> saved_{};
    int savedResolution_ = 0;
    bool savedTransparent_ = false;
};

// Changes the field alone. Each caller follows it with OnSizeChanged or OnResolutionChanged on the
// model, the step that carries the typed number over to the linked sizes.
void TypeNumber(CNumberField<float>& edit, const QString& text)
{
    edit.OnTextTyped(text);
}

TEST(ExportPictureModel, FieldsDescribeOnePictureInTheirUnits)
{
    PictureSettings settings(300, kUnitsPixels, kUnitsInches, kUnitsPixelsPerInch);
    CExportPictureModel model;
    model.Load(400, 300, 96);
    // The 400 by 300 view at 96 per inch measures 400 / 96 = 4.1667 by 300 / 96 = 3.125 inches; at
    // 300 pixels per inch that makes 1250 by 937.5 pixels. The model keeps the fraction.
    EXPECT_FLOAT_EQ(model.Edit(Field::kImageWidth).GetValue(), 1250.0f);
    EXPECT_FLOAT_EQ(model.Edit(Field::kImageHeight).GetValue(), 937.5f);
    EXPECT_NEAR(model.Edit(Field::kOutputWidth).GetValue(), 4.1667f, 1e-4f);
    EXPECT_NEAR(model.Edit(Field::kOutputHeight).GetValue(), 3.125f, 1e-4f);
    // The text is rounded to two decimals while the value behind it stays 4.1667, so later
    // conversions do not start from the rounded number.
    EXPECT_EQ(model.Edit(Field::kOutputWidth).GetWindowText(), "4.17");
    EXPECT_FALSE(model.RangeWarning());

    // Another unit shows the same size in it.
    model.OnUnitsChanged(Field::kOutputWidth, kUnitsCentimetres);
    EXPECT_NEAR(model.Edit(Field::kOutputWidth).GetValue(), 4.1667f * 2.54f, 1e-3f);
    model.OnUnitsChanged(Field::kImageHeight, kUnitsPercent);
    // Percent is measured against the view's own height: 937.5 / 300 = 312.5 percent. Pixels()
    // still answers in pixels whatever unit the field shows.
    EXPECT_NEAR(model.Edit(Field::kImageHeight).GetValue(), 312.5f, 1e-3f);
    EXPECT_NEAR(model.Pixels(Field::kImageHeight), 937.5f, 1e-2f);
    model.OnResolutionUnitsChanged(kUnitsPixelsPerCentimetre);
    EXPECT_NEAR(model.ResolutionEdit().GetValue(), 300.0f / 2.54f, 1e-3f);
    EXPECT_NEAR(model.ResolutionPpi(), 300.0f, 1e-3f);

    // Typing a width keeps the aspect; the pixels and the other unit follow.
    TypeNumber(model.Edit(Field::kOutputWidth), QStringLiteral("2.54"));
    model.OnSizeChanged(Field::kOutputWidth);
    // 2.54 cm is one inch, so 300 pixels at 300 per inch; the 4:3 aspect then gives a height of
    // 225.
    EXPECT_NEAR(model.Pixels(Field::kOutputWidth), 300.0f, 1e-2f);
    EXPECT_NEAR(model.Pixels(Field::kOutputHeight), 225.0f, 1e-2f);
    EXPECT_NEAR(model.Edit(Field::kImageWidth).GetValue(), 300.0f, 1e-2f);
    EXPECT_NEAR(model.Edit(Field::kImageHeight).GetValue(), 75.0f, 1e-2f); // percent of the view's 300

    // A new resolution keeps the size on paper; the pixels follow.
    TypeNumber(model.ResolutionEdit(), QStringLiteral("236.22"));
    model.OnResolutionChanged();
    // 236.22 per centimetre times 2.54 is just under 600 per inch, and the paper width is still
    // one inch. The tolerance of 0.1 covers the rounded input.
    EXPECT_NEAR(model.Edit(Field::kImageWidth).GetValue(), 600.0f, 0.1f);
    EXPECT_FALSE(model.RangeWarning());

    // A width whose height leaves its range raises the warning.
    TypeNumber(model.Edit(Field::kImageWidth), QStringLiteral("1"));
    model.OnSizeChanged(Field::kImageWidth);
    // At 4:3 a width of 1 pixel leaves a height of 0.75. The warning is about the linked field,
    // not the one typed into.
    EXPECT_TRUE(model.RangeWarning());
}

TEST(ExportPictureModel, OkStoresTheChoicesAndGivesWholePixels)
{
    PictureSettings settings(0, kUnitsPixels, kUnitsInches, kUnitsPixelsPerInch);
    CExportPictureModel model;
    model.Load(401, 301, 96);
    // No stored resolution: the screen's.
    EXPECT_FLOAT_EQ(model.ResolutionPpi(), 96.0f);
    model.OnUnitsChanged(Field::kOutputHeight, kUnitsMillimetres);
    model.SetTransparent(true);
    ASSERT_TRUE(model.Validate());
    const CExportPictureModel::Result result = model.Accept();
    // With the resolution equal to the screen's 96, the view's pixels pass through unscaled: 401 /
    // 96 * 96 = 401. The odd sizes would show up a result cut short on the way through inches.
    EXPECT_EQ(result.width, 401);
    EXPECT_EQ(result.height, 301);
    EXPECT_EQ(result.resolution, 96);
    EXPECT_TRUE(g_pPreferences->CopyGrfxTransparent.Get());
    EXPECT_EQ(g_pPreferences->CopyGrfxOutputHUnits.Get(), kUnitsMillimetres);
    // The fallback resolution is written back too: the stored 0 has become 96.
    EXPECT_EQ(g_pPreferences->CopyGrfxOutputRes.Get(), 96);
}

TEST(ExportPictureModel, AViewWithoutHeightIsRefusedWithTheRangeAlert)
{
    PictureSettings settings(300, kUnitsPixels, kUnitsInches, kUnitsPixelsPerInch);
    CExportPictureModel model;
    model.Load(400, 0, 96);
    // 400 / 0 has no usable value, so the aspect falls back to 1 and the sizes linked through it
    // stay finite.
    EXPECT_FLOAT_EQ(model.Aspect(), 1.0f);
    EXPECT_TRUE(model.RangeWarning());
    // Typing a size cannot make an aspect out of nothing.
    TypeNumber(model.Edit(Field::kImageWidth), QStringLiteral("800"));
    model.OnSizeChanged(Field::kImageWidth);
    EXPECT_TRUE(std::isfinite(model.Pixels(Field::kImageHeight)));
    // Answers the alert with its first button, so the test does not wait for a user, and records
    // the headline. Created just before Validate() so that the count of one belongs to that call.
    QuestionAnswerer alerts(kAlertFirstButton);
    EXPECT_FALSE(model.Validate());
    ASSERT_EQ(alerts.headlines.size(), 1);
    EXPECT_EQ(alerts.headlines[0], "Value out of range.");
}

class ExportPictureTest : public StructureWindowFixture {
protected:
    void TearDown() override
    {
        // The runner holds references to locals of the test body, which are gone by now; clearing
        // it keeps a later file dialog from calling into them.
        CQNFileDialog::SetRunner({});
        StructureWindowFixture::TearDown();
    }
};

TEST_F(ExportPictureTest, TheCommandWritesAPictureOfTheChosenSize)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    PictureSettings settings(96, kUnitsPixels, kUnitsInches, kUnitsPixelsPerInch);
    EXPECT_TRUE(GroupEnables(frame_, CExportPictureModel::kCommand));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rutile.png"));
    QString offered;
    CQNFileDialog::SetRunner([&](CQNFileDialog& dialog) {
        // Copied out because the filter is checked only after the command has finished with the
        // file dialog.
        offered = dialog.filter;
        dialog.fileName = path;
        // A true result from OnFileNameOK() means the name was refused, hence the cancel.
        return dialog.OnFileNameOK() ? IDCANCEL : IDOK;
    });
    const bool opened
        = RunGroupWithDialog<CExportPicture>(frame_, CExportPictureModel::kCommand, [](CExportPicture& d) {
              EXPECT_TRUE(d.OkButton()->isEnabled());
              EXPECT_FALSE(d.WarningShown());
              d.Edit(Field::kImageWidth)->setText(QStringLiteral("320"));
              // Qt's setText() does not emit textEdited, which is reserved for typing by the user,
              // so the signal is sent by hand before OK is clicked.
              emit d.Edit(Field::kImageWidth)->textEdited(QStringLiteral("320"));
              d.OkButton()->click();
          });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(offered.contains(QStringLiteral("*.png"), Qt::CaseInsensitive)) << offered.toStdString();
    QImageReader reader(path);
    const QImage picture = reader.read();
    ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
    const QSizeF view = ViewSizeOf(frame_);
    // Only the width was typed; the expected height comes from the window's own view, rounded to a
    // whole pixel.
    EXPECT_EQ(picture.size(), QSize(320, int(std::lround(320 * view.height() / view.width()))));
    EXPECT_TRUE(ShowsTheWindowsModel(picture, frame_));
    EXPECT_FALSE(frame_->IsExportRunning());
}

// An output width the field refuses is put back when the user leaves the field, and the height and the pixels put
// back with it: OK gives the picture the dialog opened with.
TEST_F(ExportPictureTest, AWidthPutBackOnLeavingPutsTheOtherSizesBack)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    // Declared before the dialog, so the dialog opens with these choices and is destroyed before
    // the old ones are put back.
    PictureSettings settings(96, kUnitsPixels, kUnitsInches, kUnitsPixelsPerInch);
    CExportPicture dialog(frame_);
    dialog.show();
    QStringList opened;
    for (const Field field : {Field::kImageWidth, Field::kImageHeight, Field::kOutputWidth, Field::kOutputHeight})
        opened << dialog.Edit(field)->text();
    // Accept() also stores the choices, which settings undoes at the end. It is called on the
    // model directly, so the dialog stays open for the typing that follows.
    const CExportPictureModel::Result openedResult = dialog.Model().Accept();

    // 5000 inches at 96 per inch would be 480000 pixels wide. Exactly one alert, the range one, is
    // expected on leaving.
    const std::vector<uint32_t> alerts = TypeAndLeave(dialog, dialog.Edit(Field::kOutputWidth), QStringLiteral("5000"));
    EXPECT_EQ(alerts, std::vector<uint32_t>{CQNXFloatRange::kStringId});
    QStringList shown;
    for (const Field field : {Field::kImageWidth, Field::kImageHeight, Field::kOutputWidth, Field::kOutputHeight})
        shown << dialog.Edit(field)->text();
    // Both lists are filled in the same field order, so this compares each field with its own
    // opening text. The results below cover the values behind the rounded texts.
    EXPECT_EQ(shown, opened);
    const CExportPictureModel::Result result = dialog.Model().Accept();
    EXPECT_EQ(result.width, openedResult.width);
    EXPECT_EQ(result.height, openedResult.height);
}

} // namespace
