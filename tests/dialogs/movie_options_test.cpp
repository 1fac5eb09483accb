// The options dialogs of the movie recorders: the AVI compression dialog over the compressors we write, and the
// object movie options with their checks; and the window's object movie command, which runs the latter.
#include "app/doc_kind.h"
#include "app/document_icon.h"
#include "core/number_field.h"
#include "dialogs/avi_compression_view.h"
#include "dialogs/copy_graphics_view.h"
#include "dialogs/export_picture_view.h"
#include "dialogs/illustration.h"
#include "dialogs/qt_compression_view.h"
#include "dialogs/qtvr_options_view.h"
#include "dialogs/rotation_movie_view.h"
#include "model/structure_rec.h"
#include "movies/movie_recorder_qtvr.h"
#include "movies/video_exceptions.h"
#include "prefs/preferences.h"
#include "ui/qn_file_dialog.h"
#include "window/question_answerer.h"
#include "window/structure_window_fixture.h"
#include "window/window_video.h"

#include "command_group_runner.h"
#include "document_icon_check.h"
#include "modal_dialog_runner.h"
#include "picture_and_movie_files.h"
#include "platform/command_names.h"
#include "refused_entry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Works on the model alone, with no dialog shown. The settings come from a fresh recorder state,
// and the frame size given to Load decides which compressors are offered.
TEST(AviCompressionModel, ListsTheCompressorsThatTakeTheFramesThenFullFrames)
{
    CCompressorStateAVI state;
    CAviCompressionModel model;
    model.Load(state.settings_, 400, 300);
    EXPECT_EQ(
        model.Entries(), QStringList({QStringLiteral("Motion JPEG"), QStringLiteral("Full Frames (uncompressed)")}));
    // With nothing chosen before, the first entry is selected and both limits are off, so their
    // edits start disabled. The edits follow their check boxes, which the next test shows by
    // checking one.
    EXPECT_EQ(model.Selected(), 0);
    EXPECT_FALSE(model.UseDataRate());
    EXPECT_FALSE(model.UseKeyFrames());
    EXPECT_FALSE(model.States().dataRateEdit);
    EXPECT_FALSE(model.States().keyFrameEdit);
    EXPECT_EQ(model.FrameRateEdit().GetMinimum(), 1);
    EXPECT_EQ(model.FrameRateEdit().GetMaximum(), 1024);

    // Frames larger than a JPEG can hold leave only full frames.
    CAviCompressionModel huge;
    // JPEG stores each side of a picture in 16 bits, so 65535 is its limit. The width of 70000
    // alone rules Motion JPEG out here, although the height of 300 would fit.
    huge.Load(state.settings_, 70000, 300);
    EXPECT_EQ(huge.Entries(), QStringList({QStringLiteral("Full Frames (uncompressed)")}));
}

// Walks one model through both entries: the JPEG compressor with a data rate and a quality, then
// full frames. The second Accept shows that what was typed for the compressor does not carry over
// to uncompressed frames.
TEST(AviCompressionModel, OkGivesTheChosenCompressorsSettings)
{
    CCompressorStateAVI state;
    CAviCompressionModel model;
    model.Load(state.settings_, 400, 300);
    model.Select(0);
    EXPECT_EQ(model.Quality(), 85);
    EXPECT_TRUE(model.States().checks);
    model.SetUseDataRate(true);
    EXPECT_TRUE(model.States().dataRateEdit);
    // The rate passes through unscaled: 500 here is 500 in lDataRate below, unlike the quality,
    // which is scaled.
    model.DataRateEdit().SetValue(500, true);
    model.KeyFrameEdit().SetValue(10, true); // not used: its box is not checked
    model.SetQuality(70);
    // The result is held by reference and the same model is used again below, so all the checks on
    // it come before the next Select and Accept.
    const AviCompVars& chosen = model.Accept();
    EXPECT_NE(chosen.hic, nullptr);
    EXPECT_EQ(chosen.fccHandler, kAviHandlerMjpg);
    // The settings hold the quality in hundredths of the dialog's unit: 70 becomes 70 * 100 =
    // 7000.
    EXPECT_EQ(chosen.lQ, 7000);
    EXPECT_EQ(chosen.lDataRate, 500);
    EXPECT_EQ(chosen.lKey, 0);

    model.Select(1);
    // Full frames have no compressor to hold, so the handle is null. The quality is the full 10000
    // rather than the 7000 set above, and the data rate is 0 although 500 was typed and its box
    // checked.
    const AviCompVars& full = model.Accept();
    EXPECT_EQ(full.hic, nullptr);
    EXPECT_EQ(full.fccHandler, kAviHandlerDib);
    EXPECT_EQ(full.lQ, 10000);
    EXPECT_EQ(full.lDataRate, 0);
}

// Accept hands out an open compressor, and storing its settings in the state replaces the ones
// held there. Each round must therefore close as many compressors as it opens.
TEST(AviCompressionModel, OkLetsGoOfTheCompressorHeldBefore)
{
    CCompressorStateAVI state;
    // Taken once the state exists, so that whatever the state itself holds is part of the
    // baseline. One compressor left open per round would end three above it. Each round's model is
    // gone before the count is read again.
    const int open = CVideoCompressor::OpenCount();
    for (int i = 0; i < 3; ++i) {
        CAviCompressionModel model;
        model.Load(state.settings_, 400, 300);
        model.Select(0);
        state.settings_ = model.Accept();
    }
    EXPECT_EQ(CVideoCompressor::OpenCount(), open);
}

TEST(QTVROptionsModel, SizesAndGrid)
{
    // The number is set right in four places. 36 * 40000 = 1440000 bytes shows as 1.4 MB, while
    // 5000 / 1024 = 4.88 is cut to 4 KB, not rounded up. A size of zero shows dashes, as there is
    // nothing to estimate.
    EXPECT_EQ(CQTVROptionsModel::FormatMovieSize(36 * 40000), " 1.4 MB");
    EXPECT_EQ(CQTVROptionsModel::FormatMovieSize(5000), "   4 KB");
    EXPECT_EQ(CQTVROptionsModel::FormatMovieSize(0), "---- KB");

    // A margin of 8 pixels is taken off each side length of the 200 x 100 frame, and the smaller
    // of the two possible cells is used so that they stay square. The outline is 12 * 16 = 192 by
    // 3 * 16 = 48 and is centred in the frame: (200 - 192) / 2 = 4 and (100 - 48) / 2 = 26.
    const CQTVROptionsModel::GridRec lines = CQTVROptionsModel::Grid(QRect(0, 0, 200, 100), 3, 12);
    EXPECT_FALSE(lines.filled);
    EXPECT_EQ(lines.cell, 16); // the 192-pixel width holds 12 cells of 16, the 96-pixel height 3 of 32
    EXPECT_EQ(lines.outline, QRect(4, 26, 192, 48));
    // A hundred columns in 192 pixels leave less than 2 pixels for a cell, too little for separate
    // lines, so the grid is filled instead. With no rows there is no cell to size, and the outline
    // stays empty.
    EXPECT_TRUE(CQTVROptionsModel::Grid(QRect(0, 0, 200, 100), 1, 100).filled);
    EXPECT_TRUE(CQTVROptionsModel::Grid(QRect(0, 0, 200, 100), 0, 10).outline.isEmpty());
}

// CheckAngles returns nothing and reports a refusal by throwing, so the test compares the string
// id of the exception. Tilts matter when there are several rows and pans when there are several
// columns; an angle pair that the grid does not use is not checked.
TEST(QTVROptionsModel, AnglesThatMakeNoGridAreRefused)
{
    struct Case {
        int rows;
        int columns;
        float startTilt;
        float endTilt;
        float startPan;
        float endPan;
        uint32_t error; // 0: accepted
    };
    // Equal angles and angles in the wrong order have different ids. With 12 columns, pans of 180
    // and 180 give 23637, but 270 and 90 give 23639. Three rows in one column pass with both pans
    // at 90, because a single column has no pan to step through.
    const Case cases[] = {
        {1, 36, 0, 0, 0, 360, 0}, {2, 36, 0, 0, 0, 360, 23638}, // rows need different tilts
        {1, 36, 0, 0, 0, 0, 23637}, // columns need different pans
        {3, 1, 30, -30, 90, 90, 0}, {3, 1, -30, 30, 0, 360, 23640}, // the start tilt must be above the end
        {1, 12, 0, 0, 180, 180, 23637}, {1, 12, 0, 0, 270, 90, 23639},
        {1, 1, 0, 0, 270, 90, 0}, // one view needs no order
    };
    for (const Case& c : cases) {
        QTVRSettingsRec q;
        q.rows = c.rows;
        q.columns = c.columns;
        q.startTilt = c.startTilt;
        q.endTilt = c.endTilt;
        q.startPan = c.startPan;
        q.endPan = c.endPan;
        // Stays 0 when nothing is thrown, which matches the table's mark for an accepted case.
        uint32_t raised = 0;
        try {
            CQTVROptionsModel::CheckAngles(q);
        } catch (const CQNException& e) {
            raised = e.StringId();
        }
        EXPECT_EQ(raised, c.error) << c.rows << "x" << c.columns << " pan " << c.startPan << "-" << c.endPan;
    }
}

// With one column the pans may be typed in either order, since the check lets them pass; Accept
// then stores the smaller one as the start. The stored range is thus in order even when the typed
// one is not.
TEST(QTVROptionsModel, OneColumnsAnglesAreStoredInOrder)
{
    CQTVROptionsModel model;
    // The number is the size of one view in bytes: 3 rows of 12 columns are 36 views, and 36 *
    // 40000 gives the 1.4 MB expected below.
    model.Load(40000);
    model.Rows().SetValue(3, true);
    model.Columns().SetValue(12, true);
    EXPECT_EQ(model.ViewsText(), "36");
    EXPECT_EQ(model.SizeText(), " 1.4 MB");
    model.Columns().SetValue(1, true);
    // Going down to one row as well leaves a single view, so neither the tilts nor the pans can be
    // refused by Validate.
    model.Rows().SetValue(1, true);
    model.StartPan().SetValue(270, true);
    model.EndPan().SetValue(90, true);
    ASSERT_TRUE(model.Validate());
    model.Accept();
    EXPECT_EQ(g_pPreferences->VideoStartPan.Get(), 90.0f);
    EXPECT_EQ(g_pPreferences->VideoEndPan.Get(), 270.0f);
    EXPECT_EQ(g_pPreferences->VideoNumCols.Get(), 1);
    // Accept wrote to the preferences that the whole test program shares, so the pans and the
    // column count are set again for the tests that follow.
    g_pPreferences->VideoStartPan.Set(0.0f);
    g_pPreferences->VideoEndPan.Set(360.0f);
    g_pPreferences->VideoNumCols.Set(36);
}

// Opens structure windows for the dialogs below and clears the file dialog's runner after each
// test. The runner is static, so one left in place would serve the file dialogs of later tests
// too.
class MovieOptionsTest : public StructureWindowFixture {
protected:
    void TearDown() override
    {
        CQNFileDialog::SetRunner({});
        StructureWindowFixture::TearDown();
    }
};

// Follows a choice from the dialog's widgets into the recorder's own settings.
// ShowCompressionOptions does not return until the dialog has closed, so the lambda that works the
// widgets runs inside that call, and `chosen` is set after it.
TEST_F(MovieOptionsTest, TheCompressionDialogSetsTheRecordersCompressor)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CMovieRecorderAVI recorder(frame_);
    ASSERT_TRUE(recorder.Open(&frame_->Video().MovieWindow()));
    bool chosen = false;
    const bool opened = RunWithDialog<CAviCompression>([&] { chosen = recorder.ShowCompressionOptions(frame_); },
        [](CAviCompression& d) {
            EXPECT_EQ(d.Compressors()->count(), 2);
            EXPECT_FALSE(d.DataRateEdit()->isEnabled());
            // Going to full frames and back must bring back the compressor's own quality of 85,
            // not leave the value of the entry passed through.
            d.Compressors()->setCurrentIndex(1);
            d.Compressors()->setCurrentIndex(0);
            EXPECT_EQ(d.QualityLabel()->text(), "85");
            d.UseKeyFrames()->setChecked(true);
            EXPECT_TRUE(d.KeyFrameEdit()->isEnabled());
            d.KeyFrameEdit()->setText(QStringLiteral("6"));
            // QLineEdit sends textEdited for typing but not for setText, so the signal is sent by
            // hand to have the text taken as the user's.
            emit d.KeyFrameEdit()->textEdited(QStringLiteral("6"));
            d.OkButton()->click();
        });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(recorder.Compressor().settings_.fccHandler, kAviHandlerMjpg);
    EXPECT_EQ(recorder.Compressor().settings_.lKey, 6);
    // The untouched quality of 85 is stored as 85 * 100 = 8500.
    EXPECT_EQ(recorder.Compressor().settings_.lQ, 8500);
    EXPECT_GT(recorder.GetTotalSize(), 0);
}

// Runs the command from its options through to the finished file. The file dialog is answered with
// a path in a temporary folder, one refused and one accepted set of options are tried, and the
// frames in the written movie are counted.
TEST_F(MovieOptionsTest, TheObjectMovieCommandAsksForItsOptionsAndRecordsTheViews)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rutile.mov"));
    AnswerFileDialogsWith(path);
    // OK stores the options in the shared preferences, so the values are read before the command
    // runs and put back at the end.
    const float startPan = g_pPreferences->VideoStartPan.Get();
    const int rows = g_pPreferences->VideoNumRows.Get();
    const int columns = g_pPreferences->VideoNumCols.Get();
    const bool opened = RunWithDialog<CQTVROptions>([&] { frame_->OnFrameCommand(CommandIds::kRecordQTVRMovie); },
        [this](CQTVROptions& d) {
            // The options open over the structure window, with the program's sketch of the views in its frame.
            EXPECT_EQ(d.parentWidget(), frame_);
            // An ASSERT inside this lambda leaves the lambda and not the test. The runner then
            // cancels the dialog, and the test goes on with `opened` true.
            ASSERT_NE(d.Illustration(), nullptr);
            EXPECT_EQ(d.Illustration()->Picture().size(), QSize(160, 112));
            EXPECT_EQ(d.Illustration()->parentWidget(), d.IllustrationFrame());
            QLineEdit* columns = d.Edit(CQTVROptionsModel::kColumns);
            columns->setText(QStringLiteral("4"));
            emit columns->textEdited(QStringLiteral("4"));
            QLineEdit* rows = d.Edit(CQTVROptionsModel::kRows);
            rows->setText(QStringLiteral("2"));
            emit rows->textEdited(QStringLiteral("2"));
            // Follows the typed text at once, before OK: 2 rows of 4 columns are 8 views.
            EXPECT_EQ(d.ViewsLabel()->text(), "8");
            {
                // Two rows at one tilt are refused and the dialog stays open.
                QuestionAnswerer alerts(kAlertFirstButton);
                // The answerer lives just for this block, so it takes the alert that this click
                // raises and its headline count covers nothing else.
                d.OkButton()->click();
                EXPECT_TRUE(d.isVisible());
                ASSERT_EQ(alerts.headlines.size(), 1);
                EXPECT_EQ(alerts.headlines[0], "Invalid tilt angles.");
            }
            // With a single row the equal tilts no longer matter, so the same dialog now accepts
            // OK.
            rows->setText(QStringLiteral("1"));
            emit rows->textEdited(QStringLiteral("1"));
            d.OkButton()->click();
        });
    ASSERT_TRUE(opened);
    // The command returns with the recording still to be done. It has to reach its end before the
    // state, the file and its frames can be checked.
    RunRecordingToItsEnd(frame_);
    EXPECT_EQ(frame_->Video().Controller().GetState(), CVideoController::kFinished);
    EXPECT_FALSE(frame_->SuppressFrameCopy());
    ASSERT_TRUE(QFile::exists(path));
    // One row of 4 columns gives 4 frames; the 8 views of the refused grid were never recorded.
    EXPECT_EQ(ProbeVideoStream(path, QStringLiteral("nb_read_frames")), "4");
    g_pPreferences->VideoStartPan.Set(startPan);
    g_pPreferences->VideoNumRows.Set(rows);
    g_pPreferences->VideoNumCols.Set(columns);
}

// The movie and picture dialogs wear the program's icon, not the document icon of the window they serve.
TEST_F(MovieOptionsTest, TheMovieAndPictureDialogsWearTheProgramsIcon)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    // The structure window wears its document's icon, which a dialog without one of its own would show.
    SetDocumentIcon(frame_, DocKind::kCrystal);
    const QImage documentIcon = frame_->windowIcon().pixmap(32).toImage();
    // A null image here would make the comparison below pass without showing anything.
    ASSERT_FALSE(documentIcon.isNull());
    // Declared before the dialogs that are given its address, so it is destroyed after them.
    CMovieRecorderQTVR recorder(frame_);
    ASSERT_TRUE(recorder.Open(&frame_->Video().MovieWindow()));
    CQTVROptions objectMovie(&recorder, frame_);
    CRotationMovie rotation(frame_, &recorder);
    CExportPicture picture(frame_);
    CCopyGraphics copy(frame_);
    // The element type is spelled out because the four addresses have different types, from which
    // the loop could not deduce a common one.
    for (const QWidget* dialog : std::initializer_list<const QWidget*>{&objectMovie, &rotation, &picture, &copy}) {
        EXPECT_TRUE(WearsIcon(*dialog, 1000)) << dialog->windowTitle().toStdString();
        EXPECT_NE(dialog->windowIcon().pixmap(32).toImage(), documentIcon) << dialog->windowTitle().toStdString();
    }
}

// An object movie whose file cannot be made ends at once, with the recorder's one message: the window takes its
// movie and export commands again.
TEST_F(MovieOptionsTest, AnObjectMovieThatCannotMakeItsFileEndsAtOnce)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    QTemporaryDir folder;
    // The folder `missing` is not created inside the temporary one, so the file cannot be opened
    // there.
    AnswerFileDialogsWith(folder.filePath(QStringLiteral("missing/rutile.mov")));
    // Kept for the whole test, so its count takes in the messages of the dialog and of the
    // recording alike. A second report of the same failure would make it 2.
    QuestionAnswerer alerts(kAlertFirstButton);
    const bool opened = RunWithDialog<CQTVROptions>(
        [&] { frame_->OnFrameCommand(CommandIds::kRecordQTVRMovie); }, [](CQTVROptions& d) { d.OkButton()->click(); });
    ASSERT_TRUE(opened);
    RunRecordingToItsEnd(frame_);
    EXPECT_FALSE(frame_->IsRecordingMovie());
    EXPECT_EQ(frame_->Video().Controller().GetState(), CVideoController::kFinished);
    EXPECT_FALSE(frame_->SuppressFrameCopy());
    EXPECT_EQ(alerts.headlines.size(), 1) << alerts.headlines.join(QStringLiteral(" | ")).toStdString();
    // Asks about the rotation movie, a different command from the one that failed, to show that
    // the window as a whole is free again.
    EXPECT_TRUE(GroupEnables(frame_, CRotationMovieModel::kCommand));
}

// The QuickTime recorder's Options show the codec dialog: Cancel keeps the settings and gives no frame size, OK
// takes the codec, its quality and the frame rate.
TEST_F(MovieOptionsTest, TheQuickTimeCodecDialogChoosesTheCodecAndCancelKeepsTheSettings)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    // The state is reached through a pointer and outlives this test, so its settings are copied by
    // value here and put back at the end.
    CCompressorStateQT* state = GetCompressorStateQT();
    const QtCompressionSettings before = state->Settings();
    const float frameRate = g_pPreferences->VideoFrameRate.Get();
    CMovieRecorderQT recorder(frame_);
    ASSERT_TRUE(recorder.Open(&frame_->Video().MovieWindow()));

    // Starts true so that the false expected after Cancel must have come from the call.
    bool chosen = true;
    ASSERT_TRUE(RunWithDialog<CQtCompression>([&] { chosen = recorder.ShowCompressionOptions(frame_); },
        [this](CQtCompression& d) {
            EXPECT_EQ(d.parentWidget(), frame_);
            // Another codec is picked before cancelling, so that there is a change to be dropped.
            // The second dialog opening on Animation shows that it was.
            d.Codecs()->setCurrentIndex(1);
            d.reject();
        }));
    EXPECT_FALSE(chosen);
    EXPECT_EQ(state->Settings().codec, before.codec);

    ASSERT_TRUE(RunWithDialog<CQtCompression>([&] { chosen = recorder.ShowCompressionOptions(frame_); },
        [](CQtCompression& d) {
            EXPECT_EQ(d.Codecs()->currentText(), "Animation");
            EXPECT_TRUE(d.KeyFrameEdit()->isEnabled());
            d.Codecs()->setCurrentIndex(1);
            EXPECT_EQ(d.Codecs()->currentText(), "Photo - JPEG");
            EXPECT_FALSE(d.KeyFrameEdit()->isEnabled()) << "every JPEG frame is whole";
            d.Qualities()->setCurrentIndex(4);
            d.FrameRateEdit()->setText(QStringLiteral("15"));
            emit d.FrameRateEdit()->textEdited(QStringLiteral("15"));
            d.OkButton()->click();
        }));
    EXPECT_TRUE(chosen);
    EXPECT_EQ(state->Settings().codec, kQtCodecPhotoJpeg);
    // The fifth and last quality level is 1023, the top of QuickTime's quality range, not a round
    // 1024.
    EXPECT_EQ(state->Settings().spatialQuality, 1023);
    EXPECT_EQ(g_pPreferences->VideoFrameRate.Get(), 15.0f);
    // A frame's duration is counted in 600ths of a second: 600 / 15 = 40.
    EXPECT_EQ(state->frameDuration_, 40);
    EXPECT_GT(recorder.GetFrameSize(), 0);

    // The frame rate is kept in the preferences and not just in the settings, so both are put back
    // before the state is synced.
    state->Take(before);
    g_pPreferences->VideoFrameRate.Set(frameRate);
    state->SyncSettings();
}

// A typed frame rate outside its range is refused on OK and the dialog stays open.
TEST(QtCompressionModel, OkChecksTheTypedFrameRate)
{
    CQtCompressionModel model;
    // QuickTime's normal level is 512 and its high one 768, so 600 lies 88 from the first and 168
    // from the second.
    model.Load(QtCompressionSettings{kQtCodecAnimation, 600, 12.0f, 12});
    EXPECT_EQ(model.Codec(), 0);
    EXPECT_EQ(model.Quality(), 2) << "600 is nearest the normal level";
    std::vector<uint32_t> alerts;
    // The sink collects the alerts' string ids in place of showing them. It is static and refers
    // to a local vector, so it must be cleared before the test returns.
    CNumberFieldBase::SetAlertSink([&](CQNException& e) { alerts.push_back(e.StringId()); });
    model.FrameRateEdit().OnKeyDown('0');
    model.FrameRateEdit().OnTextTyped(QStringLiteral("5000"));
    EXPECT_FALSE(model.Validate());
    CNumberFieldBase::SetAlertSink({});
    EXPECT_EQ(alerts.size(), 1u);
    // The refused 5000 does not reach the settings; the field still gives the rate that was
    // loaded.
    EXPECT_EQ(model.Accept().frameRate, 12.0f);
}

// The picture export dialog shows its sketch of a picture beside the image size and beside the output size.
TEST_F(MovieOptionsTest, ThePictureExportDialogShowsItsIllustrations)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CExportPicture dialog(frame_);
    for (int which = 0; which < 2; ++which) {
        CIllustration* picture = dialog.Picture(which);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Picture().size(), QSize(64, 48));
        EXPECT_EQ(picture->size(), QSize(64, 48));
        // Drawn on white, with the program's own drawing on it.
        const QImage shown = picture->grab().toImage();
        // The bottom left corner lies outside the drawing and shows the bare background.
        EXPECT_EQ(shown.pixel(0, shown.height() - 1), 0xFFFFFFFFu);
        int inked = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                inked += shown.pixel(x, y) != 0xFFFFFFFFu;
        // Of the 64 * 48 = 3072 points, more than 200 must differ from white, so an empty or
        // nearly empty picture fails.
        EXPECT_GT(inked, 200);
    }
}

// A row count the field refuses is put back when the user leaves the field, and the count of views follows it back.
TEST_F(MovieOptionsTest, RowsPutBackOnLeavingPutTheViewsBack)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    const int rows = g_pPreferences->VideoNumRows.Get();
    const int columns = g_pPreferences->VideoNumCols.Get();
    // Set before the dialog is made, because it opens with the stored grid: 1 row of 12 columns
    // gives the 12 views expected first.
    g_pPreferences->VideoNumRows.Set(1);
    g_pPreferences->VideoNumCols.Set(12);
    {
        // No recorder is passed, as counting the views does not need one. The block ends the
        // dialog before the preferences are put back.
        CQTVROptions dialog(nullptr, frame_);
        dialog.show();
        ASSERT_EQ(dialog.ViewsLabel()->text(), "12");
        QLineEdit* rowsEdit = dialog.Edit(CQTVROptionsModel::kRows);
        // A grid needs at least one row, so 0 is out of range and leaving the field raises exactly
        // one alert. The edit then returns to 1 and the views to 1 * 12 = 12 rather than staying
        // at the count for the refused text.
        const std::vector<uint32_t> alerts = TypeAndLeave(dialog, rowsEdit, QStringLiteral("0"));
        EXPECT_EQ(alerts, std::vector<uint32_t>{CQNXFloatRange::kStringId});
        EXPECT_EQ(rowsEdit->text(), "1");
        EXPECT_EQ(dialog.ViewsLabel()->text(), "12");
    }
    g_pPreferences->VideoNumRows.Set(rows);
    g_pPreferences->VideoNumCols.Set(columns);
}

} // namespace
