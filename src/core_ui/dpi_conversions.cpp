/*
 * Converts lengths between points, logical pixels and device pixels. The point conversions first
 * find a resolution, from a window's screen, a paint device or a graphics, and then share ToPixels
 * and ToPoints. The device pixel functions instead scale by a ratio the caller passes. Where no
 * screen or graphics is available, the point conversions assume 96 dpi.
 */
#include "core_ui/dpi_conversions.h"

#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cmath>

#include "platform/messages/window.h"
#include "platform_ui/gdiplus/graphics.h"

namespace {

constexpr float kFallbackDpi = 96.0f;

void WindowDpi(const QWidget* window, float* dpiX, float* dpiY)
{
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        *dpiX = *dpiY = kFallbackDpi;
        return;
    }
    *dpiX = float(screen->logicalDotsPerInchX());
    *dpiY = float(screen->logicalDotsPerInchY());
}

CQNPoint& ToPixels(CQNPoint& out, const CQNPoint& points, float dpiX, float dpiY)
{
    // At 96 dpi, 12 points give 12 * 96 / 72 = 16 pixels. The new point is complete before it is
    // assigned, so out and points may be the same object.
    out = CQNPoint(points.GetFloatX() * dpiX / 72, points.GetFloatY() * dpiY / 72);
    return out;
}

CQNPoint& ToPoints(CQNPoint& out, const CQNPoint& pixels, float dpiX, float dpiY)
{
    // The inverse of ToPixels: 16 pixels at 96 dpi give 12 points. The resolution must not be
    // zero.
    out = CQNPoint(pixels.GetFloatX() * 72 / dpiX, pixels.GetFloatY() * 72 / dpiY);
    return out;
}

} // namespace

int DeviceScreenResolution()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the result is 0, not the 96 used elsewhere here, so callers must check
    // before dividing by it.
    if (!screen)
        return 0;
    return qRound(screen->logicalDotsPerInchX() * screen->devicePixelRatio());
}

QRect ToDevicePixels(const QRect& logical, qreal devicePixelRatio)
{
    if (devicePixelRatio == 1)
        return logical;
    // Edges, not sizes, are scaled, so that rectangles side by side stay side by side.
    const auto scaled = [devicePixelRatio](int v) { return int(std::lround(v * devicePixelRatio)); };
    // At ratio 1.5, a rectangle at x = 1 of width 1 runs from 2 to 3, and its neighbour at x = 2
    // runs from 3 to 5. Their widths differ, 1 and 2, but they still meet at 3.
    const int left = scaled(logical.x()), top = scaled(logical.y());
    return QRect(left, top, scaled(logical.x() + logical.width()) - left, scaled(logical.y() + logical.height()) - top);
}

QPoint ToDevicePixels(const QPointF& logical, qreal devicePixelRatio)
{
    return (logical * devicePixelRatio).toPoint();
}

QPoint ToLogicalPixels(const QPointF& device, qreal devicePixelRatio)
{
    return (device / devicePixelRatio).toPoint();
}

QSize DeviceSize(const QWidget& widget)
{
    // Goes through the rectangle conversion so that a picture made at this size matches its
    // rounding: 101 logical pixels at 1.5 give 152.
    return ToDevicePixels(widget.rect(), widget.devicePixelRatioF()).size();
}

void DrawDevicePicture(QPainter& painter, const QImage& picture, qreal devicePixelRatio)
{
    // The target is in logical units: a picture 300 pixels wide at ratio 1.5 covers 200 of them,
    // which the painter's own scaling turns back into 300. The target stays in floating point so
    // that odd sizes are not stretched to a whole unit.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(picture.size()) / devicePixelRatio), picture);
}

void GetScreenDpi(const QPaintDevice* device, float* dpiX, float* dpiY)
{
    if (device) {
        *dpiX = float(device->logicalDpiX());
        *dpiY = float(device->logicalDpiY());
    } else {
        WindowDpi(nullptr, dpiX, dpiY);
    }
}

CQNPoint& PointsToPixels(CQNPoint& out, const QWidget* window, const CQNPoint& points)
{
    float dx = 0, dy = 0;
    WindowDpi(window, &dx, &dy);
    return ToPixels(out, points, dx, dy);
}

float PointsToPixelsX(float points)
{
    // If the main window is missing or is not a QWidget, the cast gives null and WindowDpi takes
    // the primary screen. Only x is used, so y is passed as 0.
    CQNPoint pixels;
    return PointsToPixels(pixels, dynamic_cast<const QWidget*>(GetThreadMainWindow()), CQNPoint(points, 0.0f))
        .GetFloatX();
}

CQNPoint& PixelsToPoints(CQNPoint& out, const QWidget* window, const CQNPoint& pixels)
{
    float dx = 0, dy = 0;
    WindowDpi(window, &dx, &dy);
    return ToPoints(out, pixels, dx, dy);
}

CQNPoint& PointsToPixelsForGraphics(CQNPoint& out, Gdiplus::Graphics* graphics, const CQNPoint& points)
{
    // Horizontal and vertical resolution are read separately, as a graphics may have different
    // ones.
    const float dx = graphics ? graphics->GetDpiX() : kFallbackDpi, dy = graphics ? graphics->GetDpiY() : kFallbackDpi;
    return ToPixels(out, points, dx, dy);
}

CQNPoint& PixelsToPointsForGraphics(CQNPoint& out, Gdiplus::Graphics* graphics, const CQNPoint& pixels)
{
    const float dx = graphics ? graphics->GetDpiX() : kFallbackDpi, dy = graphics ? graphics->GetDpiY() : kFallbackDpi;
    return ToPoints(out, pixels, dx, dy);
}
