#pragma once

#include "platform/system/win_types.h"

#include <QRect>

#include <memory>
#include <vector>

class QWidget;

// What the window helpers need of the desktop: the monitors with their work areas, the height of a window
// caption, and a way to ask the window system to activate a window. The program uses Qt's screens; tests
// install a desktop of their own so that monitor layouts and activation can be checked without a display.
class IDesktopScreens {
public:
    struct Monitor {
        RECT bounds; // the whole monitor, in screen coordinates
        RECT workArea; // what is left after panels and docks
    };

    virtual ~IDesktopScreens() = default;
    virtual std::vector<Monitor> Monitors() const = 0;
    virtual int CaptionHeight() const = 0;
    // Raises the window and asks for the keyboard focus; false when the window system refuses.
    virtual bool Activate(QWidget* window) = 0;
};

// The desktop in use: Qt's screens unless a test installed another.
IDesktopScreens& DesktopScreens();
// Installs a desktop (null restores Qt's); returns the one it replaces, null when that was Qt's.
std::unique_ptr<IDesktopScreens> SetDesktopScreens(std::unique_ptr<IDesktopScreens> desktop);

// The whole rectangles of the desktop's monitors, in its order.
std::vector<QRect> MonitorRects();

// The monitor a rectangle lies on: the one it overlaps most, or none. `nearest` then falls back to the monitor
// closest to it. Returns its index in `monitors`, -1 for none.
int MonitorFromRect(const std::vector<IDesktopScreens::Monitor>& monitors, const RECT& rect, bool nearest);
