#pragma once

#include "core/exception.h"
#include "core/status.h"
#include "movies/movie_window.h"

#include <QImage>

#include <cstdint>
#include <memory>

class CMovieRecorder;
class QWidget;

// Transport commands carried by "VideoCmd".
constexpr uint32_t kVideoCmdAbort = 0x61627274; // 'abrt'
constexpr uint32_t kVideoCmdFastForward = 0x66667764; // 'ffwd'
constexpr uint32_t kVideoCmdPause = 0x70617573; // 'paus'
constexpr uint32_t kVideoCmdPlay = 0x706C6179; // 'play'
constexpr uint32_t kVideoCmdRecord = 0x72656364; // 'recd'
constexpr uint32_t kVideoCmdRewind = 0x72776E64; // 'rwnd'
constexpr uint32_t kVideoCmdStop = 0x73746F70; // 'stop'

// What the controller asks of its structure window's surroundings: posting its messages back to the window,
// letting input through between frames, and the global drawing and busy flags it saves and restores.
class CVideoControllerHost {
public:
    virtual ~CVideoControllerHost() = default;
    // Posts "VideoCmd" to the controller's window (wParam the target window, lParam the command).
    virtual void PostVideoCmd(uint32_t command, CMovieWindow* target) = 0;
    // Posts "RecordQTVRFrame" to the controller's window; false when it could not be posted.
    virtual bool PostRecordQTVRFrame() = 0;
    // Removes and dispatches the window's pending input and paint messages.
    virtual void PumpInput() { }
    // The renderer's draft flag or the draft-while-interacting switch; setting sets both.
    virtual bool DraftFlags() const = 0;
    virtual void SetDraftFlags(bool on) = 0;
    // The application's busy flag.
    virtual bool BusyFlag() const = 0;
    virtual void SetBusyFlag(bool on) = 0;
    // The active structure window, for a controller that belongs to none.
    virtual CMovieWindow* ActiveWindow() const { return nullptr; }
    // The window the controller is a part of, the parent of its recorders' dialogs; null when it has none.
    virtual QWidget* RecorderParent() const { return nullptr; }
};

// The recording state machine of a structure window: owns its movie recorder, captures the frames the window
// renders while recording and drives the frame loops of object movies and rotation movies.
class CVideoController {
public:
    enum State { kIdle = 0, kArmed, kRecording, kPauseRequested, kPaused, kStopping, kFinished };

    CVideoController(CVideoControllerHost* host, CMovieWindow* ownWindow);
    virtual ~CVideoController();
    CVideoController(const CVideoController&) = delete;
    CVideoController& operator=(const CVideoController&) = delete;

    virtual void Abort();
    virtual void FastForward() { }
    virtual void Pause();
    virtual void Play() { }
    virtual void Record();
    virtual void Rewind() { }
    virtual void Stop();
    virtual void Reset() { state_ = kFinished; }
    virtual void RequestPause();
    virtual void Arm();
    virtual bool CaptureFrame(const QImage* image);
    virtual void RequestStop();

    bool PrepareRecorder(uint32_t type, CMovieWindow* window);
    CMovieWindow* GetTargetWnd() const;
    // `window` is the structure window named by the message, null when the handle names none.
    int OnVideoCmd(CMovieWindow* window, uint32_t command);
    int OnFrameRendered(CMovieWindow* window, const QImage* image);
    int OnRecordQTVRFrame();

    // The progress of a rotation movie of `frames` frames, from the frames the recorder holds.
    void StartRotationProgress(int32_t frames);
    // One step of a rotation movie of `frames` frames, while a recording runs: after the first frame, turns the
    // model by 360 / frames degrees about the view's y axis and renders it (captured while recording). Once the
    // recorder holds the frames, requests the stop, lets renders reach the screen again, and turns the model by
    // one more step, back to its start, and renders it. A step that captured nothing also ends the movie.
    // Returns whether more frames are to come.
    bool RecordRotationFrame(int32_t frames);

    State GetState() const { return State(state_); }
    CMovieRecorder* GetRecorder() const { return recorder_.get(); }
    const CQNException& GetStoredError() const { return error_; }
    bool IsRecordingMovie() const { return state_ >= kArmed && state_ <= kPaused; }

protected:
    // A new recorder of the type for this controller (CreateMovieRecorder).
    virtual std::unique_ptr<CMovieRecorder> NewRecorder(uint32_t type);
    void OnError(const CQNException& error);
    // Ends the recording after a failure that has been reported already: the movie is abandoned and the window
    // is put back as an error would, with no message of the controller's own.
    void EndWithoutMessage();
    bool PromptMovieFile();
    void StartQTVRRecording();
    void RestoreFlags();
    void ReleaseProgress();

private:
    CVideoControllerHost* host_;
    CMovieWindowPointer ownWindow_;
    std::unique_ptr<CMovieRecorder> recorder_;
    int state_ = kIdle;
    CQNException error_;
    bool savedBusy_ = false;
    bool savedDraft_ = false;
    std::unique_ptr<CProgress<int>> progress_;
    int32_t row_ = 0;
    int32_t column_ = 0;
    float tiltStep_ = 0.0f;
    float panStep_ = 0.0f;
    float currentTilt_ = 0.0f;
    float yStep_ = 0.0f;
    float zStep_ = 0.0f;
};
