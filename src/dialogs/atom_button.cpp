#include "dialogs/atom_button.h"

#include <QPainter>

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

CAtomButton::CAtomButton(QWidget* parent, uint32_t controlId, std::function<void()> onPick)
    : CAlphaButton(kRadio, kImageNatural, kAlwaysFrame, kNoText)
    , onPick_(std::move(onPick))
{
    Create(QString(), 0, QRect(), nullptr, parent, controlId);
    SetDropMode(kMenuOnHold);
    // As tall as its symbol needs; however narrow the palette was left, the symbol and its disc keep apart.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CAtomButton::SetElement(const QString& symbol, uint32_t argb)
{
    symbol_ = symbol;
    argb_ = argb;
    update();
}

QSize CAtomButton::sizeHint() const
{
    // Room for a two-letter symbol and, beside it, its disc, which grows with the height.
    const QFontMetrics metrics = fontMetrics();
    const int height = metrics.height() + 6;
    return QSize(8 + metrics.horizontalAdvance(QStringLiteral("Mm")) + height + 4, height);
}

QSize CAtomButton::minimumSizeHint() const
{
    return sizeHint();
}

void CAtomButton::NotifyTarget()
{
    if (onPick_)
        onPick_();
}

void CAtomButton::NotifyParent()
{
    if (onPick_)
        onPick_();
}

void CAtomButton::paintEvent(QPaintEvent* event)
{
    CAlphaButton::paintEvent(event);
    if (symbol_.trimmed().isEmpty())
        return;
    QPainter painter(this);
    const QRect text = TextRect(size());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, symbol_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.setBrush(QColor::fromRgba(argb_));
    painter.drawEllipse(DiscRect(text));
}
