#pragma once

#include "platform/system/win_types.h"

class CQNRect;
class QWidget;

// Top-level windows: activation, show states, keeping window rectangles reachable on a monitor, and the mouse
// capture. Monitors, work areas and activation go through DesktopScreens() (desktop_screens.h). Everything
// here runs on the user-interface thread unless stated otherwise; nothing reports errors.
namespace CUtils {

// Brings a window to the front and gives it the focus, restoring it when it is minimised; with no window, the
// application's active window. False when there is no such window, it is not created yet, the window system
// refuses, or the caller is not the UI thread.
bool ForceForegroundWindow(QWidget* window);

// Shows a window in the state it has (minimised windows come back to their previous state, maximised ones stay
// maximised) or hides it. Returns whether it was visible before; false for no window.
bool ShowWindowKeepState(QWidget* window, bool show);
// Maximises a window unless it is maximised already.
void MaximizeWindow(QWidget* window);
// Restores a window: a minimised one comes back in the state it had before (a window minimised from maximised
// comes back maximised), a maximised one comes back to its normal size.
void RestoreWindow(QWidget* window);

// Whether the desktop's task bar was visible before showing or hiding it. This desktop has no task bar window
// that a program may show or hide (full-screen windows cover panels by themselves), so the answer is always
// false: not found.
bool ShowTaskbar(bool show);

// Moves a window rectangle (screen coordinates) so that it stays usable on the monitor it lies on (or the
// nearest one), within that monitor's work area. With `keepWhole` the whole rectangle is brought inside, and
// shrunk where it is wider than the work area (a taller one keeps its height and hangs below). Otherwise the
// size is kept and only a grip on the caption is kept reachable: the caption's height of the window stays on
// the work area horizontally and its top edge between the work area's top and a caption's height above its
// bottom (with `ignoreCaption`, the plain work-area edges). Every form of `rect` is updated.
void KeepRectOnMonitor(CQNRect& rect, bool keepWhole, bool ignoreCaption);
void KeepRECTOnMonitor(RECT& rect);

// Convert a rectangle between the window rectangle of `window` and the visible frame that the window manager
// draws for it: each edge moves by the difference of that edge between the two. Nothing happens for a window
// that does not exist.
void WindowRectToVisibleRect(const QWidget* window, CQNRect& rect);
void VisibleRectToWindowRect(const QWidget* window, CQNRect& rect);

// Paints now what is waiting to be painted in the top-level window of `window` (nothing when nothing is): what a
// closed dialog uncovered shows at once, before the caller goes on with work that keeps the event loop waiting.
void UpdateWindowNow(QWidget* window);

// Takes the mouse capture for `window` only when no widget holds it and the capture recorded here is unset or
// is `window` already. Returns whether a capture is recorded afterwards, so a caller whose window did not get
// it (another window of ours has it) still hears true and must not start a drag of its own.
bool CaptureMouseIfFree(QWidget* window);
// Releases the recorded capture when its window still holds it. A capture that the system took away stays
// recorded until its window captures and releases again; a destroyed window no longer counts as recorded.
void ReleaseCapturedMouse();

} // namespace CUtils
