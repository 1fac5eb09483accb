#include "ui/drop_menu_style.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

// The room left and right of an item's text in a menu without a check column.
constexpr int kTextMargin = 6;

// The item as the system's style should see it in a menu without a check column: nothing to check. Pictures keep a
// column of their own where the menu has any.
QStyleOptionMenuItem WithoutCheckColumn(const QStyleOptionMenuItem& item)
{
    QStyleOptionMenuItem plain = item;
    plain.checkType = QStyleOptionMenuItem::NotCheckable;
    plain.checked = false;
    plain.menuHasCheckableItems = false;
    return plain;
}

} // namespace

CDropMenuStyle::CDropMenuStyle(bool checkOrBitmap)
    : QProxyStyle(QApplication::style()->name())
    , checkOrBitmap_(checkOrBitmap)
{
}

QStyleOptionMenuItem CDropMenuStyle::ShownItem(const QStyleOptionMenuItem& item) const
{
    if (!checkOrBitmap_)
        return WithoutCheckColumn(item);
    // A check and a picture take the same column, which every item keeps whether or not it has either.
    QStyleOptionMenuItem shown = item;
    shown.menuHasCheckableItems = true;
    return shown;
}

QSize CDropMenuStyle::sizeFromContents(
    ContentsType type, const QStyleOption* option, const QSize& contentsSize, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item)
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    const QStyleOptionMenuItem shown = ShownItem(*item);
    return QProxyStyle::sizeFromContents(type, &shown, contentsSize, widget);
}

void CDropMenuStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item || !painter || item->menuItemType == QStyleOptionMenuItem::Separator) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    if (checkOrBitmap_ || item->maxIconWidth > 0) {
        const QStyleOptionMenuItem shown = ShownItem(*item);
        QProxyStyle::drawControl(element, &shown, painter, widget);
        return;
    }
    // The system's style keeps a check column in front of every text even in a menu without pictures; here the
    // style draws the item's face (highlight, submenu arrow) alone and the texts go where that column would be.
    QStyleOptionMenuItem face = WithoutCheckColumn(*item);
    face.text.clear();
    QProxyStyle::drawControl(element, &face, painter, widget);
    const bool enabled = item->state & State_Enabled;
    const bool selected = enabled && (item->state & State_Selected);
    const QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::Text;
    const int arrowRoom = item->menuItemType == QStyleOptionMenuItem::SubMenu ? item->rect.height() : 0;
    const QRect text = item->rect.adjusted(kTextMargin, 0, -kTextMargin - arrowRoom, 0);
    const int flags = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
    painter->save();
    painter->setFont(item->font);
    proxy()->drawItemText(painter, text, flags | Qt::AlignLeft, item->palette, enabled,
        item->text.section(QLatin1Char('\t'), 0, 0), role);
    const QString shortcut = item->text.section(QLatin1Char('\t'), 1);
    if (!shortcut.isEmpty())
        proxy()->drawItemText(painter, text, flags | Qt::AlignRight, item->palette, enabled, shortcut, role);
    painter->restore();
}

void ApplyDropMenuStyle(QMenu* menu, bool checkOrBitmap)
{
    static QPointer<CDropMenuStyle> styles[2];
    QPointer<CDropMenuStyle>& style = styles[checkOrBitmap ? 1 : 0];
    if (!style) {
        style = new CDropMenuStyle(checkOrBitmap);
        style->setParent(qApp);
    }
    for (QMenu* each : MenuAndSubmenus(menu))
        if (each->style() != style)
            each->setStyle(style);
}

std::vector<QMenu*> MenuAndSubmenus(QMenu* menu)
{
    std::vector<QMenu*> menus{menu};
    for (size_t i = 0; i < menus.size(); ++i)
        for (QAction* action : menus[i]->actions())
            if (QMenu* sub = action->menu(); sub && std::find(menus.begin(), menus.end(), sub) == menus.end())
                menus.push_back(sub);
    return menus;
}
