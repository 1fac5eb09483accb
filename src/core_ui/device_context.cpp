/*
 * Lends painters for measuring text and takes them back. GetDC builds a one-pixel image with the
 * screen's resolution, opens a painter on it and records the pair in a table keyed by the
 * painter's address. ReleaseDC looks the address up there, which is how it tells lent painters
 * from others. A mutex guards the table.
 */
#include "core_ui/device_context.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace {

// The surface is declared first so that it is destroyed last; a painter must not outlive the image
// it paints on.
struct LentDC {
    QImage surface;
    QPainter painter;
};

struct LentDCs {
    std::mutex mutex;
    std::map<QPainter*, std::unique_ptr<LentDC>> lent;
};

LentDCs& Lent()
{
    static LentDCs lent;
    return lent;
}

int DotsPerMeter(qreal dpi)
{
    // An inch is 0.0254 m, so 96 dpi gives 3779.5 and is rounded to 3780.
    return int(std::lround(dpi / 0.0254));
}

} // namespace

QPainter* GetDC(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    const qreal dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const qreal dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;

    auto dc = std::make_unique<LentDC>();
    dc->surface = QImage(1, 1, QImage::Format_ARGB32);
    dc->surface.fill(Qt::transparent);
    dc->surface.setDotsPerMeterX(DotsPerMeter(dpiX));
    dc->surface.setDotsPerMeterY(DotsPerMeter(dpiY));
    if (!dc->painter.begin(&dc->surface))
        return nullptr;
    if (window)
        dc->painter.setFont(window->font());

    // Taken before dc is moved into the table. The address stays valid because the map holds a
    // pointer to the pair, not the pair itself.
    QPainter* painter = &dc->painter;
    LentDCs& lent = Lent();
    const std::lock_guard<std::mutex> lock(lent.mutex);
    lent.lent.emplace(painter, std::move(dc));
    return painter;
}

int ReleaseDC(const QWidget*, QPainter* dc)
{
    // Declared outside the locked block so that the painter is ended and destroyed after the mutex
    // is released.
    std::unique_ptr<LentDC> released;
    {
        LentDCs& lent = Lent();
        const std::lock_guard<std::mutex> lock(lent.mutex);
        auto found = lent.lent.find(dc);
        if (found == lent.lent.end())
            return 0;
        released = std::move(found->second);
        lent.lent.erase(found);
    }
    released->painter.end();
    return 1;
}
