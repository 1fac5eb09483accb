/*
 * Records a structure window's pictures into a movie through a state machine whose steps mostly
 * arrive as posted commands. Arm asks for options and a path and posts the record command; Record
 * sets the global flags and takes the first frame or starts the object-movie loop. Each later
 * picture reaches the recorder through OnFrameRendered, which accepts it only in kRecording, so
 * the loops leave that state to turn or repaint the model unrecorded. Failures meet in OnError,
 * which closes the recorder, stores the error and posts an abort; Abort then reports it and puts
 * the flags back. PrepareRecorder must succeed before Arm can lead to a recording.
 */
#include "movies/video_controller.h"

#include "core/core_exceptions.h"
#include "movies/movie_recorder.h"
#include "movies/movie_recorder_qtvr.h"
#include "movies/movie_window.h"
#include "movies/video_exceptions.h"
#include "prefs/preferences.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

namespace {

// An extent at or below this counts as empty, so zero and negative sizes do too.
constexpr float kEmptyExtent = 1.1920929e-7f;
constexpr uint32_t kRecordingMovieText = 6102;
constexpr uint32_t kFinishingMovieText = 6103;

// Stands for "no error": OnError and Abort compare the string id with CQNXNull's to decide whether
// there is anything to report.
CQNException BlankError()
{
    return CQNXNull(kExceptionSilent, 0, 0);
}

bool EmptyRect(const CQNRect& rect)
{
    return rect.FloatForm().Width <= kEmptyExtent || rect.FloatForm().Height <= kEmptyExtent;
}

} // namespace

CVideoController::CVideoController(CVideoControllerHost* host, CMovieWindow* ownWindow)
    : host_(host)
    , ownWindow_(ownWindow)
    , error_(BlankError())
{
    // Saved here as well as in Record, so that a Stop or Abort arriving before any recording
    // writes back the values found at construction. The host is used at once and must not be null.
    savedBusy_ = host_->BusyFlag();
    savedDraft_ = host_->DraftFlags();
}

CVideoController::~CVideoController()
{
    if (recorder_)
        recorder_->Close();
}

// Closes the movie in hand first and keeps its recorder only when the type matches. Passing
// kMovieTypeNone therefore drops a recorder of another type and returns false.
bool CVideoController::PrepareRecorder(uint32_t type, CMovieWindow* window)
{
    if (recorder_) {
        recorder_->Close();
        if (recorder_->GetType() != type)
            recorder_.reset();
    }
    // Without an explicit window the controller's own one wins, then the host's active one.
    if (!window)
        window = ownWindow_.Get() ? ownWindow_.Get() : host_->ActiveWindow();
    if (!window || type == kMovieTypeNone)
        return false;
    if (!recorder_) {
        recorder_ = NewRecorder(type);
        if (!recorder_)
            return false;
    }
    if (!recorder_->Open(window)) {
        recorder_.reset();
        return false;
    }
    // Written only after the recorder has opened, so a type that failed to open is not remembered.
    if (g_pPreferences)
        g_pPreferences->VideoType.Set(QNTypes::VideoType(type));
    return true;
}

std::unique_ptr<CMovieRecorder> CVideoController::NewRecorder(uint32_t type)
{
    // The recorder's dialogs open over the structure window the controller belongs to.
    return CreateMovieRecorder(type, host_->RecorderParent());
}

// The recorder's own window comes first. The fallback applies only from kArmed to kPaused, so
// after an error or a stop the result can be null. A non-null result implies that recorder_ is
// set.
CMovieWindow* CVideoController::GetTargetWnd() const
{
    if (recorder_ && recorder_->GetWindow())
        return recorder_->GetWindow();
    if (recorder_ && state_ >= kArmed && state_ <= kPaused)
        return ownWindow_.Get() ? ownWindow_.Get() : host_->ActiveWindow();
    return nullptr;
}

int CVideoController::OnVideoCmd(CMovieWindow* window, uint32_t command)
{
    CMovieWindow* target = GetTargetWnd();
    // An abort naming no window is still carried out, because OnError posts it with a target that
    // can be null by then; without this the flags would stay changed.
    const bool carryOut = (target && target == window) || (!window && command == kVideoCmdAbort);
    if (!carryOut)
        return 1;
    switch (command) {
    case kVideoCmdAbort:
        Abort();
        break;
    case kVideoCmdFastForward:
        FastForward();
        break;
    case kVideoCmdPause:
        Pause();
        break;
    case kVideoCmdPlay:
        Play();
        break;
    case kVideoCmdRecord:
        Record();
        break;
    case kVideoCmdRewind:
        Rewind();
        break;
    case kVideoCmdStop:
        Stop();
        break;
    default:
        break;
    }
    return 1;
}

// From kPaused this resumes the same movie without asking again. Otherwise the options come first,
// then the path, and cancelling either leaves kFinished with nothing posted.
void CVideoController::Arm()
{
    if (state_ == kPaused) {
        state_ = kRecording;
    } else {
        state_ = kArmed;
        if (recorder_ && recorder_->NeedsRecordingOptions())
            state_ = recorder_->ShowRecordingOptions() ? kArmed : kFinished;
        if (state_ == kArmed && !PromptMovieFile())
            state_ = kFinished;
    }
    if (state_ != kFinished)
        host_->PostVideoCmd(kVideoCmdRecord, GetTargetWnd());
}

bool CVideoController::PromptMovieFile()
{
    if (!recorder_)
        return false;
    QString path;
    if (!recorder_->PromptMoviePath(QString(), path, host_->RecorderParent()))
        return false;
    recorder_->SetFilePath(path);
    return true;
}

void CVideoController::Record()
{
    try {
        // Done on resuming too, since Pause has put the draft setting back in the meantime.
        savedDraft_ = host_->DraftFlags();
        host_->SetDraftFlags(false);
        if (state_ != kArmed)
            return; // resuming after a pause
        error_ = BlankError();
        savedBusy_ = host_->BusyFlag();
        host_->SetBusyFlag(true);
        state_ = kRecording;
        // An object movie first has to pose the model, so its frames come from its own message
        // loop. Other kinds take their first frame here, with no image passed, and a failure is an
        // error only when the target has a structure.
        if (dynamic_cast<CMovieRecorderQTVR*>(recorder_.get())) {
            StartQTVRRecording();
        } else if (!CaptureFrame(nullptr)) {
            CMovieWindow* target = GetTargetWnd();
            if (target && target->HasStructure())
                OnError(CQNXVideoRecFailure(kExceptionMessage, 0, 161));
        }
    } catch (const CQNException& error) {
        OnError(error);
    } catch (...) {
        OnError(ExceptionFromCaught(std::current_exception(), kExceptionMessage));
    }
}

bool CVideoController::CaptureFrame(const QImage* image)
{
    return recorder_ && recorder_->AddFrame(image);
}

// Passes a painted picture to the recorder, ignoring it unless a recording runs and the painter is
// the target. The message counts as handled in every case, hence the constant 1.
int CVideoController::OnFrameRendered(CMovieWindow* window, const QImage* image)
{
    CMovieWindow* target = GetTargetWnd();
    if (state_ != kRecording || !window || window != target)
        return 1;
    CQNRect frameRect;
    recorder_->GetFrameRect(frameRect);
    const CQNRect paneRect = window->GetImageRect();
    // The movie's frame size is fixed, so a pane that no longer matches ends the recording: a 400
    // by 300 frame against a pane widened to 410 is refused.
    if (EmptyRect(frameRect) || EmptyRect(paneRect) || frameRect != paneRect) {
        OnError(CQNXVideoNoResize(kExceptionMessage, 0, 184));
        return 1;
    }
    // A recorder that could not write the frame says why; that account stops the recording, in place of ours.
    try {
        if (!CaptureFrame(image))
            OnError(CQNXVideoGDIError(kExceptionMessage, 0, 186));
    } catch (const CQNException& error) {
        OnError(error);
    } catch (...) {
        OnError(ExceptionFromCaught(std::current_exception(), kExceptionMessage));
    }
    return 1;
}

void CVideoController::OnError(const CQNException& error)
{
    // Leaving kRecording before the recorder closes keeps a picture painted meanwhile from being
    // added to it.
    state_ = kStopping;
    if (recorder_)
        recorder_->Close();
    // The report waits for the posted abort, so no message box opens from within a render. A blank
    // error is neither stored nor posted.
    if (error.StringId() != CQNXNull::kStringId) {
        error_ = error;
        host_->PostVideoCmd(kVideoCmdAbort, GetTargetWnd());
    }
    state_ = kFinished;
}

void CVideoController::EndWithoutMessage()
{
    // Abort puts the flags and the progress back; with no stored error it shows nothing.
    OnError(BlankError());
    // OnError leaves error_ alone when given a blank one, so an earlier error is cleared here
    // before the abort can show it.
    error_ = BlankError();
    host_->PostVideoCmd(kVideoCmdAbort, GetTargetWnd());
}

void CVideoController::RestoreFlags()
{
    host_->SetDraftFlags(savedDraft_);
    host_->SetBusyFlag(savedBusy_);
}

void CVideoController::ReleaseProgress()
{
    progress_.reset();
    if (CMovieWindow* target = GetTargetWnd())
        target->SetNoCopy(false);
}

void CVideoController::Abort()
{
    // The error is reported before it is cleared, and clearing it keeps a second abort from
    // showing it again.
    error_.SetDontShowAgain(nullptr);
    if (error_.StringId() != CQNXNull::kStringId)
        error_.ReportException();
    error_ = BlankError();
    state_ = recorder_ ? kFinished : kIdle;
    RestoreFlags();
    ReleaseProgress();
}

void CVideoController::Pause()
{
    try {
        if (recorder_)
            recorder_->Pause();
        RestoreFlags();
        state_ = kPaused;
    } catch (const CQNException& error) {
        OnError(error);
    } catch (...) {
        OnError(ExceptionFromCaught(std::current_exception(), kExceptionMessage));
    }
}

// Flags go back before Finish, so they are restored even if finishing throws. The progress is
// released on both the normal and the failing path.
void CVideoController::Stop()
{
    try {
        if (recorder_) {
            recorder_->Pause();
            RestoreFlags();
            recorder_->Finish();
        } else {
            RestoreFlags();
        }
        state_ = kFinished;
    } catch (const CQNException& error) {
        OnError(error);
    } catch (...) {
        OnError(ExceptionFromCaught(std::current_exception(), kExceptionMessage));
    }
    ReleaseProgress();
}

void CVideoController::RequestPause()
{
    state_ = kPauseRequested;
    host_->PostVideoCmd(kVideoCmdPause, GetTargetWnd());
}

void CVideoController::RequestStop()
{
    state_ = kStopping;
    host_->PostVideoCmd(kVideoCmdStop, GetTargetWnd());
}

void CVideoController::StartQTVRRecording()
{
    auto* recorder = dynamic_cast<CMovieRecorderQTVR*>(recorder_.get());
    const QTVRSettingsRec q = recorder->Settings();
    // The recorder has said why it could not begin; a window that lost its structure is closing. Either way the
    // recording ends here, or the window would wait for frames that never come.
    if (!recorder->BeginMovie()) {
        EndWithoutMessage();
        return;
    }
    CMovieWindow* target = GetTargetWnd();
    if (!target || !target->HasStructure()) {
        EndWithoutMessage();
        return;
    }
    target->SetNoCopy(true);
    // Destroys the old progress before the new one is built; plain assignment would have both
    // alive for a moment.
    progress_.reset();
    progress_ = std::make_unique<CProgress<int>>(kRecordingMovieText, 0, 0, q.rows * q.columns);
    // Paused while the starting pose is set, so a paint in between is not taken as a frame.
    state_ = kPaused;
    currentTilt_ = 0.0f;
    // Both end tilts are recorded, so 3 rows from 60 to -60 give a step of 60. A single row has no
    // step, which also avoids dividing by zero.
    tiltStep_ = q.rows > 1 ? (q.startTilt - q.endTilt) / float(q.rows - 1) : 0.0f;
    // In a full turn the end view equals the first, so it is left out: 36 columns over 360 degrees
    // step by 10 and end at 350. A partial sweep records both ends: 19 columns over 180 also step
    // by 10.
    const bool fullTurn = q.startPan == 0.0f && (q.endPan == 0.0f || q.endPan == 360.0f);
    if (fullTurn)
        panStep_ = (q.endPan - q.startPan) / float(q.columns);
    else
        panStep_ = q.columns > 1 ? (q.endPan - q.startPan) / float(q.columns - 1) : 0.0f;
    // Turning half the span ahead centres the sweep on the original pose: for 0 to 180 an untilted
    // row runs from +90 to -90.
    target->RotateStructure(0.0f, std::fabs(q.endPan - q.startPan) / 2.0f, 0.0f);
    target->RotateStructure(q.startTilt, 0.0f, 0.0f);
    row_ = 0;
    column_ = 0;
    state_ = kRecording;
    if (!host_->PostRecordQTVRFrame())
        OnError(CQNXVideoRecFailure(kExceptionMessage, 0, 297));
}

// Records one view per message and posts itself for the next, filling the grid row by row.
int CVideoController::OnRecordQTVRFrame()
{
    auto* recorder = dynamic_cast<CMovieRecorderQTVR*>(recorder_.get());
    CMovieWindow* target = GetTargetWnd();
    if (state_ != kRecording || !recorder || !target)
        return 1;
    const QTVRSettingsRec q = recorder->Settings();
    // Views done so far: row 2, column 5 of 36 columns gives 77.
    StatusSetValue(float(row_ * q.columns + column_));
    if (column_ > 0)
        target->RotateStructure(0.0f, yStep_, zStep_);
    target->RenderModelView();
    if (state_ != kRecording)
        return 1; // the frame failed and the recording has ended
    if (column_ == 0) {
        // The pan axis leans with the tilt, so the row's pan step is split between y and z. A step
        // of 10 gives y -10 and z 0 at tilt 0, and y -5 and z about -8.66 at tilt 60.
        const float tilt = q.startTilt - float(row_) * tiltStep_;
        currentTilt_ = tilt;
        const double radians = double(tilt) * std::numbers::pi / 180.0;
        yStep_ = float(-(double(panStep_) * std::cos(radians)));
        zStep_ = float(-(double(panStep_) * std::sin(radians)));
    }
    ++column_;
    if (column_ >= q.columns) {
        const int held = state_;
        state_ = kPaused;
        // Takes back the columns - 1 turns made in this row, z before y, so that the next tilt
        // starts from the row's first view.
        for (int32_t i = 0; i < q.columns - 1; ++i) {
            target->RotateStructure(0.0f, 0.0f, -zStep_);
            target->RotateStructure(0.0f, -yStep_, 0.0f);
        }
        // No tilt follows the last row, so currentTilt_ still describes the pose when it is undone
        // below.
        if (row_ < q.rows - 1)
            target->RotateStructure(-tiltStep_, 0.0f, 0.0f);
        state_ = held;
        ++row_;
        column_ = 0;
    }
    if (row_ >= q.rows) {
        const int held = state_;
        state_ = kPaused;
        // Undoes the last tilt and the initial half span, and repaints while paused so that this
        // picture stays out of the movie.
        target->RotateStructure(-currentTilt_, -std::fabs(q.endPan - q.startPan) / 2.0f, 0.0f);
        target->RenderModelView();
        state_ = held;
        RequestStop();
        return 1;
    }
    // Pumped input can pause, stop or abort the recording, so the state is tested again before the
    // next frame is requested.
    host_->PumpInput();
    if (state_ == kRecording && !host_->PostRecordQTVRFrame())
        OnError(CQNXVideoRecFailure(kExceptionMessage, 0, 345));
    return 1;
}

void CVideoController::StartRotationProgress(int32_t frames)
{
    progress_.reset();
    const int32_t held = recorder_ ? recorder_->GetFrameCount() : 0;
    // The range ends at frames - 1 because RecordRotationFrame reports a count only while it is
    // below frames.
    progress_ = std::make_unique<CProgress<int>>(kRecordingMovieText, held, 0, std::max(frames - 1, 0));
}

bool CVideoController::RecordRotationFrame(int32_t frames)
{
    CMovieWindow* target = GetTargetWnd();
    if (!IsRecordingMovie() || !recorder_ || !target || frames <= 0)
        return false;
    const float step = 360.0f / float(frames);
    const int32_t held = recorder_->GetFrameCount();
    // The first frame must already be held, since it shows the unturned model. With 36 frames the
    // step is 10 degrees and the last view stands at 350.
    if (held >= 1 && held <= frames - 1) {
        target->RotateStructure(0.0f, step, 0.0f);
        target->RenderModelView();
    }
    if (!IsRecordingMovie())
        return false; // the frame failed and the recording has ended
    const int32_t now = recorder_->GetFrameCount();
    if (now < frames && now > held) {
        StatusSetValue(float(now));
        host_->PumpInput();
        return state_ == kRecording;
    }
    // Every frame is there, or none came of this step and none would of the next: the movie ends here.
    if (progress_)
        StatusReplaceTextAndValueRes(kFinishingMovieText, 0.0);
    // Requested before the model is turned back, because leaving kRecording keeps that last render
    // out of the movie.
    RequestStop();
    target->SetNoCopy(false);
    // A finished movie's last frame is one step short of the start; a movie that ended early turned `held` steps.
    const float back = now >= frames ? step : -step * float(held);
    if (held >= 1) {
        target->RotateStructure(0.0f, back, 0.0f);
        target->RenderModelView();
    }
    return false;
}
