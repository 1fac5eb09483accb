#pragma once

#include "platform/system/win_types.h"

#include <functional>

class QWidget;

// The window manager's view of a window's visible frame, where the system has one: whether it renders the
// non-client area itself, and the frame bounds it draws (without invisible resize borders), in screen
// coordinates. Each query returns false when it fails.
class IWindowFrameBounds {
public:
    virtual ~IWindowFrameBounds() = default;
    virtual bool QueryNonClientRenderingEnabled(const QWidget* window, bool& enabled) = 0;
    virtual bool QueryExtendedFrameBounds(const QWidget* window, RECT& bounds) = 0;
};

// Finds the window manager's frame-bounds service, or null when the system has none. It is asked on first use;
// a service once found is kept for the rest of the run, a failed lookup is tried again on the next use. The
// default lookup finds none: the window manager of this platform draws no invisible borders, so the window
// rectangle is the visible frame.
using WindowFrameBoundsLookup = std::function<IWindowFrameBounds*()>;

// Replaces the lookup (tests install their own) and forgets any service found before. Null restores the default.
void SetWindowFrameBoundsLookup(WindowFrameBoundsLookup lookup);
// The service, looking it up when none was found yet.
IWindowFrameBounds* WindowFrameBounds();

// The window stand-ins of the rectangle code: a window "exists" once it has been created. The client rectangle
// is (0, 0, width, height); the window rectangle is the frame (top-level windows) or the widget (children) in
// screen coordinates.
bool WindowExists(const QWidget* window);
RECT GetClientRect(const QWidget& window);
RECT GetWindowRect(const QWidget& window);
// The frame the window manager draws when its service reports non-client rendering enabled and answers both
// queries; the window rectangle otherwise.
RECT GetVisibleWindowRect(const QWidget& window);
