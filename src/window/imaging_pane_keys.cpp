// The imaging pane's keys, wheel and the messages that turn or scale the view for other windows.
#include "core/status.h"
#include "model/orientation.h"
#include "model/plot_range.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "prefs/preferences.h"
#include "prefs/shell_services.h"
#include "render/render_state.h"
#include "ui/tool_code.h"
#include "window/imaging_pane_host.h"
#include "window/imaging_pane_tools.h"

#include <cstdlib>

namespace {

constexpr uint32_t kRotateToolCode = ToolCode("rota");
constexpr int kWheelNotch = 120;

// Degrees per rotation key; a setting too small to see turns by 2 degrees.
float KeyRotationStep()
{
    const float step = g_pPreferences ? g_pPreferences->RotatorAngle.Get() : 0.0f;
    return step < 0.001f ? 2.0f : step;
}

// With the rotate tool the arrow keys stand for keypad keys (Shift turns about the view axis).
int RotateToolKey(int key, bool shift)
{
    switch (key) {
    case kVkLeft:
        return kVkNumpad0 + (shift ? 1 : 4);
    case kVkUp:
        return kVkNumpad0 + (shift ? 1 : 8);
    case kVkRight:
        return kVkNumpad0 + (shift ? 3 : 6);
    case kVkDown:
        return kVkNumpad0 + (shift ? 3 : 2);
    default:
        return key;
    }
}

// The turn of a keypad key by step s; false for any other key.
bool KeypadAngles(int key, float s, float angles[3])
{
    angles[0] = angles[1] = angles[2] = 0;
    switch (key - kVkNumpad0) {
    case 1:
    case 9:
        angles[2] = s;
        return true;
    case 3:
    case 7:
        angles[2] = -s;
        return true;
    case 2:
        angles[0] = s;
        return true;
    case 8:
        angles[0] = -s;
        return true;
    case 4:
        angles[1] = -s;
        return true;
    case 6:
        angles[1] = s;
        return true;
    default:
        return false;
    }
}

// Keeps the progress display hidden while a key's redraws run, so repeated keys do not flash it; the tool
// shortcuts get it back before they act.
class CStatusPause {
public:
    CStatusPause() { StatusEnable(false); }
    ~CStatusPause() { Resume(); }
    CStatusPause(const CStatusPause&) = delete;
    CStatusPause& operator=(const CStatusPause&) = delete;
    void Resume()
    {
        if (paused_)
            StatusEnable(true);
        paused_ = false;
    }

private:
    bool paused_ = true;
};

bool IsArrowKey(int key)
{
    return key == kVkLeft || key == kVkRight || key == kVkUp || key == kVkDown;
}

} // namespace

bool CImagingPaneTools::ApplyRotation(const float angles[3])
{
    StructureRec* structure = host_.GetStructure();
    if (!structure)
        return false;
    bool done = true;
    if (host_.RotatesView())
        RotateStructure(structure, angles);
    else
        done = RotateSelectedAtoms(structure, angles);
    host_.ModelChangeRedraw();
    return done;
}

bool CImagingPaneTools::ApplyScale(StructureRec* structure, float scale)
{
    if (!SetPlotScale(structure, false, scale, true))
        return false;
    host_.TakeFocus();
    host_.UpdateRuler();
    host_.ModelChangeRedraw();
    return true;
}

void CImagingPaneTools::OnKeyDown(const PaneKeyRec& key)
{
    if (!spinning_)
        HandleKey(key);
    RefreshCursor();
}

void CImagingPaneTools::HandleKey(const PaneKeyRec& key)
{
    CStatusPause status;
    const uint32_t tool = CurrentTool();

    if (host_.GetStructure() && HasSelection(host_.GetStructure())) {
        if (IsArrowKey(key.key) && tool != kRotateToolCode) {
            // The step is pixels over the plot scale: before the view has a scale it would be infinite and throw
            // the selection out of the model, so the arrows wait for a scale.
            StructureRec* structure = host_.GetStructure();
            if (structure->plotScale == 0)
                return;
            const int n = key.repeat * ((key.flags & kKeyFlagAlt) ? 50 : 1);
            const float d = float(n) / structure->plotScale;
            int dx = 0, dy = 0;
            float vector[3] = {};
            switch (key.key) {
            case kVkLeft:
                dx = -n;
                vector[0] = -d;
                break;
            case kVkRight:
                dx = n;
                vector[0] = d;
                break;
            case kVkUp:
                dy = -n;
                vector[1] = d;
                break;
            default:
                dy = n;
                vector[1] = -d;
                break;
            }
            host_.MoveSelection(dx, dy, vector);
            host_.ModelChangeRedraw();
            return;
        }
        if (key.key == kVkBack || key.key == kVkDelete) {
            host_.PostMenuCommand(kCmdDeleteSelection);
            host_.TakeFocus();
            host_.ModelChangeRedraw();
            return;
        }
        if (key.key == kVkReturn) {
            host_.ClearSelection();
            host_.ModelChangeRedraw();
            return;
        }
    }

    const int keypad = tool == kRotateToolCode ? RotateToolKey(key.key, KeyHeld(kVkShift)) : key.key;
    float angles[3];
    if (KeypadAngles(keypad, KeyRotationStep(), angles)) {
        if (ShownStructure()) {
            ApplyRotation(angles);
            host_.SendOrientationSync();
        }
        return;
    }
    if (temporaryRotate_)
        return;
    if (key.key == kVkTab) {
        host_.ShowHidePalettes();
        return;
    }
    if (key.key == kVkSpace) {
        BeginSpaceRotate();
        return;
    }
    if (host_.HasToolbar()) {
        status.Resume();
        host_.HandleToolKey(key.key);
    }
}

void CImagingPaneTools::OnKeyUp(const PaneKeyRec& key)
{
    if (key.key == kVkSpace && temporaryRotate_) {
        temporaryRotate_ = false;
        if (host_.HasToolbar())
            host_.SelectTool(savedTool_ == kToolNull ? host_.GetDefaultTool() : savedTool_, true);
    }
    RefreshCursor();
}

void CImagingPaneTools::OnMouseWheel(const PaneWheelRec& wheel)
{
    // A scale step from a zero plot scale stays zero, outside the bounds, and changes nothing.
    StructureRec* structure = ShownStructure();
    if (!structure)
        return;
    wheelRemainder_ += int16_t(wheel.delta);
    const int n = std::abs(wheelRemainder_);
    const bool forward = wheelRemainder_ > 0;
    if (n < kWheelNotch)
        return;
    wheelRemainder_ = (forward ? 1 : -1) * (n % kWheelNotch);

    const bool scaling = wheel.flags & kMkControl;
    const float factor = forward ? 1.05f : 0.95f;
    const float a = forward ? -2.0f : 2.0f;
    float angles[3] = {};
    if (KeyHeld(kVkMenu))
        angles[1] = a;
    else if (wheel.flags & kMkShift)
        angles[2] = -a;
    else
        angles[0] = a;
    for (int step = 0; step < n / kWheelNotch; ++step) {
        if (scaling) {
            const float scale = structure->plotScale * factor;
            if (scale > kMinPlotScale && scale < kMaxPlotScale)
                ApplyScale(structure, scale);
        } else
            ApplyRotation(angles);
    }
}

void CImagingPaneTools::OnRotateMessage(const float angles[3])
{
    if (!ShownStructure() || !angles)
        return;
    ApplyRotation(angles);
    host_.SendOrientationSync();
}

void CImagingPaneTools::OnZoomMessage(const float* baseStep, bool zoomIn)
{
    // From a zero plot scale the new scale is zero again, which SetPlotScale takes for no change.
    StructureRec* structure = ShownStructure();
    if (!structure)
        return;
    float f = baseStep ? *baseStep : 1.0f;
    f += KeyHeld(kVkShift) ? 0.19999999f : 0.02f;
    if (!zoomIn)
        f = 1.0f / f;
    CurrentRenderState().fastRotationInUse = gFastRotation;
    const float scale = structure->plotScale * f;
    if (zoomIn ? scale < kMaxPlotScale : scale > kMinPlotScale)
        ApplyScale(structure, scale);
}
