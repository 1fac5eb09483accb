/*
 * Describes the monitors of the desktop and finds the one a rectangle belongs to. Callers reach
 * the desktop through DesktopScreens, which prefers an installed replacement and otherwise uses a
 * Qt-backed object. Rectangles are kept as RECTs whose right and bottom edges are exclusive, and
 * are converted at the border with QRect. MonitorFromRect works only on the list it is given, so
 * its indexes hold for that list alone.
 */
#include "core_ui/desktop_screens.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

RECT ScreenRect(const QRect& r)
{
    // Right and bottom are computed from the size because QRect::right() is one less than x +
    // width. A screen at 0 that is 1920 wide gives right = 1920.
    return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

class QtDesktopScreens final : public IDesktopScreens {
public:
    std::vector<Monitor> Monitors() const override
    {
        std::vector<Monitor> monitors;
        for (const QScreen* screen : QGuiApplication::screens())
            monitors.push_back({ScreenRect(screen->geometry()), ScreenRect(screen->availableGeometry())});
        return monitors;
    }

    int CaptionHeight() const override
    {
        // QApplication::style() needs a QApplication; under a plain QGuiApplication or with no
        // application the cast gives null and the height is 0.
        const QStyle* style
            = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
        return style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
    }

    bool Activate(QWidget* window) override
    {
        if (!window)
            return false;
        window->raise();
        window->activateWindow();
        return true;
    }
};

std::unique_ptr<IDesktopScreens>& Installed()
{
    static std::unique_ptr<IDesktopScreens> installed;
    return installed;
}

int64_t OverlapArea(const RECT& a, const RECT& b)
{
    // Widened to 64 bits before subtracting, so neither the difference of far-apart edges nor the
    // product overflows 32 bits.
    const int64_t w = int64_t(std::min(a.right, b.right)) - std::max(a.left, b.left);
    const int64_t h = int64_t(std::min(a.bottom, b.bottom)) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// Distance along one axis between the spans [a0, a1) and [b0, b1); 0 when they meet.
int64_t Gap(int32_t a0, int32_t a1, int32_t b0, int32_t b1)
{
    // Spans [0, 100) and [150, 200) are 50 apart; spans that overlap or just touch fall through to
    // 0.
    if (a1 < b0)
        return int64_t(b0) - a1;
    if (b1 < a0)
        return int64_t(a0) - b1;
    return 0;
}

} // namespace

IDesktopScreens& DesktopScreens()
{
    static QtDesktopScreens qtScreens;
    IDesktopScreens* installed = Installed().get();
    // A reference to an installed desktop dies with that object, so it must not be kept across
    // SetDesktopScreens unless the returned owner is kept too.
    return installed ? *installed : qtScreens;
}

std::unique_ptr<IDesktopScreens> SetDesktopScreens(std::unique_ptr<IDesktopScreens> desktop)
{
    std::unique_ptr<IDesktopScreens> previous = std::move(Installed());
    Installed() = std::move(desktop);
    return previous;
}

int MonitorFromRect(const std::vector<IDesktopScreens::Monitor>& monitors, const RECT& rect, bool nearest)
{
    // A rectangle without area (a caption strip of height 0) still lies on the monitor that holds its corner.
    RECT probe = rect;
    probe.right = std::max(probe.right, probe.left + 1);
    probe.bottom = std::max(probe.bottom, probe.top + 1);

    int best = -1;
    int64_t bestArea = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const int64_t area = OverlapArea(probe, monitors[i].bounds);
        // Strictly greater, so equal overlaps go to the earlier monitor and a merely touching one
        // is not chosen. With monitors at 0 to 1920 and 1920 to 3840, a rectangle from 1900 to
        // 2100 overlaps 20 and 180 columns and gets index 1.
        if (area > bestArea) {
            bestArea = area;
            best = int(i);
        }
    }
    if (best >= 0 || !nearest)
        return best;

    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < monitors.size(); ++i) {
        const RECT& m = monitors[i].bounds;
        const int64_t dx = Gap(probe.left, probe.right, m.left, m.right);
        const int64_t dy = Gap(probe.top, probe.bottom, m.top, m.bottom);
        // The squared distance orders monitors just as the real one would, without a root: gaps of
        // 30 and 40 give 2500. Ties again keep the earlier monitor, and an empty list leaves -1.
        const int64_t distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    return best;
}

std::vector<QRect> MonitorRects()
{
    // QRect's two-point constructor takes an inclusive bottom right corner, hence the - 1 on both
    // edges: 0 to 1920 becomes 0 to 1919, whose width is again 1920.
    std::vector<QRect> rects;
    for (const IDesktopScreens::Monitor& monitor : DesktopScreens().Monitors())
        rects.emplace_back(QPoint(monitor.bounds.left, monitor.bounds.top),
            QPoint(monitor.bounds.right - 1, monitor.bounds.bottom - 1));
    return rects;
}
