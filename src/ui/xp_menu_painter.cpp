// Painting of the flat owner-drawn menus: items, the popup's border and the seam under the open menu-bar item.
#include "core/colour.h"
#include "core/system_colours.h"
#include "ui/xp_menu_style.h"
#include "ui/xp_menus.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace {

QColor SysColour(int index)
{
    const COLORREF c = GetThemeSysColor(nullptr, index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A system colour with its lightness moved toward white (percent > 0) or scaled (percent < 0), its saturation
// scaled by (100 + saturation) / 100 when that is negative.
QColor Derived(int index, int lightnessPercent, int saturationPercent = 100)
{
    const COLORREF c = AdjustColorLightSat(GetThemeSysColor(nullptr, index), lightnessPercent, saturationPercent);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Rectangle() of the old drawing layer: outline with the pen, inside with the brush, right and bottom edges
// excluded.
void FramedRect(QPainter& p, const QRect& r, const QColor& pen, const QColor& brush)
{
    if (r.width() < 1 || r.height() < 1)
        return;
    // The fill covers the whole rectangle and the outline then overwrites its edge pixels.
    p.fillRect(r, brush);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect reaches one pixel past the given size, so a 10-pixel box is
    // passed as 9 to stay inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// The shadow right of the open menu-bar item: four columns darkened by 7 to 22 percent, the outer ones fading
// toward the top.
void ShadeOpenItem(QImage& buffer, int right, int top, int h)
{
    static constexpr int kFirstRow[4] = {2, 1, 0, 0};
    const int endRow[4] = {h - 2, h - 2, h - 3, h - 4};
    for (int c = 0; c < 4; ++c) {
        // Column 0 is the rightmost; column 3 touches the item's box.
        const int x = right - 1 - c;
        if (x < 0 || x >= buffer.width())
            continue;
        for (int j = kFirstRow[c]; j < endRow[c]; ++j) {
            // Rows start 4 pixels below the top. The end rows can pass the image's bottom (h = 20
            // gives y up to 21 in column 0), hence the bounds check.
            const int y = top + 4 + j;
            if (y < 0 || y >= buffer.height())
                continue;
            int level = c;
            if (j == 0)
                level = 0;
            else if (j == 1)
                level = c >= 2 ? 1 : 0;
            else if (j == 2)
                level = c >= 2 ? 2 : c;
            // Level 0 keeps 93 percent of each channel and level 3 keeps 78. Going down, column 3
            // takes 93, 88, 83 and then 78, while column 0 stays at 93.
            const int factor = 93 - 5 * level;
            QRgb* line = reinterpret_cast<QRgb*>(buffer.scanLine(y));
            const QRgb v = line[x];
            line[x] = qRgba(qRed(v) * factor / 100, qGreen(v) * factor / 100, qBlue(v) * factor / 100, qAlpha(v));
        }
    }
}

// Where the bar item's box `box` (item coordinates), drawn open, lies on the screen as the open menu-bar item; a
// dialog's bar item counts one pixel further right.
QRect OpenItemOnScreen(const QWidget& bar, const QRect& box)
{
    QRect open(bar.mapToGlobal(box.topLeft()), box.size());
    if (qobject_cast<const QDialog*>(bar.window()))
        open.translate(1, 0);
    return open;
}

void DrawCheckMark(QPainter& p, QPoint at, const QColor& colour)
{
    // The system's check mark, 15 pixels wide: a short stroke down and a long one up.
    p.setPen(QPen(colour, 2));
    p.setRenderHint(QPainter::Antialiasing, false);
    // Called with (5, 3), the stroke runs through (9, 10), (11, 12) and (16, 7), within the check
    // box that spans x 1 to 19.
    const QPoint points[] = {at + QPoint(4, 7), at + QPoint(6, 9), at + QPoint(11, 4)};
    p.drawPolyline(points, 3);
}

} // namespace

// Draws the item into an image of its own size and copies that to the painter in one go. False
// means nothing was drawn and the caller must use the base style; true means the item is done,
// even when its rectangle is empty. Painting a bar item also has a side effect: it publishes or
// withdraws the screen rectangle that PaintMenuBorderXP needs for the seam.
bool DrawMenuItemXP(QPainter& painter, const QStyleOptionMenuItem& item, const QWidget* menu)
{
    if (!IsWindowsXP())
        return false;
    if (item.menuItemType != QStyleOptionMenuItem::Normal && item.menuItemType != QStyleOptionMenuItem::DefaultItem
        && item.menuItemType != QStyleOptionMenuItem::SubMenu && item.menuItemType != QStyleOptionMenuItem::Separator)
        return false;
    if (item.rect.width() < 1 || item.rect.height() < 1)
        return true;
    const bool barItem = qobject_cast<const QMenuBar*>(menu) != nullptr;
    const bool disabled = !(item.state & QStyle::State_Enabled);
    const bool checked = item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked;
    // A menu bar's current item is hot; open when its popup shows. A popup's current item is selected.
    const bool barOpen = barItem && (item.state & QStyle::State_Selected) && (item.state & QStyle::State_Sunken);
    // In a window that is not active a bar item loses its hot frame and its text turns to the
    // shadow colour, but an open item keeps its open look.
    const bool inactive = barItem && menu && !menu->isActiveWindow();
    const bool hot = barItem && (item.state & QStyle::State_Selected) && !barOpen && !inactive;
    const bool selected = !barItem && (item.state & QStyle::State_Selected);
    const QColor face = SysColour(kColorBtnFace);

    const int w = item.rect.width();
    const int h = item.rect.height();
    QImage buffer(item.rect.size(), QImage::Format_ARGB32);
    buffer.fill(face);
    QPainter p(&buffer);
    p.setFont(item.font);

    const QRect whole(0, 0, w, h);
    // An item 60 pixels wide has its box at x 0 to 55 and the strip at 56 to 59. The strip holds
    // the shadow when the item is open.
    const QRect barRect(0, 0, std::max(0, w - 4), h); // a bar item's box leaves a 4-pixel strip on its right
    if (barOpen) {
        FramedRect(p, barRect, SysColour(kColor3DDkShadow), Derived(kColorBtnFace, 20));
        p.fillRect(QRect(barRect.right() + 1, 0, w - barRect.width(), h), face);
        // ShadeOpenItem writes the image's pixels directly, so the painter lets go of the image
        // first. Beginning again resets the painter, which is why the font is set a second time.
        p.end();
        ShadeOpenItem(buffer, w, 0, h);
        p.begin(&buffer);
        p.setFont(item.font);
        const QRect open = menu ? OpenItemOnScreen(*menu, barRect.translated(item.rect.topLeft())) : barRect;
        // Only a changed rectangle is stored and announced; otherwise every repaint of the bar
        // would make the visible popups repaint too.
        if (menu && open != OpenMenuBarItemXP()) {
            SetOpenMenuBarItemXP(open);
            // The popup may have painted its border before the bar showed its item open.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (qobject_cast<QMenu*>(window) && window->isVisible())
                    window->update();
        }
    } else if (selected || hot) {
        // A disabled item still shows the frame under the cursor, but filled with a light face
        // colour in place of the highlight tint.
        const QColor brush = disabled ? Derived(kColorBtnFace, 73) : Derived(kColorHighlight, 70, -57);
        FramedRect(p, barItem ? barRect : whole, SysColour(kColorHighlight), brush);
        if (barItem)
            p.fillRect(QRect(barRect.right() + 1, 0, w - barRect.width(), h), face);
    } else if (!barItem) {
        // A popup item at rest has a darker 22-pixel column on the left for its mark and a lighter
        // ground beyond it. A bar item at rest gets no fill here and keeps the face colour the
        // buffer started with.
        p.fillRect(QRect(0, 0, std::min(22, w), h), Derived(kColorBtnFace, 20));
        p.fillRect(QRect(22, 0, w - 22, h), Derived(kColorBtnFace, 75));
    }
    // An item that is not open withdraws the rectangle only if it is its own. Without the
    // comparison, repainting a neighbour would erase the entry of the item that is open.
    if (barItem && !barOpen && menu
        && OpenMenuBarItemXP() == OpenItemOnScreen(*menu, barRect.translated(item.rect.topLeft())))
        SetOpenMenuBarItemXP(QRect());

    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        p.setPen(Derived(kColorBtnFace, -18));
        // The line begins at x 30, where the labels begin, and so leaves the mark column free.
        p.drawLine(30, h / 2, w - 2, h / 2);
    }
    // "Open\tCtrl+O" splits into the label "Open" and the shortcut "Ctrl+O"; without a tab the
    // shortcut is empty.
    const QString text = item.text.section(QLatin1Char('\t'), 0, 0);
    const QString shortcut = item.text.section(QLatin1Char('\t'), 1);
    if (item.menuItemType != QStyleOptionMenuItem::Separator && !text.isEmpty()) {
        const QColor disabledText = Derived(kColorBtnFace, -18);
        // Inactive is tested before disabled, so in an inactive window all bar items share one
        // text colour.
        const QColor textColour = inactive ? SysColour(kColorBtnShadow)
            : disabled                     ? disabledText
                                           : SysColour(kColorMenuText);
        const QStyle* style = menu ? menu->style() : QApplication::style();
        // Either flag keeps the "&" itself from being drawn; they differ in whether the letter
        // after it is underlined.
        const int mnemonic
            = style->styleHint(QStyle::SH_UnderlineShortcut, &item, menu) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
        p.setPen(textColour);
        if (barItem) {
            p.drawText(barRect, Qt::AlignCenter | Qt::TextSingleLine | mnemonic, text);
        } else {
            QFont font = item.font;
            // Only the label of a default item is bold, and the shortcut goes back to the plain
            // font. CFlatMenuStyle::sizeFromContents measures with the same bold font, so a change
            // here needs one there.
            font.setBold(item.menuItemType == QStyleOptionMenuItem::DefaultItem);
            p.setFont(font);
            p.drawText(QRect(30, 0, std::max(0, w - 30), h),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | mnemonic, text);
            p.setFont(item.font);
            // The shortcut ends 12 pixels before the right edge, exactly where a submenu's arrow
            // begins.
            if (!shortcut.isEmpty())
                p.drawText(QRect(0, 0, std::max(0, w - 12), h), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                    shortcut);
        }
        if (!barItem) {
            // The tint used for a check box at rest is also the background of a selected item, so
            // a selected item's box takes a different one to stay visible.
            const QColor checkBoxColour = disabled ? Derived(kColorBtnFace, 73)
                : selected                         ? Derived(kColorHighlight, 50, -50)
                                                   : Derived(kColorHighlight, 70, -57);
            // Both corners belong to the box: at a height of 20 it covers x 1 to 19 and y 1 to 18.
            if (checked)
                FramedRect(p, QRect(QPoint(1, 1), QPoint(19, h - 2)), SysColour(kColorHighlight), checkBoxColour);
            // No item shows an image (see SetXPMenuStyle): a checked one shows its mark.
            if (checked) {
                const QColor mark = disabled ? disabledText : SysColour(kColorMenuText);
                if (item.checkType == QStyleOptionMenuItem::Exclusive) {
                    // The integer division gives 12, so at a height of 20 the 7-pixel dot covers x
                    // 8 to 14 and y 7 to 13.
                    const int c = 25 / 2;
                    const int m = h / 2;
                    p.setPen(Qt::NoPen);
                    p.setBrush(mark);
                    p.setRenderHint(QPainter::Antialiasing);
                    p.drawEllipse(QRect(c - 4, m - 3, 7, 7));
                    p.setRenderHint(QPainter::Antialiasing, false);
                    // One pixel in the box's colour is set back into the dot's lower right;
                    // antialiasing is off by then so that it stays a sharp pixel.
                    p.setPen(checkBoxColour);
                    p.drawPoint(c + 1, m + 2);
                } else {
                    DrawCheckMark(p, QPoint(5, 3), mark);
                }
            }
            if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
                QStyleOption arrow;
                arrow.rect = QRect(w - 12, 0, 8, h);
                arrow.palette = item.palette;
                // Both roles get the label's colour, so the arrow matches it whichever of the two
                // the style draws with.
                arrow.palette.setColor(QPalette::ButtonText, textColour);
                arrow.palette.setColor(QPalette::WindowText, textColour);
                arrow.state = item.state;
                style->drawPrimitive(QStyle::PE_IndicatorArrowRight, &arrow, &p, menu);
            }
        }
    }
    p.end();
    painter.drawImage(item.rect.topLeft(), buffer);
    return true;
}

void PaintMenuBorderXP(QPainter& painter, const QRect& rect, QPoint menuScreenPos)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(SysColour(kColor3DDkShadow));
    // This ring and the two below use up three pixels on each side, the width that kPopupBorder
    // reserves in the menu style; the two must change together.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(Derived(kColorBtnFace, 75));
    painter.drawRect(rect.adjusted(1, 1, -2, -2));
    painter.drawRect(rect.adjusted(2, 2, -3, -3));
    const QRect open = OpenMenuBarItemXP();
    // An item with top 100 and height 20 has its last row at 119, so only a popup whose top is at
    // 119 gets the seam. The one-pixel lift in CFlatMenuStyle::eventFilter is what brings a popup
    // from 120 to there.
    if (!open.isEmpty() && open.top() + open.height() == menuScreenPos.y() + 1) {
        // Both ends count from the popup's left edge. With item and popup at x 50 and an item box
        // 56 wide, from is -3 and to is 51, so the line's last pixel is 50.
        const int from = open.left() - menuScreenPos.x() - 3;
        const int to = open.left() + open.width() - menuScreenPos.x() - 5; // not included
        if (to > from) {
            painter.setPen(Derived(kColorBtnFace, 20));
            painter.drawLine(rect.left() + from, rect.top(), rect.left() + to - 1, rect.top());
        }
    }
    painter.restore();
}
