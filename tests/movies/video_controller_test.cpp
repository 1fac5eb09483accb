// The recording state machine of the video controller, on a recorder that only counts what it is asked to do.
#include "movie_test_support.h"

#include "core/status.h"
#include "core/status_fakes.h"
#include "core/status_manager.h"
#include "movies/movie_recorder.h"
#include "movies/video_controller.h"
#include "movies/video_exceptions.h"
#include "prefs/preferences.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Writes no movie file: a test reads the counters to see what the controller did and clears
// addSucceeds to make a capture fail.
class FakeRecorder : public CMovieRecorder {
public:
    FakeRecorder()
        : CMovieRecorder(nullptr)
    {
    }
    void Finish() override { ++finished; }
    // A null window still passes through the base Open, then yields false before GetImageRect()
    // could be called on it.
    bool Open(CMovieWindow* window) override
    {
        CMovieRecorder::Open(window);
        return window && SetFrameRect(window->GetImageRect());
    }
    bool IsRecording() const override { return false; }
    bool AddFrame(const QImage*) override
    {
        // The attempt is counted before the result is chosen, so a frame refused through
        // addSucceeds still raises the frame count.
        ++frameCount_;
        return addSucceeds;
    }
    bool BeginMovie() override { return true; }
    void Close() override { ++closed; }
    bool ShowCompressionOptions(QWidget*) override { return true; }
    int32_t GetFrameSize() override { return 0; }
    float GetDuration() const override { return 0; }
    uint32_t GetType() const override { return kMovieTypeAvi; }
    int32_t WriteFrame() override { return 0; }
    bool GetFileFilter(QString& filter, QString& extension) const override
    {
        filter = QStringLiteral("AVI (*.avi)|*.avi||");
        extension = QStringLiteral(".avi");
        return true;
    }

    bool addSucceeds = true;
    int finished = 0;
    int closed = 0;
};

// Overrides the factory step so that the controller works with a FakeRecorder which the tests can
// reach.
class TestController : public CVideoController {
public:
    using CVideoController::CVideoController;
    // Not owned: it points at the recorder made last and is valid only as long as the owner of
    // that recorder keeps it.
    FakeRecorder* recorder = nullptr;

protected:
    std::unique_ptr<CMovieRecorder> NewRecorder(uint32_t) override
    {
        auto made = std::make_unique<FakeRecorder>();
        // The raw pointer has to be taken here, because the return hands ownership to the caller
        // and leaves made empty.
        recorder = made.get();
        return made;
    }
};

class VideoControllerStates : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureMoviePreferences();
        prompts_ = 0;
        // The lambda captures this fixture, and gtest builds a new fixture for each test, so the
        // dialog has to be installed anew every time.
        GetMovieServices().saveDialog
            = [this](const QString&, const QString&, const QString&, const QString&, QWidget* parent, QString* path) {
                  ++prompts_;
                  promptParent_ = parent;
                  // A cancelled prompt has been counted and its parent noted by now; the path is
                  // left untouched.
                  if (cancelPrompt_)
                      return false;
                  *path = QStringLiteral("/nonexistent/movie.avi");
                  return true;
              };
        // Ties the window to the controller, so that a RenderModelView() during recording arrives
        // at the recorder as a frame.
        window_.controller = &controller_;
    }

    // Prepared, armed and recording, with the first frame captured.
    void StartRecording()
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on with a controller that is not recording.
        ASSERT_TRUE(controller_.PrepareRecorder(kMovieTypeAvi, &window_));
        controller_.Arm();
        // Arm() only gets as far as kArmed; the recording starts when the posted record command is
        // delivered here.
        host_.Drain(controller_, &window_);
        ASSERT_EQ(controller_.GetState(), CVideoController::kRecording);
    }

    // The order of these three matters: controller_ is given pointers to host_ and window_, so it
    // is declared after them and destroyed before them.
    FakeMovieWindow window_{64, 48};
    FakeControllerHost host_;
    TestController controller_{&host_, &window_};
    int prompts_ = 0;
    QWidget* promptParent_ = nullptr;
    bool cancelPrompt_ = false;
};

TEST_F(VideoControllerStates, RecordsFramesAtFullQualityAndRestoresTheFlagsOnStop)
{
    // Both flags start as the opposite of what recording sets, so the change and the later
    // restoring can each be seen.
    host_.draft = true;
    host_.busy = false;
    StartRecording();
    EXPECT_EQ(g_pPreferences->VideoType.Get(), QNTypes::VideoType(kMovieTypeAvi));
    EXPECT_TRUE(controller_.IsRecordingMovie());
    EXPECT_FALSE(host_.draft);
    EXPECT_TRUE(host_.busy);
    EXPECT_EQ(controller_.GetRecorder()->GetFrameCount(), 1); // the window's current image
    window_.RenderModelView();
    window_.RenderModelView();
    // One frame from the start plus two renders makes three.
    EXPECT_EQ(controller_.GetRecorder()->GetFrameCount(), 3);

    // A stop takes two steps: the request changes the state at once, and the recorder is finished
    // only when the posted command is drained.
    controller_.RequestStop();
    EXPECT_EQ(controller_.GetState(), CVideoController::kStopping);
    host_.Drain(controller_, &window_);
    EXPECT_EQ(controller_.GetState(), CVideoController::kFinished);
    EXPECT_EQ(controller_.recorder->finished, 1);
    EXPECT_TRUE(host_.draft);
    EXPECT_FALSE(host_.busy);
    window_.RenderModelView(); // no longer captured
    // The recorder still exists after the movie is finished, so its count can be read; it stays at
    // 3 although the window painted again.
    EXPECT_EQ(controller_.GetRecorder()->GetFrameCount(), 3);
}

// The end of a rotation movie shows "Finishing movie" with the bar back at its start, not at the last frame's place.
TEST_F(VideoControllerStates, AFinishedRotationMovieShowsFinishingWithTheBarAtItsStart)
{
    FakeStatusClock clock;
    RecordingStatusDisplay display;
    ASSERT_NE(CQNStatusMgr::Start(&clock, &display), nullptr);
    // GetThreadProgress() below reads the progress of the calling thread, so this thread has to be
    // registered first; the test unregisters it at the end.
    ASSERT_TRUE(StatusRegisterThread());
    StartRecording();
    constexpr int32_t kFrames = 4;
    controller_.StartRotationProgress(kFrames);
    // The loop body is empty because the call does the work; the first false ends the loop, and
    // the finishing message must be on top by then.
    while (controller_.RecordRotationFrame(kFrames)) { }
    ASSERT_FALSE(GetThreadProgress()->frames.empty());
    const StatusFrame& top = GetThreadProgress()->frames.back();
    EXPECT_EQ(top.text, QStringLiteral("Finishing movie"));
    EXPECT_EQ(top.current, 0.0f);
    // The bar counts from zero, so four frames run from 0 to 3 and the maximum is 3.
    EXPECT_EQ(top.maximum, float(kFrames - 1));
    // The test never calls RequestStop(): the rotation itself leaves behind what the drain needs
    // to reach kFinished.
    host_.Drain(controller_, &window_);
    EXPECT_EQ(controller_.GetState(), CVideoController::kFinished);
    StatusUnregisterThread();
}

// The movie file is asked for over the window the controller belongs to.
TEST_F(VideoControllerStates, TheMovieFilePromptOpensOverTheControllersWindow)
{
    QWidget window;
    host_.window = &window;
    StartRecording();
    EXPECT_EQ(prompts_, 1);
    EXPECT_EQ(promptParent_, &window);
    // The local widget is destroyed before the fixture's host_, so the pointer is cleared to keep
    // the host from naming a dead window.
    host_.window = nullptr;
}

TEST_F(VideoControllerStates, PauseAndResumeWithoutAnotherPrompt)
{
    StartRecording();
    // Like a stop, a pause is first requested and takes effect only when the queue is drained.
    controller_.RequestPause();
    EXPECT_EQ(controller_.GetState(), CVideoController::kPauseRequested);
    host_.Drain(controller_, &window_);
    EXPECT_EQ(controller_.GetState(), CVideoController::kPaused);
    EXPECT_TRUE(controller_.IsRecordingMovie());
    window_.RenderModelView(); // paused: not captured
    EXPECT_EQ(controller_.GetRecorder()->GetFrameCount(), 1);

    // From kPaused, Arm() goes straight to kRecording, without the kArmed step and the file prompt
    // of a first start.
    controller_.Arm();
    EXPECT_EQ(controller_.GetState(), CVideoController::kRecording);
    host_.Drain(controller_, &window_);
    EXPECT_EQ(prompts_, 1);
    EXPECT_EQ(controller_.GetRecorder()->GetFrameCount(), 1); // resuming captures nothing by itself
    window_.RenderModelView();
    EXPECT_EQ(controller_.GetRecorder()->GetFrameCount(), 2);
}

TEST_F(VideoControllerStates, CancelledPromptFinishesWithoutPosting)
{
    cancelPrompt_ = true;
    ASSERT_TRUE(controller_.PrepareRecorder(kMovieTypeAvi, &window_));
    controller_.Arm();
    // Nothing has been drained yet: the refusal is settled inside Arm(), and no record command is
    // left to arrive later.
    EXPECT_EQ(controller_.GetState(), CVideoController::kFinished);
    EXPECT_TRUE(host_.posted.empty());
}

TEST_F(VideoControllerStates, CommandsForOtherWindowsAreIgnoredExceptAbortWithoutAWindow)
{
    ASSERT_TRUE(controller_.PrepareRecorder(kMovieTypeAvi, &window_));
    // The queue is deliberately not drained: the state stays kArmed, where a record command
    // accepted by mistake would show.
    controller_.Arm();
    // It has the same size as window_, so only its identity can make the controller ignore it.
    FakeMovieWindow other(64, 48);
    controller_.OnVideoCmd(&other, kVideoCmdRecord);
    EXPECT_EQ(controller_.GetState(), CVideoController::kArmed);
    controller_.OnVideoCmd(nullptr, kVideoCmdRecord);
    EXPECT_EQ(controller_.GetState(), CVideoController::kArmed);
    controller_.OnVideoCmd(nullptr, kVideoCmdAbort);
    EXPECT_EQ(controller_.GetState(), CVideoController::kFinished);
}

TEST_F(VideoControllerStates, ResizingWhileRecordingAbandonsTheMovieAndReportsIt)
{
    StartRecording();
    // Close() may already have run while the recording was set up, so only the difference from
    // here on counts.
    const int closedBefore = controller_.recorder->closed;
    // The recorder took its frame size from the 64 by 48 image when it was opened, so a picture 80
    // wide no longer fits the movie.
    window_.width = 80; // the pane changed size
    window_.RenderModelView();
    // The movie is given up during the render itself; the abort command left in the queue serves
    // to report the stored error.
    EXPECT_EQ(controller_.GetState(), CVideoController::kFinished);
    EXPECT_EQ(controller_.recorder->closed, closedBefore + 1);
    EXPECT_EQ(controller_.GetStoredError().StringId(), CQNXVideoNoResize::kStringId);
    ASSERT_EQ(host_.posted.size(), 1u);
    EXPECT_EQ(host_.posted.front().first, kVideoCmdAbort);
    host_.Drain(controller_, &window_);
    EXPECT_EQ(controller_.GetStoredError().StringId(), CQNXNull::kStringId); // reported once, then cleared
    EXPECT_FALSE(host_.busy);
}

TEST_F(VideoControllerStates, FailedFirstFrameAndFailedFramesStopTheRecording)
{
    ASSERT_TRUE(controller_.PrepareRecorder(kMovieTypeAvi, &window_));
    // PrepareRecorder() has already made the recorder, so the failure can be set before the first
    // frame is taken.
    controller_.recorder->addSucceeds = false;
    controller_.Arm();
    // The limit of one delivers the record command alone; a full drain would also report the error
    // and clear it before the checks.
    host_.Drain(controller_, &window_, 1); // 'recd'
    EXPECT_EQ(controller_.GetState(), CVideoController::kFinished);
    EXPECT_EQ(controller_.GetStoredError().StringId(), CQNXVideoRecFailure::kStringId);
    host_.Drain(controller_, &window_);

    controller_.recorder->addSucceeds = true;
    // Arming again needs no new PrepareRecorder(): a failed start does not keep the controller
    // from recording later.
    controller_.Arm();
    host_.Drain(controller_, &window_);
    controller_.recorder->addSucceeds = false;
    window_.RenderModelView();
    // A frame refused in mid-recording stores a different error from a refused first frame.
    EXPECT_EQ(controller_.GetStoredError().StringId(), CQNXVideoGDIError::kStringId);
}

TEST(MovieRecorderFactory, TypesAndNames)
{
    EnsureMoviePreferences();
    for (const uint32_t type : {kMovieTypeAvi, kMovieTypeQT, kMovieTypeQTVR}) {
        const std::unique_ptr<CMovieRecorder> recorder = CreateMovieRecorder(type, nullptr);
        ASSERT_NE(recorder, nullptr);
        EXPECT_EQ(recorder->GetType(), type);
    }
    // The empty type and an unknown value both give null, not some default recorder.
    EXPECT_EQ(CreateMovieRecorder(kMovieTypeNone, nullptr), nullptr);
    EXPECT_EQ(CreateMovieRecorder(0x41424344, nullptr), nullptr);

    FakeMovieWindow window(8, 8);
    EXPECT_EQ(ProposedMovieName(QString(), &window), QStringLiteral("quartz"));
    // Leading blanks go and only the last extension is cut, so the earlier dot in "salt.v2"
    // survives.
    window.title = QStringLiteral("  salt.v2.crystal");
    EXPECT_EQ(ProposedMovieName(QString(), &window), QStringLiteral("salt.v2"));
    window.title = QStringLiteral("cell.old copy"); // a dot followed by a space starts no extension
    EXPECT_EQ(ProposedMovieName(QString(), &window), QStringLiteral("cell.old copy"));
    // A title that is only an extension names nothing: the default, not a hidden ".cif.avi".
    for (const char* onlyAnExtension : {".cif", "  .cif"}) {
        window.title = QString::fromLatin1(onlyAnExtension);
        EXPECT_EQ(ProposedMovieName(QString(), &window), QStringLiteral("Lumenic Movie")) << onlyAnExtension;
    }
    EXPECT_EQ(ProposedMovieName(QString(), nullptr), QStringLiteral("Lumenic Movie"));
    // A name passed in wins over the window's title and is trimmed as well.
    EXPECT_EQ(ProposedMovieName(QStringLiteral(" mine "), &window), QStringLiteral("mine"));
}

TEST(MovieRecorderFrameRate, NonPositiveRateBecomes12OnOpen)
{
    EnsureMoviePreferences();
    FakeMovieWindow window(8, 8);
    for (const float rate : {0.0f, -3.0f, 7.0f}) {
        g_pPreferences->VideoFrameRate.Set(rate);
        const std::unique_ptr<CMovieRecorder> recorder = CreateMovieRecorder(kMovieTypeAvi, nullptr);
        ASSERT_TRUE(recorder->Open(&window));
        // Open() corrects the stored preference itself: 0 and -3 become 12, while 7 is kept.
        EXPECT_EQ(g_pPreferences->VideoFrameRate.Get(), rate > 0 ? rate : 12.0f);
    }
    // The preferences are shared with the tests that follow, so the last rate tried, 7, must not
    // stay behind.
    g_pPreferences->VideoFrameRate.Set(12.0f);
}

} // namespace

// A structure window can close while a recorder or a controller still names it: both then see no window instead
// of a dangling one.
TEST(MovieWindowPointer, RecorderAndControllerForgetAWindowThatIsGone)
{
    EnsureMoviePreferences();
    auto window = std::make_unique<FakeMovieWindow>(8, 8);
    FakeControllerHost host;
    TestController controller(&host, window.get());
    // With no window passed, the controller falls back on the one it was constructed with, as the
    // GetWindow() check below shows.
    ASSERT_TRUE(controller.PrepareRecorder(kMovieTypeAvi, nullptr));
    const std::unique_ptr<CMovieRecorder> recorder = CreateMovieRecorder(kMovieTypeAvi, nullptr);
    ASSERT_TRUE(recorder->Open(window.get()));
    EXPECT_EQ(recorder->GetWindow(), window.get());
    EXPECT_EQ(controller.GetRecorder()->GetWindow(), window.get());

    window.reset();
    EXPECT_EQ(recorder->GetWindow(), nullptr);
    EXPECT_EQ(controller.GetRecorder()->GetWindow(), nullptr);
    // With its own window gone and no other active, the controller has nothing to record.
    EXPECT_FALSE(controller.PrepareRecorder(kMovieTypeAvi, nullptr));
}
