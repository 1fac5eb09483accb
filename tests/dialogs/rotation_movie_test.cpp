// The rotation movie dialog: what it opens with, the frame rate that follows the frames and the duration, and the
// window's command recording a full turn into a movie file.
#include "app/main_frame.h"
#include "app/qn_app.h"
#include "dialogs/avi_compression_view.h"
#include "dialogs/plot_size_model.h"
#include "dialogs/qt_compression_view.h"
#include "dialogs/rotation_movie_view.h"
#include "model/structure_rec.h"
#include "movies/movie_recorder_avi.h"
#include "platform_ui/commands/cmd_ui.h"
#include "prefs/preferences.h"
#include "ui/qn_file_dialog.h"
#include "window/question_answerer.h"
#include "window/structure_window_fixture.h"
#include "window/window_video.h"

#include "command_group_runner.h"
#include "picture_and_movie_files.h"
#include "refused_entry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

// The movie settings of the preferences, put back after the test.
class MovieSettings {
public:
    MovieSettings(int frames, float rate)
        : frames_(g_pPreferences->VideoNumFrames.Get())
        , rate_(g_pPreferences->VideoFrameRate.Get())
        , type_(g_pPreferences->VideoType.Get())
    {
        g_pPreferences->VideoNumFrames.Set(frames);
        g_pPreferences->VideoFrameRate.Set(rate);
        g_pPreferences->VideoType.Set(QNTypes::VideoType(kMovieTypeAvi));
    }
    ~MovieSettings()
    {
        g_pPreferences->VideoNumFrames.Set(frames_);
        g_pPreferences->VideoFrameRate.Set(rate_);
        g_pPreferences->VideoType.Set(type_);
    }

private:
    int frames_;
    float rate_;
    QNTypes::VideoType type_;
};

// A recorder whose compression options choose a frame rate, as the compression dialogs may.
class RateChoosingRecorder : public CMovieRecorderAVI {
public:
    RateChoosingRecorder()
        : CMovieRecorderAVI(nullptr)
    {
    }
    bool ShowCompressionOptions(QWidget*) override
    {
        g_pPreferences->VideoFrameRate.Set(chosenRate);
        return answer;
    }
    void ResetDataRate() override { ++resets; }
    float chosenRate = 25;
    bool answer = true;
    int resets = 0;
};

TEST(RotationMovieModel, OpensWithTheStoredMovieAndTheRateFollowsFramesAndDuration)
{
    MovieSettings settings(36, 12);
    RateChoosingRecorder recorder;
    CRotationMovieModel model;
    model.Load(&recorder);
    EXPECT_EQ(model.FramesEdit().GetValue(), 36);
    EXPECT_FLOAT_EQ(model.DurationEdit().GetValue(), 3.0f);
    EXPECT_EQ(model.DurationEdit().GetWindowText(), "3.0");
    EXPECT_EQ(model.DegreesText(), QString::fromUtf8("10.00\xc2\xb0"));
    EXPECT_EQ(model.RateText(), "12.00 fps");
    EXPECT_TRUE(model.Loop());
    EXPECT_TRUE(model.AutoPlay());
    EXPECT_TRUE(model.ControlsEnabled());
    EXPECT_TRUE(model.OptionsEnabled());
    EXPECT_EQ(recorder.resets, 0);

    // A longer movie: the rate halves and the recorder's data rate is derived again.
    model.DurationEdit().OnTextTyped(QStringLiteral("6"));
    model.OnDurationChanged();
    EXPECT_EQ(model.RateText(), "6.00 fps");
    EXPECT_EQ(recorder.resets, 1);
    model.FramesEdit().OnTextTyped(QStringLiteral("72"));
    model.OnFramesChanged();
    EXPECT_EQ(model.DegreesText(), QString::fromUtf8("5.00\xc2\xb0"));
    EXPECT_EQ(model.RateText(), "12.00 fps");
    EXPECT_EQ(recorder.resets, 1);

    // Cancel puts the rate back.
    model.DurationEdit().OnTextTyped(QStringLiteral("24"));
    model.OnDurationChanged();
    EXPECT_FLOAT_EQ(g_pPreferences->VideoFrameRate.Get(), 3.0f);
    model.Cancel();
    EXPECT_FLOAT_EQ(g_pPreferences->VideoFrameRate.Get(), 12.0f);
}

TEST(RotationMovieModel, ARateChosenInTheOptionsSetsTheFrames)
{
    MovieSettings settings(36, 12);
    RateChoosingRecorder recorder;
    CRotationMovieModel model;
    model.Load(&recorder);
    model.OnOptions(nullptr);
    EXPECT_EQ(model.FramesEdit().GetValue(), 75);
    EXPECT_EQ(model.RateText(), "25.00 fps");

    // Options left without a choice keep the rate.
    recorder.answer = false;
    recorder.chosenRate = 5;
    model.OnOptions(nullptr);
    EXPECT_EQ(model.FramesEdit().GetValue(), 75);
    EXPECT_FLOAT_EQ(g_pPreferences->VideoFrameRate.Get(), 25.0f);

    model.SetLoop(false);
    model.Accept();
    EXPECT_EQ(g_pPreferences->VideoNumFrames.Get(), 75);
    EXPECT_FALSE(g_pPreferences->PlayOptionsLoop.Get());
    g_pPreferences->PlayOptionsLoop.Set(true);
}

TEST(RotationMovieModel, WithoutARecorderNothingTakesInput)
{
    MovieSettings settings(36, 12);
    CRotationMovieModel model;
    model.Load(nullptr);
    EXPECT_FALSE(model.ControlsEnabled());
    EXPECT_FALSE(model.OptionsEnabled());
}

class RotationMovieTest : public StructureWindowFixture {
protected:
    void TearDown() override
    {
        CQNFileDialog::SetRunner({});
        settings_.reset();
        StructureWindowFixture::TearDown();
    }

    // Rutile open, movies of `frames` frames at 12 a second, and the movie file `name` in a folder of the test's
    // own named by every file dialog; returns the file's path.
    QString PrepareRutileMovie(const QString& name, int frames)
    {
        EXPECT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
        settings_.emplace(frames, 12);
        const QString path = folder_.filePath(name);
        AnswerFileDialogsWith(path);
        return path;
    }

    QTemporaryDir folder_;
    std::optional<MovieSettings> settings_;
};

TEST_F(RotationMovieTest, TheCommandRecordsAFullTurnThatTheMovieToolsRead)
{
    StructureRec* structure = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(structure, nullptr);
    MovieSettings settings(36, 12);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rutile.avi"));
    QString title;
    AnswerFileDialogsWith(path, &title);
    float orientation[9];
    std::copy(std::begin(structure->orientation), std::end(structure->orientation), orientation);
    EXPECT_TRUE(GroupEnables(frame_, CRotationMovieModel::kCommand));

    const bool opened
        = RunGroupWithDialog<CRotationMovie>(frame_, CRotationMovieModel::kCommand, [](CRotationMovie& d) {
              EXPECT_EQ(d.FramesEdit()->text(), "36");
              EXPECT_TRUE(d.OptionsButton()->isEnabled());
              d.FramesEdit()->setText(QStringLiteral("12"));
              emit d.FramesEdit()->textEdited(QStringLiteral("12"));
              EXPECT_EQ(d.DegreesLabel()->text(), QString::fromUtf8("30.00\xc2\xb0"));
              d.OkButton()->click();
          });
    ASSERT_TRUE(opened);
    EXPECT_EQ(title, "Save movie file to:");
    EXPECT_TRUE(frame_->IsRecordingMovie());
    EXPECT_FALSE(GroupEnables(frame_, CRotationMovieModel::kCommand));
    EXPECT_TRUE(frame_->SuppressFrameCopy());
    // The recording runs on posted messages, one frame each.
    RunRecordingToItsEnd(frame_);
    EXPECT_EQ(frame_->Video().Controller().GetState(), CVideoController::kFinished);
    EXPECT_FALSE(frame_->SuppressFrameCopy());
    // A full turn leaves the model as it was.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(structure->orientation[i], orientation[i], 1e-4f) << i;

    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(ProbeVideoStream(path, QStringLiteral("nb_read_frames")), "12");
    const CQNRect view = frame_->GetImageRect();
    EXPECT_EQ(ProbeVideoStream(path, QStringLiteral("width")), QString::number(view.IntForm().Width));
}

// For a QuickTime movie the Options button shows the codec dialog, over the rotation movie dialog.
TEST_F(RotationMovieTest, TheOptionsOfAQuickTimeMovieShowTheCodecDialog)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    MovieSettings settings(36, 12);
    g_pPreferences->VideoType.Set(QNTypes::VideoType(kMovieTypeQT));
    bool codecDialog = false;
    const bool opened
        = RunGroupWithDialog<CRotationMovie>(frame_, CRotationMovieModel::kCommand, [&](CRotationMovie& d) {
              ASSERT_TRUE(d.OptionsButton()->isEnabled());
              QTimer::singleShot(0, [&] {
                  auto* codecs = dynamic_cast<CQtCompression*>(QApplication::activeModalWidget());
                  codecDialog = codecs && codecs->parentWidget() == &d;
                  if (codecs)
                      codecs->reject();
              });
              d.OptionsButton()->click();
              EXPECT_TRUE(d.isVisible()) << "a cancelled codec choice leaves the movie dialog open";
              d.reject();
          });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(codecDialog);
}

// Full frames chosen in the AVI options keep the frame rate typed there, and the frames follow it.
TEST_F(RotationMovieTest, FullFramesChosenInTheOptionsKeepTheTypedFrameRate)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    MovieSettings settings(36, 12); // three seconds
    bool aviDialog = false;
    QString frames;
    float rate = 0.0f;
    const bool opened
        = RunGroupWithDialog<CRotationMovie>(frame_, CRotationMovieModel::kCommand, [&](CRotationMovie& d) {
              QTimer::singleShot(0, [&] {
                  auto* avi = dynamic_cast<CAviCompression*>(QApplication::activeModalWidget());
                  if (!avi)
                      return;
                  aviDialog = true;
                  avi->Compressors()->setCurrentIndex(avi->Compressors()->count() - 1); // full frames
                  avi->FrameRateEdit()->setText(QStringLiteral("20"));
                  emit avi->FrameRateEdit()->textEdited(QStringLiteral("20"));
                  avi->OkButton()->click();
                  if (avi->isVisible())
                      avi->reject();
              });
              d.OptionsButton()->click();
              frames = d.FramesEdit()->text();
              rate = g_pPreferences->VideoFrameRate.Get();
              d.reject();
          });
    ASSERT_TRUE(opened);
    ASSERT_TRUE(aviDialog);
    EXPECT_EQ(rate, 20.0f);
    EXPECT_EQ(frames, "60");
}

TEST_F(RotationMovieTest, ClosingTheWindowWhileItRecordsAbandonsTheMovie)
{
    const QString path = PrepareRutileMovie(QStringLiteral("closed.avi"), 36);
    const bool busy = CQNApp::IsDirectOpen();
    const bool opened = RunGroupWithDialog<CRotationMovie>(
        frame_, CRotationMovieModel::kCommand, [](CRotationMovie& d) { d.OkButton()->click(); });
    ASSERT_TRUE(opened);
    ASSERT_TRUE(frame_->IsRecordingMovie());
    // The movie is written beside its name until it is complete.
    const QDir folder = QFileInfo(path).dir();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(folder.entryList(QDir::Files | QDir::Hidden).isEmpty());
    CloseAllDocuments();
    frame_ = nullptr;
    for (int i = 0; i < 100; ++i)
        QApplication::processEvents();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(CQNApp::IsDirectOpen(), busy);
}

// Files this process writes may grow to `bytes` at most while it lives: a longer write fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousSignal_)(int) = nullptr;
};

// A frame the movie file cannot take ends the recording with one message: the recorder's account of it, which names
// the file and the reason, whatever kind of movie it is.
TEST_F(RotationMovieTest, AFrameThatCannotBeWrittenEndsTheRecordingWithOneMessage)
{
    const struct {
        const char* name;
        uint32_t type;
    } kinds[] = {{"full.avi", kMovieTypeAvi}, {"full.mov", kMovieTypeQT}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString path = PrepareRutileMovie(QString::fromLatin1(kind.name), 6);
        g_pPreferences->VideoType.Set(QNTypes::VideoType(kind.type));
        QuestionAnswerer alerts(kAlertFirstButton);
        {
            // Room for the file's headers, not for a frame.
            FileSizeLimit limit(1024);
            const bool opened = RunGroupWithDialog<CRotationMovie>(
                frame_, CRotationMovieModel::kCommand, [](CRotationMovie& d) { d.OkButton()->click(); });
            ASSERT_TRUE(opened);
            RunRecordingToItsEnd(frame_);
        }
        // The stop posted by the failure puts the window back and shows the message.
        QApplication::processEvents();
        EXPECT_FALSE(frame_->IsRecordingMovie());
        ASSERT_EQ(alerts.headlines.size(), 1) << alerts.headlines.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(alerts.bodies.front(), QStringLiteral("cannot write %1: File too large").arg(path));
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_TRUE(GroupEnables(frame_, CRotationMovieModel::kCommand));
        CloseAllDocuments();
        frame_ = nullptr;
        settings_.reset();
    }
}

// The window's own state of a frame command, the product's filter out of the way.
bool FrameEnables(CGraphicsWnd* frame, uint32_t id)
{
    CCmdUI ui(id);
    frame->UpdateOwnFrameCommand(&ui);
    return ui.Enabled();
}

TEST_F(RotationMovieTest, TheWindowKeepsItsSizeWhileItRecords)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    MovieSettings settings(6, 12);
    QTemporaryDir folder;
    AnswerFileDialogsWith(folder.filePath(QStringLiteral("sized.avi")));
    const uint32_t sizing[] = {CWinQNMainFrame::kCmdMinimise, CWinQNMainFrame::kCmdMaximise};
    for (uint32_t id : sizing)
        EXPECT_TRUE(FrameEnables(frame_, id)) << id;
    EXPECT_TRUE(GroupEnables(frame_, CPlotSizeModel::kCommand));

    const bool opened = RunGroupWithDialog<CRotationMovie>(
        frame_, CRotationMovieModel::kCommand, [](CRotationMovie& d) { d.OkButton()->click(); });
    ASSERT_TRUE(opened);
    ASSERT_TRUE(frame_->IsRecordingMovie());
    for (uint32_t id : sizing)
        EXPECT_FALSE(FrameEnables(frame_, id)) << id;
    EXPECT_FALSE(GroupEnables(frame_, CPlotSizeModel::kCommand));

    RunRecordingToItsEnd(frame_);
    ASSERT_FALSE(frame_->IsRecordingMovie());
    for (uint32_t id : sizing)
        EXPECT_TRUE(FrameEnables(frame_, id)) << id;
    EXPECT_TRUE(GroupEnables(frame_, CPlotSizeModel::kCommand));
}

// A frame count the field refuses is put back when the user leaves the field, and the rate and the turn a frame
// follow it back.
TEST_F(RotationMovieTest, FramesPutBackOnLeavingPutTheRateBack)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    settings_.emplace(36, 12);
    RateChoosingRecorder recorder;
    CRotationMovie dialog(frame_, &recorder);
    dialog.show();
    ASSERT_EQ(dialog.DurationEdit()->text(), "3.0");

    const std::vector<uint32_t> alerts = TypeAndLeave(dialog, dialog.FramesEdit(), QStringLiteral("5000"));
    EXPECT_EQ(alerts, std::vector<uint32_t>{CQNXFloatRange::kStringId});
    EXPECT_EQ(dialog.FramesEdit()->text(), "36");
    EXPECT_FLOAT_EQ(g_pPreferences->VideoFrameRate.Get(), 12.0f);
    EXPECT_EQ(dialog.RateLabel()->text(), "12.00 fps");
    EXPECT_EQ(dialog.DegreesLabel()->text(), QString::fromUtf8("10.00\xc2\xb0"));
}

} // namespace
