// The main frame's full-screen part: the screen modes, the menu window of mode 1, the cursor of mode 2 and the
// way back by Escape.
#include "app/full_screen_menu_wnd.h"
#include "app/main_frame.h"
#include "app/qn_app.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "core_ui/desktop_screens.h"
#include "platform_ui/system/fullscreen_monitors.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>

#include <utility>

namespace {

// Every item of the menus below `actions` that carries out something (sub-menus walked, separators left out).
void CollectCommandActions(const QList<QAction*>& actions, QList<QAction*>& out)
{
    for (QAction* action : actions) {
        if (action->menu())
            CollectCommandActions(action->menu()->actions(), out);
        else if (!action->isSeparator())
            out.append(action);
    }
}

} // namespace

int CWinQNMainFrame::ScreenMode() const
{
    return !IsFullScreenActive() ? 0 : HidesCursor() ? 2 : 1;
}

void CWinQNMainFrame::SetScreenMode(int mode)
{
    CQNApp* app = CQNApp::Instance();
    // While cached files play, the player owns Escape: the watch comes back when it ends.
    if (cancelWatch_ && app && !playingCacheFiles_)
        app->RemoveCancelWatch(std::exchange(cancelWatch_, 0));
    if (mode == 0) {
        DestroyMenuWindow();
        LeaveFullScreen();
        qApp->removeEventFilter(this);
        if (std::exchange(cursorHidden_, false))
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    EnterFullScreen(mode == 2);
    if (mode == 1 && !menuWnd_)
        menuWnd_ = new CFullScreenMenuWnd(this);
    else if (mode == 2)
        DestroyMenuWindow();
    qApp->installEventFilter(this);
    // Escape leaves full screen; one watch at a time, however often the mode changes.
    if (app && !playingCacheFiles_)
        cancelWatch_ = app->AddCancelWatch(GetSafeHwnd(), nullptr);
}

void CWinQNMainFrame::OnPlayCacheFilesBegin()
{
    playingCacheFiles_ = true;
    savedScreenMode_ = ScreenMode();
    if (savedScreenMode_ != 0 && cancelWatch_)
        if (CQNApp* app = CQNApp::Instance())
            app->RemoveCancelWatch(std::exchange(cancelWatch_, 0));
}

void CWinQNMainFrame::OnPlayCacheFilesEnd()
{
    SetScreenMode(savedScreenMode_);
    CQNApp* app = CQNApp::Instance();
    if (IsFullScreenActive() && app && !cancelWatch_)
        cancelWatch_ = app->AddCancelWatch(GetSafeHwnd(), nullptr);
    playingCacheFiles_ = false;
}

void CWinQNMainFrame::DestroyMenuWindow()
{
    delete menuWnd_.data();
    menuWnd_ = nullptr;
}

bool CWinQNMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && IsFullScreenActive()) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (cursorHidden_) {
            cursorHidden_ = false;
            QGuiApplication::restoreOverrideCursor();
        }
        if (menuWnd_ && QApplication::activeWindow())
            menuWnd_->UpdateVisibility(global);
    }
    return CQNDocWnd::eventFilter(watched, event);
}

bool CWinQNMainFrame::IsMaximized() const
{
    return isMaximized();
}

void CWinQNMainFrame::RestoreWindow()
{
    CQNDocWnd::RestoreWindow();
}

void CWinQNMainFrame::MaximizeWindow()
{
    showMaximized();
}

QRect CWinQNMainFrame::NormalRect() const
{
    return normalGeometry().isValid() ? normalGeometry() : geometry();
}

bool CWinQNMainFrame::HasMessageBar() const
{
    return findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

bool CWinQNMainFrame::IsMessageBarVisible() const
{
    const QStatusBar* bar = findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
    return bar && !bar->isHidden();
}

void CWinQNMainFrame::ShowMessageBar(bool show)
{
    if (QStatusBar* bar = findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->setVisible(show);
}

void CWinQNMainFrame::CoverScreen(const QRect& screen)
{
    menuBar()->hide();
    // A hidden menu bar takes its shortcuts with it; the frame keeps them, so Ctrl+F still leaves full screen.
    QList<QAction*> shortcuts;
    CollectCommandActions(menuBar()->actions(), shortcuts);
    addActions(shortcuts);
    fullScreenShortcuts_ = QList<QPointer<QAction>>(shortcuts.begin(), shortcuts.end());
    // The window manager's full-screen state puts the window above the panels, but on one monitor only; on X11 it
    // is asked to spread the window over every monitor (`screen`, the rectangle that holds them all).
    (void)screen;
    showFullScreen();
    SpanFullScreenMonitors(this, SpanningMonitorEdges(MonitorRects()));
}

void CWinQNMainFrame::UncoverScreen(const QRect& rect)
{
    // An item deleted meanwhile has left the frame with its deletion; only the living ones are taken back.
    for (const QPointer<QAction>& action : std::exchange(fullScreenShortcuts_, {}))
        if (action)
            removeAction(action);
    showNormal();
    if (rect.isValid())
        setGeometry(rect);
    menuBar()->show();
}

void CWinQNMainFrame::TogglePalettes()
{
    CQNMsgTarget(this, QNMsgShowHidePalettes, 0, 0).Send(CQNMessage::kSync);
}

void CWinQNMainFrame::AnnounceScreenMode(int mode)
{
    // Every window of the program hears the mode; the other frames keep theirs (wParam names the frame that
    // changed, which a frame takes as news, not as a request).
    CQNMsgGeneral(QNMsgScreenMode, mode, reinterpret_cast<WPARAM>(GetSafeHwnd()), false).Send(CQNMessage::kSync);
}

QPoint CWinQNMainFrame::CursorPosition() const
{
    return QCursor::pos();
}

void CWinQNMainFrame::HideCursorUntilMoved()
{
    if (!cursorHidden_) {
        cursorHidden_ = true;
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    }
}
