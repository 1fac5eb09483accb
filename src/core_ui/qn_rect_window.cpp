// The window rectangles of CQNRect: the rest of the class is pure geometry in core, these read widgets.
#include "core/qn_rect.h"

#include "core_ui/window_frame_bounds.h"

#include <QWidget>

void CQNRect::ReadWindowRect(const QWidget* window, RECT (*read)(const QWidget&))
{
    if (!WindowExists(window))
        return;
    formTag = kWinFormWritten;
    WinForm() = read(*window);
    SyncForms();
}

void CQNRect::SetFromClientRect(const QWidget* window)
{
    ReadWindowRect(window, GetClientRect);
}

void CQNRect::SetFromWindowRect(const QWidget* window)
{
    ReadWindowRect(window, GetWindowRect);
}

void CQNRect::SetFromVisibleWindowRect(const QWidget* window)
{
    ReadWindowRect(window, GetVisibleWindowRect);
}

void CQNRect::ScreenToClient(const QWidget* window)
{
    if (!WindowExists(window))
        return;
    formTag = kWinFormWritten;
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    // Differences of edges wrap like the 32-bit arithmetic of the window system rather than overflow.
    const auto sub = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    };
    left = sub(left, origin.x());
    right = sub(right, origin.x());
    top = sub(top, origin.y());
    bottom = sub(bottom, origin.y());
    SyncForms();
}
