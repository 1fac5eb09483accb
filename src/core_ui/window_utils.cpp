#include "core_ui/window_utils.h"

#include "core/qn_rect.h"
#include "core_ui/desktop_screens.h"
#include "core_ui/window_frame_bounds.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace {

// The window that took the capture through CaptureMouseIfFree. A guarded pointer, so that a window destroyed
// while it is recorded does not keep every other window from capturing for the rest of the run.
QPointer<QWidget>& CaptureWindow()
{
    static QPointer<QWidget> window;
    return window;
}

bool ForceForegroundOnUiThread(QWidget* window)
{
    if (!window)
        window = QApplication::activeWindow();
    if (window)
        window = window->window();
    if (!WindowExists(window))
        return false;
    if (!DesktopScreens().Activate(window))
        return false;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    return true;
}

// Moves the rectangle so that its left edge is at `x` / its top edge at `y`, keeping its size.
void MoveX(RECT& r, int32_t x)
{
    r.right = x + (r.right - r.left);
    r.left = x;
}

void MoveY(RECT& r, int32_t y)
{
    r.bottom = y + (r.bottom - r.top);
    r.top = y;
}

void KeepWholeOnWorkArea(RECT& r, const RECT& work)
{
    if (r.left < work.left) {
        MoveX(r, work.left);
        if (r.right > work.right)
            r.right = work.right;
    }
    if (r.top < work.top) {
        MoveY(r, work.top);
        if (r.bottom > work.bottom)
            r.bottom = work.bottom;
    }
    if (r.right > work.right) {
        MoveX(r, r.left - (r.right - work.right));
        if (r.left < work.left)
            r.left = work.left;
    }
    if (r.bottom > work.bottom) {
        MoveY(r, r.top - (r.bottom - work.bottom));
        // The height is kept: a window taller than the work area hangs below it, with its caption reachable.
        if (r.top < work.top)
            MoveY(r, work.top);
    }
}

void KeepCaptionOnWorkArea(RECT& r, const RECT& work, int caption, bool ignoreCaption)
{
    int32_t leftLimit = work.left, rightLimit = work.right, topLimit = work.top, bottomLimit = work.bottom;
    if (!ignoreCaption) {
        CQNRect inner(work);
        inner.Deflate(int32_t(caption));
        leftLimit = inner.left;
        rightLimit = inner.right;
        topLimit = inner.top - caption;
        bottomLimit = inner.bottom;
    }
    if (r.left > rightLimit)
        MoveX(r, rightLimit);
    if (r.right < leftLimit)
        MoveX(r, leftLimit - (r.right - r.left));
    if (r.top < topLimit)
        MoveY(r, topLimit);
    if (r.top > bottomLimit)
        MoveY(r, bottomLimit);
}

void MoveEdges(const QWidget* window, CQNRect& rect, int sign)
{
    if (!WindowExists(window))
        return;
    const RECT visible = GetVisibleWindowRect(*window);
    const RECT frame = GetWindowRect(*window);
    rect.SetLTRB(rect.left + sign * (visible.left - frame.left), rect.top + sign * (visible.top - frame.top),
        rect.right + sign * (visible.right - frame.right), rect.bottom + sign * (visible.bottom - frame.bottom));
}

// Brings a minimised window back in the state it had before: a window minimised from maximised keeps that.
void Unminimise(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
}

} // namespace

namespace CUtils {

bool ForceForegroundWindow(QWidget* window)
{
    // Widgets may be touched on the UI thread only; a call from elsewhere is refused rather than racing it.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return false;
    return ForceForegroundOnUiThread(window);
}

bool ShowWindowKeepState(QWidget* window, bool show)
{
    if (!window)
        return false;
    const bool wasVisible = window->isVisible();
    if (!show) {
        window->hide();
    } else if (window->isMinimized()) {
        Unminimise(window);
    } else if (window->isMaximized()) {
        window->showMaximized();
    } else {
        window->showNormal();
    }
    return wasVisible;
}

void MaximizeWindow(QWidget* window)
{
    if (window && !window->isMaximized())
        window->showMaximized();
}

void RestoreWindow(QWidget* window)
{
    if (!window)
        return;
    // A minimised window comes back as it was before it went, maximised too; only a window on the screen
    // maximised comes back to its normal size.
    if (window->isMinimized())
        Unminimise(window);
    else if (window->isMaximized())
        window->showNormal();
}

bool ShowTaskbar(bool)
{
    return false;
}

void KeepRectOnMonitor(CQNRect& rect, bool keepWhole, bool ignoreCaption)
{
    IDesktopScreens& desktop = DesktopScreens();
    const int caption = desktop.CaptionHeight();
    RECT r = rect.WinForm();

    RECT probe = r;
    if (!keepWhole && !ignoreCaption)
        probe.bottom = probe.top + caption;
    const std::vector<IDesktopScreens::Monitor> monitors = desktop.Monitors();
    const int monitor = MonitorFromRect(monitors, probe, true);
    if (monitor < 0)
        return;
    const RECT& work = monitors[size_t(monitor)].workArea;

    if (keepWhole)
        KeepWholeOnWorkArea(r, work);
    else
        KeepCaptionOnWorkArea(r, work, caption, ignoreCaption);
    rect.SetLTRB(r.left, r.top, r.right, r.bottom);
}

void KeepRECTOnMonitor(RECT& rect)
{
    CQNRect r(rect);
    KeepRectOnMonitor(r, false, false);
    rect = r.WinForm();
}

void WindowRectToVisibleRect(const QWidget* window, CQNRect& rect)
{
    MoveEdges(window, rect, +1);
}

void VisibleRectToWindowRect(const QWidget* window, CQNRect& rect)
{
    MoveEdges(window, rect, -1);
}

void UpdateWindowNow(QWidget* window)
{
    // The widgets' paints wait in one update request to their top-level window.
    if (window)
        QCoreApplication::sendPostedEvents(window->window(), QEvent::UpdateRequest);
}

bool CaptureMouseIfFree(QWidget* window)
{
    QPointer<QWidget>& captured = CaptureWindow();
    if (!QWidget::mouseGrabber() && (!captured || captured == window)) {
        if (window)
            window->grabMouse();
        captured = window;
    }
    return !captured.isNull();
}

void ReleaseCapturedMouse()
{
    QPointer<QWidget>& captured = CaptureWindow();
    if (captured && QWidget::mouseGrabber() == captured) {
        captured->releaseMouse();
        captured = nullptr;
    }
}

} // namespace CUtils
