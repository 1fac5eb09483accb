// How the window manager's moves, resizes and window-state changes of a structure window become its system-command
// states, and what ends an interactive sizing or moving: the frame keeping still.
#include "app/frame_sizing.h"
#include "app/main_frame.h"
#include "core/app_messages.h"
#include "prefs/preferences.h"
#include "prefs/shell_services.h"
#include "render/render_state.h"
#include "ui/report_guard.h"
#include "ui/scoped_flag.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"

#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <utility>

void CGraphicsWnd::NoteSizeMove(int state)
{
    if (!mainSplitter_ || IsClosing() || !isVisible())
        return;
    if (!sizeMoveQuiet_) {
        sizeMoveQuiet_ = new QTimer(this);
        sizeMoveQuiet_->setSingleShot(true);
        sizeMoveQuiet_->setInterval(kSizeMoveQuietMs);
        connect(sizeMoveQuiet_, &QTimer::timeout, this, [this] { RunReported([this] { EndSizeMove(); }); });
    }
    // A window-state change lasts until the frame keeps still, whatever sizes and moves come with it; sizing takes
    // over from moving, since a drag of a top or left edge moves the frame as it sizes it.
    const bool takesOver = state >= kSysCommandMaximising || state_.systemCommandState == kSysCommandNone
        || (state == kSysCommandSizing && state_.systemCommandState == kSysCommandMoving);
    if (takesOver && state != state_.systemCommandState) {
        if (std::exchange(state_.systemCommandState, state) == kSysCommandSizing)
            SetFrameSizing(false);
        if (state == kSysCommandSizing) {
            // The user sizes the frame: the view draws in draft until the sizing ends, whether or not fast rotation
            // is chosen.
            SetFrameSizing(true);
            CurrentRenderState().fastRotationInUse = true;
            if (CImagingPane* pane = GetImagingPane()) {
                pane->SetForceRender();
                pane->RedrawPane();
            }
        }
    }
    sizeMoveQuiet_->start();
}

void CGraphicsWnd::OnWindowStateChanged()
{
    if (isMinimized()) {
        // A minimised window is no longer the maximised one the next window would follow.
        state_.maximised = false;
        if (g_pPreferences)
            g_pPreferences->GraphWinMaximized.Set(false);
        NoteSizeMove(kSysCommandMinimising);
    } else if (isMaximized() || isFullScreen())
        NoteSizeMove(kSysCommandMaximising);
    else
        NoteSizeMove(kSysCommandRestoring);
}

void CGraphicsWnd::paintEvent(QPaintEvent* event)
{
    if (state_.inPaint)
        return;
    {
        CScopedFlag painting(state_.inPaint);
        if (!IsClosing())
            CWinQNMainFrame::paintEvent(event);
    }
    if (std::exchange(state_.windowStatePending, false))
        if (CQNDocWnd* active = ActiveStructureWindow())
            active->SaveWindowState();
}

void CGraphicsWnd::EndSizeMove()
{
    const int state = std::exchange(state_.systemCommandState, kSysCommandNone);
    if (state == kSysCommandSizing)
        SetFrameSizing(false);
    if (IsClosing() || (state != kSysCommandSizing && state != kSysCommandMoving))
        return;
    KeepTopOnScreen();
    OnMessage(QNMsgExitSizeMove, 0, state);
}

void CGraphicsWnd::FitNewFrameToWorkArea()
{
    if (state_.framedOnWorkArea || !isVisible() || isMaximized() || isMinimized() || isFullScreen())
        return;
    const QRect frame = frameGeometry();
    const QSize decoration = frame.size() - geometry().size();
    // Not framed yet (or no window manager frames windows here).
    if (decoration.width() <= 0 && decoration.height() <= 0)
        return;
    state_.framedOnWorkArea = true;
    gFramePlacement.decoration = decoration;
    const QRect fitted = FitFrameToWorkArea(frame, GetDesktopRectInset());
    if (fitted == frame)
        return;
    if (frame.topLeft() == state_.placedPosition)
        state_.placedPosition = fitted.topLeft();
    resize(fitted.size() - decoration);
    move(fitted.topLeft());
}

void CGraphicsWnd::KeepTopOnScreen()
{
    const QScreen* display = screen();
    if (!display || isMaximized() || isMinimized() || IsFullScreen())
        return;
    // Less than a menu bar's height may hang above the screen; more would hide the title bar for good.
    const int screenTop = display->virtualGeometry().top();
    const int allowance = menuBar()->sizeHint().height() - 2;
    const QRect frame = frameGeometry();
    if (frame.top() < screenTop - allowance)
        move(frame.left(), screenTop);
}
