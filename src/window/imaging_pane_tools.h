#pragma once

// The imaging pane's input half: the pointer history and the flags that the mouse tools share, the dispatch of
// presses, moves and releases to the current tool, the view tools (rotate, move, magnify), the keys, the wheel,
// the pane's timers, auto-rotation and the messages that turn or scale the view for other windows. The pane
// owns one and hands it its events; everything it does to the window goes through the pane's host interface.
#include "platform/command_names.h"
#include "window/pane_input.h"
#include "window/spin_request.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CImagingPaneHost;
struct StructureRec;

// The plot scale's limits: Ctrl-drags, the wheel and "Zoom" keep it strictly between them; the magnify tool stops
// at them.
constexpr float kMinPlotScale = 2.0f;
constexpr float kMaxPlotScale = 500.0f;

// The pane's timer ids.
constexpr uint32_t kRockTimerId = 0x10001;
constexpr uint32_t kSpinTimerId = 0x10002;
constexpr uint32_t kHoverTimerId = 0x10006;
constexpr uint32_t kDragSpinTimerId = 0x1000A;
constexpr uint32_t kDragSpinPeriodMs = 100;

// Cursor resource ids.
constexpr int kCursorRotatePressed = 2100;
constexpr int kCursorRotate = 2101;
constexpr int kCursorMagnifyIn = 2102;
constexpr int kCursorMagnifyOut = 2103;
constexpr int kCursorMove = 2104;
constexpr int kCursorNone = 2105; // not in the cursor table: the class cursor stays
constexpr int kCursorSpinning = 2500;
constexpr int kCursorAddAtom = 2502;
constexpr int kCursorAddBond = 2503;
constexpr int kCursorAngle = 2504;
constexpr int kCursorBondAngle = 2506;
constexpr int kCursorBondDistance = 2507;
constexpr int kCursorDistance = 2508;
constexpr int kCursorLasso = 2509;
constexpr int kCursorPlane = 2510;
constexpr int kCursorPolygon = 2511;
constexpr int kCursorZapper = 2512;

// Commands handled here.
constexpr uint32_t kCmdAutoRotate = CommandIds::kAutoRotate;
constexpr uint32_t kCmdAutoRotateToolbar = CommandIds::kAutoRotateToolbar;
constexpr uint32_t kCmdAutoRotateAll = CommandIds::kAutoRotateAll;
constexpr uint32_t kCmdFitToWindow = CommandIds::kFitToWindow;
constexpr uint32_t kCmdViewAlongPair = CommandIds::kViewAlongPair;
constexpr uint32_t kCmdDeleteSelection = CommandIds::kDeleteSelection;

struct PanePoint {
    int x = 0;
    int y = 0;
    bool operator==(const PanePoint&) const = default;
};

class CImagingPaneTools {
public:
    // A tool's handlers; an empty one is not called. The pane's own view tools are registered at construction;
    // the selection, measuring and editing tools register theirs.
    struct ToolHandlersRec {
        std::function<void()> press;
        std::function<void()> move;
        std::function<void()> release;
        int cursor = kCursorNone;
    };

    explicit CImagingPaneTools(CImagingPaneHost& host);
    ~CImagingPaneTools();
    CImagingPaneTools(const CImagingPaneTools&) = delete;
    CImagingPaneTools& operator=(const CImagingPaneTools&) = delete;

    void SetToolHandlers(uint32_t code, ToolHandlersRec handlers);
    // For a tool whose cursor says what a press at the pointer would do: the cursor there, in place of the tool's
    // fixed one; refreshed as the pointer moves.
    void SetToolCursorSource(uint32_t code, std::function<int()> cursorHere);

    // Mouse events of the pane.
    void OnLButtonDown(const PaneMouseRec& mouse);
    void OnMouseMove(const PaneMouseRec& mouse);
    void OnLButtonUp(const PaneMouseRec& mouse);
    void OnLButtonDblClk(const PaneMouseRec& mouse);
    // `toPane`: the focus goes to the pane itself; `toOtherWindow`: another window takes the input.
    void OnKillFocus(bool toPane, bool toOtherWindow);
    // "NewTool": the toolbar's tool changed.
    void OnNewTool(uint32_t code);

    // Keys and wheel.
    void OnKeyDown(const PaneKeyRec& key);
    void OnKeyUp(const PaneKeyRec& key);
    void HandleKey(const PaneKeyRec& key);
    void OnMouseWheel(const PaneWheelRec& wheel);

    // The pane's timers other than its full-quality redraw; the pane routes their expiries here.
    void OnTimer(uint32_t id);

    // Messages from other windows: "Rotate" (degrees about the screen axes), "Zoom" (a base step or null),
    // "AutoRotate", "AutoScale", "Cancel".
    void OnRotateMessage(const float angles[3]);
    void OnZoomMessage(const float* baseStep, bool zoomIn);
    void StartSpin(const SpinRequestRec& request);
    void OnAutoScale();
    void OnCancel();

    // Commands of this half; false for an id it does not handle.
    bool OnCommand(uint32_t id);
    void ToggleAutoRotate(bool start);
    void OnFitToWindow();
    void OnViewAlongPair();

    void StopSpin();
    void EndDrag(bool clearSubtitle);
    // The tools that keep their own part of the tool state reset it here, at every EndDrag.
    void AddEndDragHandler(std::function<void()> handler) { endDragHandlers_.push_back(std::move(handler)); }
    // Something the drag shows that losing the focus must not take away (the atom information card): while any
    // keeper answers true, a focus loss leaves the drag as it is.
    void AddFocusLossKeeper(std::function<bool()> keeper) { focusLossKeepers_.push_back(std::move(keeper)); }
    // A tool begins an interaction, or ends the drag before the release (the button counts as up).
    void SetToolActive() { toolActive_ = true; }
    // The drag redraws the model as it goes: the frames it draws do not end it.
    void SetDragPersists() { dragPersists_ = true; }
    void ClearButtonDown() { buttonDown_ = false; }

    // The view tools.
    void BeginRotate();
    void ContinueRotate();
    void RotateByDrag(uint32_t code);
    void EndRotate();
    void BeginMove();
    void DragModel();
    void EndMoveModel();
    void MagnifyAt();
    void BeginSpaceRotate();

    // The next timer interval of the spin after a step that took `elapsedMs`.
    uint32_t GetSpinInterval(uint32_t elapsedMs) const;
    int GetToolCursor() const;
    void RefreshCursor();
    uint32_t CurrentTool() const;

    // State the pane and the other tools read.
    bool IsSpinning() const { return spinning_; }
    bool IsButtonDown() const { return buttonDown_; }
    bool IsDoubleClick() const { return doubleClick_; }
    bool IsToolActive() const { return toolActive_; }
    bool DragPersists() const { return dragPersists_; }
    bool IsTemporaryRotate() const { return temporaryRotate_; }
    bool IsMeasuring() const { return measuring_; }
    void SetMeasuring(bool measuring) { measuring_ = measuring; }
    int WheelRemainder() const { return wheelRemainder_; }
    PanePoint Current() const { return current_; }
    PanePoint Previous() const { return previous_; }
    PanePoint PressPoint() const { return press_; }
    PanePoint PreviousPress() const { return previousPress_; }
    const float* SpinStep() const { return step_; }

private:
    StructureRec* PlotReadyStructure();
    // The frame's structure when the frame shows one, scaled or not; null otherwise.
    StructureRec* ShownStructure();
    bool KeyHeld(int virtualKey) const;
    // Turns the view (or the selected atoms) and redraws; false when turning the atoms failed.
    bool ApplyRotation(const float angles[3]);
    // Sets a new plot scale; when it changed, the ruler and the pane follow.
    bool ApplyScale(StructureRec* structure, float scale);
    void OnSpinTimer();
    void OnRockTimer();
    void KillTimer(uint32_t& id);
    void EndSpinWatch();

    CImagingPaneHost& host_;
    std::map<uint32_t, ToolHandlersRec> tools_;
    std::map<uint32_t, std::function<int()>> cursorSources_;
    std::vector<std::function<void()>> endDragHandlers_;
    std::vector<std::function<bool()>> focusLossKeepers_;

    PanePoint current_;
    PanePoint previous_;
    PanePoint press_;
    PanePoint previousPress_;

    bool buttonDown_ = false;
    bool doubleClick_ = false;
    bool toolActive_ = false;
    bool dragPersists_ = false;
    bool measuring_ = false;
    bool temporaryRotate_ = false;
    uint32_t savedTool_;
    int wheelRemainder_ = 0;

    // Auto-rotation and the spin that continues a rotate drag.
    bool spinning_ = false;
    bool rock_ = false;
    bool timed_ = false;
    float step_[3] = {};
    float rockAngle_ = 0;
    int stepCount_ = 0;
    int stepsPerTurn_ = 0;
    // The performance clock runs from the pane's first timed turn: each report covers every turn since.
    uint64_t turnStartTick_ = 0;
    bool perfClockStarted_ = false;
    uint32_t spinTimerId_ = 0; // kSpinTimerId, or kDragSpinTimerId for the rotate tool's spin
    uint32_t rockTimerId_ = 0;
    int cancelWatchId_ = 0;
};
