/*
 * Paints list rows in two stages: the base delegate fills the background, picks the colours and
 * derives the text size from the row height, then a virtual call draws the text. The group list
 * overrides only that second stage, to lay out its symbols. sizeHint multiplies the usual height
 * by the same factor that TextSizeForRow divides out, so the two belong together.
 */
#include "dialogs/sym_list_delegate.h"

#include "dialogs/symbol_layout.h"
#include "render/formatted_text.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRowHeightFactor = 1.2;
constexpr int kTextIndent = 4;

} // namespace

QString CSymListDelegate::RowText(const QModelIndex& index)
{
    const QVariant data = index.data(Qt::UserRole);
    return data.isValid() && !data.toString().isEmpty() ? data.toString() : index.data(Qt::DisplayRole).toString();
}

double CSymListDelegate::TextSizeForRow(int rowHeight, int dpi)
{
    // A 24-pixel row at 96 dpi gives 24 / 1.2 = 20 pixels, which is 15 points, less 2 = 13. A row
    // of 3 pixels there comes out negative, and paint then draws no text.
    return rowHeight / kRowHeightFactor * 72.0 / std::max(dpi, 1) - 2.0;
}

void CSymListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QRect rect = option.rect;
    painter->save();
    painter->fillRect(rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    const QColor colour = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->setPen(colour);
    const int dpi = painter->device() ? painter->device()->logicalDpiY() : 96;
    const double sizePt = TextSizeForRow(rect.height(), dpi);
    if (sizePt > 0)
        DrawItemText(*painter, index, RowText(index), sizePt, rect.adjusted(kTextIndent, 0, 0, 0), selected, colour);
    painter->restore();
}

QSize CSymListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(int(std::lround(size.height() * kRowHeightFactor)));
    return size;
}

void CSymListDelegate::DrawItemText(QPainter& painter, const QModelIndex&, const QString& text, double sizePt,
    const QRect& rect, bool, const QColor&) const
{
    DrawFormattedTextOnDC(&painter, text, rect.left(), rect.top(), float(sizePt));
}

void CGroupItemDelegate::DrawItemText(QPainter& painter, const QModelIndex& index, const QString& text, double sizePt,
    const QRect& rect, bool selected, const QColor& colour) const
{
    QColor drawn = colour;
    const QVariant foreground = index.data(Qt::ForegroundRole);
    // The row's own colour applies only while it is unselected; a selected row keeps the text
    // colour that goes with the highlight.
    if (!selected && foreground.isValid())
        drawn = foreground.value<QBrush>().color();
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    const SymbolLayoutRec layout = LayoutSpaceGroupSymbol(text, std::max(6.0, sizePt), dpi);
    // The baseline lies a quarter of the row height above the bottom edge, which leaves room for
    // subscripts.
    const QPointF pen(rect.left(), rect.bottom() - rect.height() * 0.25);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    DrawSymbolLayout(painter, layout, pen, drawn, dpi);
}
