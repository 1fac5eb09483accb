#include "dialogs/atom_button.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {

// Where the symbol goes inside a button of size `size`: 8 pixels in from the left, 4 from the right.
QRect TextRect(QSize size)
{
    return QRect(QPoint(8, 0), QPoint(size.width() - 1 - 4, size.height() - 1));
}

// The disc's box for that text rectangle: its size follows the rectangle's height, at its right edge.
QRect DiscRect(const QRect& textRect)
{
    const int d = textRect.height() - 4;
    return QRect(textRect.right() - d, textRect.top() + 4, d - 4, d - 4);
}

} // namespace

CAtomButton::CAtomButton(QWidget* parent)
    : QToolButton(parent)
{
    setCheckable(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setPopupMode(QToolButton::DelayedPopup);
}

void CAtomButton::SetElement(const QString& symbol, uint32_t argb)
{
    symbol_ = symbol;
    argb_ = argb;
    // The text stays the button's own for whoever reads it; the painting below shows it in its place.
    setText(symbol);
    update();
}

void CAtomButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    if (symbol_.trimmed().isEmpty())
        return;
    const QRect text = TextRect(size());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, symbol_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.setBrush(QColor::fromRgba(argb_));
    painter.drawEllipse(DiscRect(text));
}
