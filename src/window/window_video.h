#pragma once

// The structure window as the movies see it and as their video controller: the window's movie window (its view,
// the model that turns and the frames it paints), the controller that records it, and the handlers of the
// messages that drive a recording ("VideoCmd", "FrameRendered", "RecordQTVRFrame", "RecordRotMovieFrame").
#include "app/qn_app.h"
#include "movies/render_movie_window.h"
#include "movies/video_controller.h"
#include "platform/messages/message_types.h"

#include <cstdint>
#include <optional>

class CGraphicsWnd;

class CWindowVideo : public CVideoControllerHost {
public:
    explicit CWindowVideo(CGraphicsWnd& frame);
    ~CWindowVideo() override;
    CWindowVideo(const CWindowVideo&) = delete;
    CWindowVideo& operator=(const CWindowVideo&) = delete;

    CVideoController& Controller() { return controller_; }
    CMovieWindow& MovieWindow() { return movie_; }
    // The controller's state is 1 to 4.
    bool IsRecordingMovie() const { return controller_.IsRecordingMovie(); }
    // A rotation movie was armed and its controller is recording.
    bool IsRotationMovieRunning() const { return rotationFrames_ > 0 && controller_.IsRecordingMovie(); }

    // The object movie command: a QuickTime VR recorder prepared and armed (its options and the file asked for).
    void RecordQTVRMovie();
    // The rotation movie command's first half: a recorder of the preferred type (an object movie is recorded as a
    // plain QuickTime movie) opened for the window; CQNXViewsRecOptErr when none can be.
    CMovieRecorder& PrepareRotationMovie();
    // Its second half, after the rotation movie dialog's OK: renders stay off the screen, and the controller is
    // armed for VideoNumFrames frames, each a turn of 360 / frames degrees.
    void StartRotationMovie();

    // The handlers of the recording's messages; false for any other message. "FrameRendered" is seen and left
    // for the other windows (the imaging pane shows the picture).
    bool OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam);

    // CVideoControllerHost.
    void PostVideoCmd(uint32_t command, CMovieWindow* target) override;
    bool PostRecordQTVRFrame() override;
    void PumpInput() override;
    bool DraftFlags() const override;
    void SetDraftFlags(bool on) override;
    bool BusyFlag() const override;
    void SetBusyFlag(bool on) override;
    CMovieWindow* ActiveWindow() const override;
    QWidget* RecorderParent() const override;

    // The movie window of the structure window with the handle; null when it names none.
    static CMovieWindow* MovieWindowOf(HWND handle);

private:
    // The window's view; its renders reach the screen unless the window's no-copy flag is set.
    class FrameMovieWindow : public CRenderMovieWindow {
    public:
        explicit FrameMovieWindow(CGraphicsWnd& frame);
        QString Title() const override;
        void SetNoCopy(bool noCopy) override;

    private:
        CGraphicsWnd& frame_;
    };
    // The window's part of the controller: its Record also starts the rotation movie's frame loop.
    class FrameController : public CVideoController {
    public:
        FrameController(CWindowVideo& video);
        void Record() override;

    private:
        CWindowVideo& video_;
    };

    void OnRecordRotMovieFrame();
    bool PostRecordRotMovieFrame();

    CGraphicsWnd& frame_;
    // Before the controller, whose construction reads the busy flag.
    std::optional<CDirectOpenScope> busy_;
    FrameMovieWindow movie_;
    FrameController controller_;
    int32_t rotationFrames_ = 0;
};

// The movies' services from now on: the active structure window's movie window, and the program's save dialog
// for movie files.
void InstallMovieServices();
