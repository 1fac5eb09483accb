#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QScreen>
#include <QWidget>

// What the screen shows of a widget: its window's flushed pixels where the widget lies. Reading them runs no event
// loop, so a test sees what was painted up to now and nothing that is only pending.
inline QImage WidgetOnScreen(const QWidget& widget)
{
    QWidget* window = widget.window();
    const QPoint at = widget.mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}
