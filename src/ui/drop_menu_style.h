#pragma once

#include <QProxyStyle>

#include <vector>

class QMenu;
class QStyleOptionMenuItem;

// How a button's drop menu shows check marks and item pictures: either with no column for them at all (the item
// texts start at the menu's left margin, and checks and pictures are not shown), or with checks and pictures
// sharing one column in front of the texts. Everything else is the system's style.
class CDropMenuStyle : public QProxyStyle {
public:
    explicit CDropMenuStyle(bool checkOrBitmap);

    bool CheckOrBitmap() const { return checkOrBitmap_; }

    QSize sizeFromContents(
        ContentsType type, const QStyleOption* option, const QSize& contentsSize, const QWidget* widget) const override;
    void drawControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;

private:
    // The item as the system's style is given it, for its size and its painting alike.
    QStyleOptionMenuItem ShownItem(const QStyleOptionMenuItem& item) const;

    bool checkOrBitmap_;
};

// Gives `menu` and every submenu hanging from it the check column that `checkOrBitmap` asks for (one shared style
// object per kind, owned by the application).
void ApplyDropMenuStyle(QMenu* menu, bool checkOrBitmap);

// `menu` and every submenu hanging from it, each once, `menu` first.
std::vector<QMenu*> MenuAndSubmenus(QMenu* menu);
