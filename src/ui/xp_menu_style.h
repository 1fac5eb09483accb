#pragma once

#include <QPoint>
#include <QProxyStyle>
#include <QRect>

class QPainter;

// The style that measures and paints the flat owner-drawn menus: popup items, menu-bar items, the popup's border
// and background; it also shows each popup one pixel higher than the toolkit places it, so that a popup hanging
// from a menu-bar item overlaps the item's bottom row, where the seam joins the two. Everything else is the
// system's style; off the system the flat menus belong to, all of it is.
class CFlatMenuStyle : public QProxyStyle {
public:
    CFlatMenuStyle();

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    bool eventFilter(QObject* watched, QEvent* event) override;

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
// the popup, whose top-left corner is at `menuScreenPos`, hangs from the open menu-bar item, its top row on the
// item's bottom row.
void PaintMenuBorderXP(QPainter& painter, const QRect& rect, QPoint menuScreenPos);
