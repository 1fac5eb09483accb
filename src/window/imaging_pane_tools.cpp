#include "window/imaging_pane_tools.h"
#include "core/shared_constants.h"

#include "model/orientation.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"
#include "render/lattice_plane.h"
#include "render/render_state.h"
#include "ui/tool_code.h"
#include "ui/window_timers.h"
#include "window/imaging_pane_host.h"
#include "window/window_exceptions.h"

#include <algorithm>
#include <cmath>

namespace {

// The line the alert's reference names for a spin whose timer was refused.
constexpr int kLineSpinRefused = 6425;

constexpr uint32_t kToolArrow = ToolCode("arrw");
constexpr uint32_t kToolRotate = ToolCode("rota");
constexpr uint32_t kToolMove = ToolCode("move");
constexpr uint32_t kToolMagnify = ToolCode("magn");
constexpr uint32_t kToolPlane = ToolCode("plan");
constexpr uint32_t kToolAddAtom = ToolCode("aadd");

} // namespace

CImagingPaneTools::CImagingPaneTools(CImagingPaneHost& host)
    : host_(host)
    , savedTool_(kToolNull)
{
    tools_[kToolArrow].cursor = kCursorNone;
    tools_[kToolRotate]
        = {[this] { BeginRotate(); }, [this] { ContinueRotate(); }, [this] { EndRotate(); }, kCursorRotate};
    tools_[kToolMove] = {[this] { BeginMove(); }, [this] { DragModel(); }, [this] { EndMoveModel(); }, kCursorMove};
    tools_[kToolMagnify] = {[this] { MagnifyAt(); }, nullptr, nullptr, kCursorMagnifyIn};
}

CImagingPaneTools::~CImagingPaneTools()
{
    for (uint32_t* id : {&spinTimerId_, &rockTimerId_})
        KillTimer(*id);
    if (cancelWatchId_)
        host_.RemoveCancelWatch(cancelWatchId_);
}

void CImagingPaneTools::SetToolHandlers(uint32_t code, ToolHandlersRec handlers)
{
    tools_[code] = std::move(handlers);
}

void CImagingPaneTools::SetToolCursorSource(uint32_t code, std::function<int()> cursorHere)
{
    cursorSources_[code] = std::move(cursorHere);
}

StructureRec* CImagingPaneTools::PlotReadyStructure()
{
    StructureRec* structure = host_.GetStructure();
    return structure && structure->IsPlotReady() ? structure : nullptr;
}

StructureRec* CImagingPaneTools::ShownStructure()
{
    return host_.HasStructure() ? host_.GetStructure() : nullptr;
}

bool CImagingPaneTools::KeyHeld(int virtualKey) const
{
    return host_.IsKeyHeld(virtualKey);
}

uint32_t CImagingPaneTools::CurrentTool() const
{
    return host_.HasToolbar() ? host_.GetSelectedTool() : kToolNull;
}

void CImagingPaneTools::KillTimer(uint32_t& id)
{
    if (id)
        host_.Timers().Kill(id);
    id = 0;
}

// ---- dispatch ------------------------------------------------------------------------------------------------

void CImagingPaneTools::OnLButtonDown(const PaneMouseRec& mouse)
{
    previousPress_ = press_;
    previous_ = current_;
    current_ = press_ = {mouse.x, mouse.y};
    host_.TakeFocus();
    StructureRec* structure = host_.GetStructure();
    if (buttonDown_ || !structure)
        return;
    if (spinning_) {
        // A press into a turning view only stops it; the release that follows reaches no tool.
        StopSpin();
        EndDrag(true);
        host_.BlitBuffer();
        RefreshCursor();
        return;
    }
    buttonDown_ = true;
    const uint32_t code = CurrentTool();
    if (code == kToolAddAtom || structure->IsPlotReady()) {
        const auto tool = tools_.find(code);
        if (tool != tools_.end() && tool->second.press)
            tool->second.press();
    }
    RefreshCursor();
}

void CImagingPaneTools::OnMouseMove(const PaneMouseRec& mouse)
{
    // The button was let go where the pane did not hear it (over a dialog that opened in the drag): the drag ends
    // here, as that release would have ended it, and the move is a plain one.
    if (buttonDown_ && !(mouse.flags & kMkLButton))
        OnLButtonUp(mouse);
    if (spinning_ || !PlotReadyStructure())
        return;
    previous_ = current_;
    current_ = {mouse.x, mouse.y};
    if (!host_.HasToolbar())
        return;
    const auto tool = tools_.find(host_.GetSelectedTool());
    if (tool != tools_.end() && tool->second.move)
        tool->second.move();
    // The pointer reached a place where a press may do something else: the cursor says so as it arrives.
    if (cursorSources_.count(host_.GetSelectedTool()) != 0)
        RefreshCursor();
}

void CImagingPaneTools::OnLButtonUp(const PaneMouseRec& mouse)
{
    current_ = {mouse.x, mouse.y};
    if (buttonDown_) {
        buttonDown_ = false;
        if (PlotReadyStructure() && host_.HasToolbar()) {
            const auto tool = tools_.find(host_.GetSelectedTool());
            if (tool != tools_.end() && tool->second.release)
                tool->second.release();
        }
    }
    doubleClick_ = false;
    RefreshCursor();
}

void CImagingPaneTools::OnLButtonDblClk(const PaneMouseRec& mouse)
{
    if (buttonDown_)
        return;
    doubleClick_ = true;
    OnLButtonDown(mouse);
}

void CImagingPaneTools::OnKillFocus(bool toPane, bool toOtherWindow)
{
    // Another window that takes the input in the middle of a drag (a dialog opened by a key) takes the release
    // with it: the drag ends now, as a release where the pointer last was would end it. A focus that moves
    // within the window leaves the drag alone.
    if (buttonDown_ && toOtherWindow && !toPane)
        OnLButtonUp({current_.x, current_.y, 0});
    if (toPane || buttonDown_ || doubleClick_)
        return;
    const bool kept = std::any_of(
        focusLossKeepers_.begin(), focusLossKeepers_.end(), [](const std::function<bool()>& keeps) { return keeps(); });
    if (!spinning_ && !measuring_ && !kept)
        EndDrag(false);
}

void CImagingPaneTools::OnNewTool(uint32_t code)
{
    EndDrag(false);
    buttonDown_ = false;
    doubleClick_ = false;
    if (code == kToolPlane)
        host_.SetUpPlaneTool();
    else if (code == kToolAddAtom)
        host_.ShowAtomPicker();
    host_.TakeFocus();
}

void CImagingPaneTools::EndDrag(bool clearSubtitle)
{
    toolActive_ = false;
    measuring_ = false;
    dragPersists_ = false;
    if (clearSubtitle)
        host_.ClearStatusSubtitle();
    host_.ReleaseMouse();
    for (const auto& handler : endDragHandlers_)
        handler();
}

int CImagingPaneTools::GetToolCursor() const
{
    if (spinning_)
        return kCursorSpinning;
    if (!host_.HasToolbar())
        return kCursorNone;
    const uint32_t code = host_.GetSelectedTool();
    if (code == kToolRotate)
        return buttonDown_ ? kCursorRotatePressed : kCursorRotate;
    if (code == kToolMagnify)
        return KeyHeld(kVkShift) || KeyHeld(kVkMenu) ? kCursorMagnifyOut : kCursorMagnifyIn;
    if (const auto source = cursorSources_.find(code); source != cursorSources_.end())
        return source->second();
    const auto tool = tools_.find(code);
    return tool != tools_.end() ? tool->second.cursor : kCursorNone;
}

void CImagingPaneTools::RefreshCursor()
{
    host_.SetToolCursor(GetToolCursor());
}

// ---- rotate ----------------------------------------------------------------------------------------------------

void CImagingPaneTools::BeginRotate()
{
    host_.ClearStatusSubtitle();
    CurrentRenderState().trackingUserAction = true;
    toolActive_ = true;
    dragPersists_ = true;
    host_.CaptureMouse();
    host_.BlitBuffer();
}

void CImagingPaneTools::ContinueRotate()
{
    if (buttonDown_ || spinning_)
        RotateByDrag(kToolRotate);
}

void CImagingPaneTools::RotateByDrag(uint32_t code)
{
    StructureRec* structure = host_.GetStructure();
    const int dx = current_.x - previous_.x;
    const int dy = current_.y - previous_.y;
    if (!structure || (std::abs(dx) < 1 && std::abs(dy) < 1))
        return;
    const CQNRect view = host_.GetViewRect();
    const float w = view.FloatForm().Width;
    const float h = view.FloatForm().Height;
    if (!(w > 0) || !(h > 0))
        return;
    const int centreX = view.WinForm().left + int(w / 2);
    const int centreY = view.WinForm().top + int(h / 2);

    float angles[3] = {};
    bool turnAboutAxis = false;
    if (!spinning_ && KeyHeld(kVkControl)) {
        const float s = structure->plotScale;
        const float d = std::abs(dx) > std::abs(dy) ? float(dx) * s / w : float(dy) * s / h;
        const float scale = s + d;
        if (!(scale > kMinPlotScale && scale < kMaxPlotScale))
            return;
        SetPlotScale(structure, false, scale, true);
        host_.SendOrientationSync();
        return;
    }
    if (!spinning_ && KeyHeld(kVkShift)) {
        const long long px = previous_.x - centreX, py = previous_.y - centreY;
        const long long cx = current_.x - centreX, cy = current_.y - centreY;
        const long long a = (long long)dx * dx + (long long)dy * dy;
        const long long b = cx * cx + cy * cy;
        const long long c = px * px + py * py;
        if (a == 0 || b == 0 || c == 0)
            return;
        // Rounding can take the quotient just past +-1, where the arc cosine has no value.
        const double cosine
            = std::clamp(double(c + b - a) / (2.0 * std::sqrt(double(b)) * std::sqrt(double(c))), -1.0, 1.0);
        float angle = float(std::acos(cosine) * kRadToDeg);
        if (px * cy - py * cx > 0)
            angle = -angle;
        angles[2] = angle;
        turnAboutAxis = true;
    }
    if (!turnAboutAxis) {
        angles[0] = float(dy * 360) / h;
        angles[1] = float(dx * 360) / w;
    }

    if (code == kToolPlane) {
        RotateLatticePlane(structure, angles[0], angles[1], angles[2]);
    } else if (host_.RotatesView()) {
        RotateStructure(structure, angles);
    } else if (!RotateSelectedAtoms(structure, angles)) {
        buttonDown_ = false;
    }
    // The turned model is on the screen before the next pointer move is read, so the picture keeps up with the
    // hand.
    host_.MarkModified();
    host_.InvalidateGraphicsPane();
    host_.RedrawPane(true, true);
    host_.BroadcastDocWndModified();
    host_.SendOrientationSync();
}

void CImagingPaneTools::EndRotate()
{
    bool timerRefused = false;
    if (!spinning_ && KeyHeld(kVkMenu) && !(previous_ == current_)) {
        spinning_ = true;
        rock_ = false;
        spinTimerId_ = kDragSpinTimerId;
        host_.Timers().Start(kDragSpinTimerId, kDragSpinPeriodMs);
        // Without its timer the spin stays flagged, so that the next press stops it as any spin; no watch is left.
        timerRefused = !host_.Timers().IsRunning(kDragSpinTimerId);
        if (!timerRefused) {
            if (cancelWatchId_)
                host_.RemoveCancelWatch(cancelWatchId_);
            cancelWatchId_ = host_.AddCancelWatch();
        }
    }
    CurrentRenderState().trackingUserAction = false;
    EndDrag(true);
    if (timerRefused)
        throw CQNXCantSpinImage(kExceptionMessage, 0, kLineSpinRefused);
}

void CImagingPaneTools::BeginSpaceRotate()
{
    EndDrag(true);
    savedTool_ = CurrentTool();
    if (host_.HasToolbar())
        host_.SelectTool(kToolRotate, false);
    temporaryRotate_ = true;
}

// ---- move and magnify ----------------------------------------------------------------------------------------

void CImagingPaneTools::BeginMove()
{
    CurrentRenderState().trackingUserAction = true;
    toolActive_ = true;
    dragPersists_ = true;
    host_.ClearStatusSubtitle();
}

void CImagingPaneTools::DragModel()
{
    StructureRec* structure = host_.GetStructure();
    if (!toolActive_ || !buttonDown_ || !structure || !(structure->plotScale > 0))
        return;
    const float s = structure->plotScale;
    structure->plotCentre[0] -= float(current_.x - previous_.x) / s;
    structure->plotCentre[1] += float(current_.y - previous_.y) / s;
    host_.RedrawPane(true, true);
}

void CImagingPaneTools::EndMoveModel()
{
    CurrentRenderState().trackingUserAction = false;
    EndDrag(true);
    host_.MarkModified();
    host_.InvalidateGraphicsPane();
    host_.RedrawPane(true, false);
    host_.BroadcastDocWndModified();
}

void CImagingPaneTools::MagnifyAt()
{
    StructureRec* structure = host_.GetStructure();
    if (!structure || !(structure->plotScale > 0))
        return;
    host_.ClearStatusSubtitle();
    const float factor = KeyHeld(kVkShift) || KeyHeld(kVkMenu) ? 0.5f : 2.0f;
    const float s = structure->plotScale;
    const CQNRect view = host_.GetViewRect();
    const float centreX = std::round(view.FloatForm().X + view.FloatForm().Width / 2);
    const float centreY = std::round(view.FloatForm().Y + view.FloatForm().Height / 2);
    structure->plotCentre[0] += (float(press_.x) - centreX) / s;
    structure->plotCentre[1] += (centreY - float(press_.y)) / s;
    // The tool sets no range of its own; only a scale that could not be drawn or magnified back from (one that
    // doubled past the largest float or halved to nothing) is left as it was.
    const float scale = s * factor;
    if (std::isfinite(scale) && scale > 0)
        SetPlotScale(structure, false, scale, true);
    host_.MarkModified();
    host_.InvalidateGraphicsPane();
    host_.UpdateRuler();
    host_.RedrawPane(true, false);
    host_.BroadcastDocWndModified();
}
