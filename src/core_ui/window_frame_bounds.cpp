/*
 * Measures widgets as RECTs, preferring for the visible frame what a pluggable service reports
 * over Qt's own geometry. The service is found lazily through a lookup kept, with its result,
 * under one mutex. That lock does not cover the later queries on the service.
 */
#include "core_ui/window_frame_bounds.h"

#include <QWidget>

#include <mutex>

namespace {

struct LookupState {
    std::mutex mutex;
    WindowFrameBoundsLookup lookup;
    IWindowFrameBounds* found = nullptr;
};

LookupState& FrameBoundsLookup()
{
    static LookupState state;
    return state;
}

RECT ToRect(const QRect& r)
{
    // Right and bottom lie one past the last pixel, unlike QRect::right(): x 10 and width 5 give
    // right 15, not 14.
    return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

} // namespace

void SetWindowFrameBoundsLookup(WindowFrameBoundsLookup lookup)
{
    LookupState& state = FrameBoundsLookup();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.lookup = std::move(lookup);
    state.found = nullptr;
}

IWindowFrameBounds* WindowFrameBounds()
{
    LookupState& state = FrameBoundsLookup();
    const std::lock_guard<std::mutex> lock(state.mutex);
    // The lookup runs with the mutex held, so it must not call WindowFrameBounds or
    // SetWindowFrameBoundsLookup itself: std::mutex is not recursive.
    if (!state.found && state.lookup)
        state.found = state.lookup();
    return state.found;
}

bool WindowExists(const QWidget* window)
{
    return window && window->testAttribute(Qt::WA_WState_Created);
}

RECT GetClientRect(const QWidget& window)
{
    return RECT{0, 0, window.width(), window.height()};
}

RECT GetWindowRect(const QWidget& window)
{
    if (window.isWindow())
        return ToRect(window.frameGeometry());
    return ToRect(QRect(window.mapToGlobal(QPoint(0, 0)), window.size()));
}

RECT GetVisibleWindowRect(const QWidget& window)
{
    if (IWindowFrameBounds* bounds = WindowFrameBounds()) {
        bool enabled = false;
        RECT frame;
        if (bounds->QueryNonClientRenderingEnabled(&window, enabled) && enabled
            && bounds->QueryExtendedFrameBounds(&window, frame))
            return frame;
    }
    return GetWindowRect(window);
}
