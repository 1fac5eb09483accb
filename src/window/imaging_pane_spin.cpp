// Auto-rotation, the pane's timers and the view commands of the imaging pane.
#include "core/log_feed.h"
#include "core/vector3.h"
#include "model/model_style.h"
#include "model/orientation.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"
#include "platform/string_names.h"
#include "prefs/preferences.h"
#include "prefs/shell_services.h"
#include "render/render_state.h"
#include "ui/window_timers.h"
#include "window/imaging_pane_host.h"
#include "window/imaging_pane_tools.h"
#include "window/window_exceptions.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns the model on a timer, steadily or back and forth, and runs the view commands. StartSpin
// stores the step and arms one of two timers; OnTimer passes each tick to OnSpinTimer or
// OnRockTimer, which turns the model, renders it and arms the timer again. The flag spinning_
// steers both: StopSpin clears it and calls the tick handler once more, whose ending branch kills
// the timers and drops the cancel watch. The view commands change the scale or the view direction,
// then mark the document and redraw.
constexpr uint32_t kMinSpinIntervalMs = 10;
// A frame rate of 0 or less would divide by zero: it counts as the slowest rate.
constexpr int kSlowestFrameRate = 1;

// Starts or re-arms a timer that turns the model; throws CQNXCantSpinImage when it does not run afterwards.
void StartSpinTimer(CWindowTimers& timers, uint32_t id, uint32_t periodMs, int line)
{
    timers.Start(id, periodMs);
    if (!timers.IsRunning(id))
        throw CQNXCantSpinImage(kExceptionMessage, 0, line);
}

} // namespace

// Subtracts the time already spent on a frame from the frame's share of a second, never going
// below 10 ms. At 30 frames a second a frame has 1000 / 30 = 33 ms: after 12 ms of work the wait
// is 21 ms, after 28 ms it is 10 rather than 5.
uint32_t CImagingPaneTools::GetSpinInterval(uint32_t elapsedMs) const
{
    int rate = g_pPreferences ? g_pPreferences->AutoRotateFrameRate.Get() : 30;
    if (rate < kSlowestFrameRate)
        rate = kSlowestFrameRate;
    const uint32_t frameMs = uint32_t(1000 / rate);
    uint32_t interval = kMinSpinIntervalMs;
    // The test also keeps the unsigned subtraction from wrapping when a frame took longer than its
    // share.
    if (elapsedMs < frameMs)
        interval = std::max(kMinSpinIntervalMs, frameMs - elapsedMs);
    // A side effect to know of: the performance test captures the mouse here, each time an
    // interval is asked for. EndSpinWatch releases it.
    if (g_pPreferences && g_pPreferences->AutoRotatePerfTest.Get() && host_.CountStructureWindows() == 1) {
        host_.CaptureMouse();
        return kMinSpinIntervalMs;
    }
    return interval;
}

void CImagingPaneTools::StartSpin(const SpinRequestRec& request)
{
    timed_ = request.timed;
    rock_ = !request.spin;
    step_[0] = request.useX ? request.angleX : 0;
    step_[1] = request.useY ? request.angleY : 0;
    step_[2] = request.useZ ? request.angleZ : 0;
    // This is the squared step length, so the limit of 0.01 stands for a step of 0.1 degrees. A
    // step of 2 degrees about one axis gives 4, whose root makes 360 / 2 = 180 steps per turn.
    const float magnitude = step_[0] * step_[0] + step_[1] * step_[1] + step_[2] * step_[2];
    // Written as a negated comparison so that a NaN angle is refused too.
    if (!(magnitude >= 0.01f))
        return;
    // The back-and-forth variant turns back after a turn's worth of steps, timed or not.
    if (timed_ || rock_)
        stepsPerTurn_ = int(360.0f / std::sqrt(magnitude));
    if (timed_ && !perfClockStarted_) {
        perfClockStarted_ = true;
        turnStartTick_ = host_.TickCount();
    }
    stepCount_ = 0;
    rockAngle_ = 0;
    // A spin that replaces a running one takes over its timer and its watch.
    KillTimer(spinTimerId_);
    KillTimer(rockTimerId_);
    // The back-and-forth variant steps on a timer of its own, so that its steps turn back and stopping it turns the
    // model back to where it started.
    // Without its timer the pane does not spin (the request's values stay).
    if (rock_) {
        rockTimerId_ = kRockTimerId;
        StartSpinTimer(host_.Timers(), kRockTimerId, GetSpinInterval(0), 79);
    } else {
        spinTimerId_ = kSpinTimerId;
        StartSpinTimer(host_.Timers(), kSpinTimerId, GetSpinInterval(0), 82);
    }
    // Reached only with the new timer running, since StartSpinTimer throws otherwise.
    spinning_ = true;
    RefreshCursor();
    // The old watch goes before its id is overwritten; otherwise it could no longer be removed.
    if (cancelWatchId_)
        host_.RemoveCancelWatch(cancelWatchId_);
    cancelWatchId_ = host_.AddCancelWatch();
}

// Can be called repeatedly: a zero id means there is no watch, and then only the mouse is
// released.
void CImagingPaneTools::EndSpinWatch()
{
    if (cancelWatchId_)
        host_.RemoveCancelWatch(cancelWatchId_);
    cancelWatchId_ = 0;
    host_.ReleaseMouse();
}

void CImagingPaneTools::OnSpinTimer()
{
    // Taken before the turn and the rendering, so that their time comes off the next interval.
    const uint64_t entry = host_.TickCount();
    StructureRec* structure = host_.GetStructure();
    if (spinning_ && !structure)
        spinning_ = false;
    if (spinning_) {
        // The timer rests while the frame is drawn and is armed again at the end, with an interval
        // that depends on how long the frame took.
        KillTimer(spinTimerId_);
        if (host_.RotatesView())
            RotateStructure(structure, step_);
        else
            RotateSelectedAtoms(structure, step_);
        CurrentRenderState().fastRotationInUse = gFastRotation;
        host_.RenderNow();
        // Steps are counted for timed spins only; an untimed one goes on until it is stopped or
        // the structure is gone.
        if (timed_ && ++stepCount_ >= stepsPerTurn_) {
            spinning_ = false;
            // The floor of one millisecond keeps the rates below from dividing by zero.
            const double seconds = std::max(1e-3, double(host_.TickCount() - turnStartTick_) / 1000.0);
            const CQNRect view = host_.GetViewRect();
            const double pixels = double(view.FloatForm().Width) * double(view.FloatForm().Height);
            const double objects = std::max(0, structure->numZSortItems);
            host_.Beep();
            // Logs steps, seconds, then objects, frames and units of 1048576 pixels per second.
            // 180 steps in 6 seconds make 30 frames per second.
            SendLogStringRes(StringIds::kAutoRotationTimingLog, int32_t(stepCount_), seconds,
                stepCount_ * objects / seconds, stepCount_ / seconds, stepCount_ * pixels / 1048576.0 / seconds);
            RefreshCursor();
        }
    }
    // A test of its own rather than an else, because the block above may just have ended a timed
    // spin.
    if (!spinning_) {
        KillTimer(spinTimerId_);
        EndSpinWatch();
    }
    host_.SendOrientationSync();
    // A timer that cannot be armed again leaves the pane spinning without one until the spin is stopped.
    if (spinning_) {
        spinTimerId_ = kSpinTimerId;
        StartSpinTimer(host_.Timers(), kSpinTimerId, GetSpinInterval(uint32_t(host_.TickCount() - entry)), 133);
    }
}

void CImagingPaneTools::OnRockTimer()
{
    StructureRec* structure = host_.GetStructure();
    bool rearmed = false;
    if (spinning_ && structure) {
        // With a Y step of 2 degrees alone, 180 steps take rockAngle_ from 0 to 360; the step then
        // becomes -2 and the next 180 bring it back to 0.
        if (stepCount_ >= stepsPerTurn_) {
            step_[1] = -step_[1];
            stepCount_ = 0;
        }
        RotateStructure(structure, step_);
        rockAngle_ += step_[1];
        ++stepCount_;
        CurrentRenderState().fastRotationInUse = gFastRotation;
        host_.RenderNow();
        rockTimerId_ = kRockTimerId;
        // Armed without StartSpinTimer so that a failure throws only at the end, after the
        // orientation sync has gone out.
        host_.Timers().Start(kRockTimerId, GetSpinInterval(0));
        rearmed = true;
    } else {
        // Back to where the rocking started.
        if (structure && rockAngle_ != 0) {
            // rockAngle_ is the net turn about Y, so stopping at 90 degrees turns the model by
            // -90.
            const float back[3] = {0, -rockAngle_, 0};
            RotateStructure(structure, back);
        }
        rockAngle_ = 0;
        KillTimer(rockTimerId_);
        KillTimer(spinTimerId_);
        EndSpinWatch();
    }
    host_.SendOrientationSync();
    if (rearmed && !host_.Timers().IsRunning(kRockTimerId))
        throw CQNXCantSpinImage(kExceptionMessage, 0, 167);
}

void CImagingPaneTools::StopSpin()
{
    if (!spinning_)
        return;
    // Cleared before the handler is called, which makes that call take its ending branch instead
    // of another step.
    spinning_ = false;
    if (rock_)
        OnRockTimer();
    else
        OnSpinTimer();
    host_.ReleaseMouse();
    StructureRec* structure = host_.GetStructure();
    if (structure && ModelStyleOf(structure->model) == ModelStyle::BallAndStick
        && CurrentRenderState().fastRotationInUse)
        host_.RedrawPane(true, true);
    host_.MarkModified();
    host_.InvalidateGraphicsPane();
    host_.RedrawPane(false, false);
    host_.BroadcastDocWndModified();
    RefreshCursor();
}

void CImagingPaneTools::OnCancel()
{
    if (spinning_)
        StopSpin();
}

void CImagingPaneTools::OnTimer(uint32_t id)
{
    if (host_.IsClosing())
        return;
    switch (id) {
    case kRockTimerId:
        OnRockTimer();
        break;
    case kSpinTimerId:
        OnSpinTimer();
        break;
    case kHoverTimerId:
        // Killed first, so the hover card is shown once per start of this timer.
        host_.Timers().Kill(kHoverTimerId);
        host_.ShowHoverCard();
        break;
    case kDragSpinTimerId:
        ContinueRotate();
        break;
    default:
        break;
    }
}

// ---- commands --------------------------------------------------------------------------------------------------

bool CImagingPaneTools::OnCommand(uint32_t id)
{
    switch (id) {
    case kCmdAutoRotate:
        ToggleAutoRotate(!spinning_);
        return true;
    case kCmdAutoRotateToolbar:
        if (KeyHeld(kVkShift))
            host_.ToggleSpinOfAllWindows();
        else
            ToggleAutoRotate(!spinning_);
        return true;
    case kCmdFitToWindow:
        OnFitToWindow();
        return true;
    case kCmdViewAlongPair:
        OnViewAlongPair();
        return true;
    default:
        return false;
    }
}

void CImagingPaneTools::ToggleAutoRotate(bool start)
{
    if (start)
        StartSpin(kStandardSpinRequest);
    else
        StopSpin();
}

void CImagingPaneTools::OnAutoScale()
{
    StructureRec* structure = host_.GetStructure();
    if (!structure)
        return;
    if (AutoScaleStructure(structure, true, true, true)) {
        host_.UpdateRuler();
        host_.MarkModified();
        host_.InvalidateGraphicsPane();
        host_.RedrawPane(true, true);
    } else {
        host_.MarkModified();
    }
    host_.BroadcastDocWndModified();
    host_.TakeFocus();
}

void CImagingPaneTools::OnFitToWindow()
{
    // The calls after this one run even when auto-scaling reports no change.
    OnAutoScale();
    host_.UpdateRuler();
    host_.InvalidateGraphicsPane();
    host_.BroadcastDocWndModified();
}

void CImagingPaneTools::OnViewAlongPair()
{
    StructureRec* structure = PlotReadyStructure();
    if (!structure || !structure->zSortItems || !structure->atoms)
        return;
    const AtomRec* pair[2] = {};
    int found = 0;
    // Takes the first two selected atoms in the order of zSortItems, so that order decides which
    // way the view points. Any further selected atoms are ignored.
    for (int i = 0; i < structure->numZSortItems && found < 2; ++i) {
        const ZSortItemRec& item = structure->zSortItems[i];
        if (item.kind == kZSortAtom && item.index >= 0 && item.index < structure->numAtoms
            && structure->atoms[item.index].selected)
            pair[found++] = &structure->atoms[item.index];
    }
    // Without two selected atoms there is no direction to look along.
    if (found < 2)
        return;
    float d[3];
    for (int axis = 0; axis < 3; ++axis)
        d[axis] = pair[1]->fract[axis] - pair[0]->fract[axis];
    // Two atoms at the same fractional position give no direction either, and the view stays as it
    // is.
    if (std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]) == 0)
        return;
    const auto labelOf = [structure](const AtomRec* atom) {
        // A site index out of range gives an empty label in the log instead of a read outside the
        // array.
        return atom->site >= 0 && atom->site < structure->numSites ? structure->sites[atom->site].label.GetText()
                                                                   : QString();
    };
    const QString from = labelOf(pair[0]), to = labelOf(pair[1]);
    SendLogStringRes(StringIds::kViewDirectionLog, qUtf16Printable(from), qUtf16Printable(to), double(d[0]),
        double(d[1]), double(d[2]));
    std::copy(d, d + 3, structure->viewDirection);
    CalcOrthogonalCoordinates(structure, true);
    host_.MarkModified();
    host_.InvalidateGraphicsPane();
    host_.RedrawPane(true, true);
    host_.BroadcastDocWndModified();
    host_.SendOrientationSync();
}
