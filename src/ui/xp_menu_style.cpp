/*
 * Connects the flat menus to Qt's style calls: where IsWindowsXP holds, menu items and popup
 * frames are measured and painted by the flat-menu functions, and the remaining calls go on to the
 * base style. Measuring and painting have to agree, because the widths computed here leave room
 * for the columns the painter draws at fixed positions. The event filter, set when a menu is
 * polished, lifts the popup so that the painter's test for the seam can succeed.
 */
#include "ui/xp_menu_style.h"

#include "core/colour.h"
#include "core/system_colours.h"
#include "ui/xp_menus.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>

namespace {

constexpr int kPopupBorder = 3; // the dark line and the two light ones inside it

QColor PopupBackground()
{
    const COLORREF c = AdjustColorLightSat(GetThemeSysColor(nullptr, kColorBtnFace), 75, 100);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QColor BarBackground()
{
    const COLORREF c = GetThemeSysColor(nullptr, kColorBtnFace);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The item's text before the tab without its first "&", as it is measured.
QString MeasuredText(const QString& text)
{
    // "&Open\tCtrl+O" is measured as "Open". In "A && B" one "&" remains, just as it is drawn.
    QString shown = text.section(QLatin1Char('\t'), 0, 0);
    const qsizetype amp = shown.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        shown.remove(amp, 1);
    return shown;
}

} // namespace

// The base style is given by name, not as an object: a proxy takes ownership of a style object
// handed to it, and the application's style must keep its owner.
CFlatMenuStyle::CFlatMenuStyle()
    : QProxyStyle(QApplication::style()->name())
{
}

void CFlatMenuStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QMenu*>(widget))
        widget->installEventFilter(this);
}

void CFlatMenuStyle::unpolish(QWidget* widget)
{
    if (qobject_cast<QMenu*>(widget))
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool CFlatMenuStyle::eventFilter(QObject* watched, QEvent* event)
{
    // The popup has its place by now and is not on the screen yet: it appears one pixel higher, never moving.
    if (event->type() == QEvent::Show && IsWindowsXP())
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && menu->isWindow())
            menu->move(menu->pos() - QPoint(0, 1));
    return QProxyStyle::eventFilter(watched, event);
}

int CFlatMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (IsWindowsXP()) {
        switch (metric) {
        case PM_MenuPanelWidth:
            return kPopupBorder;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
            // Without margins the items reach the frame, so the mark column and the selection
            // leave no gap beside it.
            return 0;
        default:
            break;
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize CFlatMenuStyle::sizeFromContents(
    ContentsType type, const QStyleOption* option, const QSize& contentsSize, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!IsWindowsXP() || !item || (type != CT_MenuItem && type != CT_MenuBarItem))
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    if (type == CT_MenuBarItem) {
        const int textWidth = QFontMetrics(item->font).horizontalAdvance(MeasuredText(item->text));
        const QSize base = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
        // A packed height of 0 makes MeasureMenuItemXP add only 4 pixels, the strip beside the
        // item's box: a text of 31 gives 35. The height it returns is 0 then, so the base style's
        // is used.
        return QSize(MeasureMenuItemXP(PackMenuItemXP(0, 0, textWidth)).width(), base.height());
    }
    const int textHeight = QFontMetrics(item->font).height();
    // The bare height is a valid packed value with no text or shortcut: a text height of 13 gives
    // 13 / 2 + 2 = 8, and a size of 42 by 8.
    if (item->menuItemType == QStyleOptionMenuItem::Separator)
        return MeasureMenuItemXP(static_cast<uint32_t>(MenuSeparatorHeightXP(textHeight)));
    QFont font = item->font;
    font.setBold(item->menuItemType == QStyleOptionMenuItem::DefaultItem);
    const int textWidth = QFontMetrics(font).horizontalAdvance(MeasuredText(item->text));
    // The 42 extra pixels are the 30 left of the label and the 12 right of the shortcut. A text of
    // 80 with a shortcut of 50 measures 172, and 122 is returned.
    const QSize size
        = MeasureMenuItemXP(PackMenuItemXP(MenuItemHeightXP(textHeight), item->reservedShortcutWidth, textWidth));
    // The popup adds the widest shortcut to the widest item itself.
    return QSize(size.width() - item->reservedShortcutWidth, size.height());
}

void CFlatMenuStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (IsWindowsXP() && painter) {
        // When DrawMenuItemXP declines an item type, control falls through to the base style at
        // the end.
        if (element == CE_MenuItem || element == CE_MenuBarItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
                if (DrawMenuItemXP(*painter, *item, widget))
                    return;
        } else if (element == CE_MenuEmptyArea) {
            painter->fillRect(option->rect, PopupBackground());
            return;
        } else if (element == CE_MenuBarEmptyArea) {
            painter->fillRect(option->rect, BarBackground());
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void CFlatMenuStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (IsWindowsXP() && painter) {
        if (element == PE_PanelMenu) {
            painter->fillRect(option->rect, PopupBackground());
            return;
        }
        if (element == PE_FrameMenu) {
            // The popup's corner is passed in screen coordinates because the open bar item's
            // rectangle is stored in them.
            PaintMenuBorderXP(*painter, option->rect, widget ? widget->mapToGlobal(QPoint(0, 0)) : QPoint());
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QStyle* FlatMenuStyle()
{
    // The application owns the style and deletes it; the QPointer then turns null, so a later call
    // makes a new one and never returns a dangling pointer.
    static QPointer<CFlatMenuStyle> style;
    if (!style) {
        style = new CFlatMenuStyle();
        style->setParent(qApp);
    }
    return style;
}
