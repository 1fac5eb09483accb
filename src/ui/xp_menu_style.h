#pragma once

#include <QPoint>
#include <QProxyStyle>
#include <QRect>

class QPainter;

// The style that measures and paints the flat owner-drawn menus: popup items, menu-bar items, the popup's border
// and background. Everything else is the system's style; off the system the flat menus belong to, all of it is.
class CFlatMenuStyle : public QProxyStyle {
public:
    CFlatMenuStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    QSize sizeFromContents(
        ContentsType type, const QStyleOption* option, const QSize& contentsSize, const QWidget* widget) const override;
    void drawControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
    void drawPrimitive(
        PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
};

// The one style object every flat menu shares (owned by the application).
QStyle* FlatMenuStyle();

// The popup's frame: a dark one-pixel border, two lighter rectangles inside it, and the seam on the top row when
// the popup, whose top-left corner is at `menuScreenPos`, hangs directly under the open menu-bar item.
void PaintMenuBorderXP(QPainter& painter, const QRect& rect, QPoint menuScreenPos);
