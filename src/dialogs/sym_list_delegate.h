#pragma once

// How the space-group browser's lists draw their rows: the row filled with the list's background (the
// highlight when selected), its text in the matching text colour, 4 pixels in from the left, sized by the row
// (its height over 1.2, in points, less 2), the rows 1.2 times the usual height. The systems and lattice lists
// draw plain text in "Arial"; the group list draws symbols (CGroupItemDelegate).
#include <QStyledItemDelegate>

class CSymListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The text of a row: its user data when set, else its display text.
    static QString RowText(const QModelIndex& index);
    // The text's size in points for a row `rowHeight` pixels high on a device of `dpi`.
    static double TextSizeForRow(int rowHeight, int dpi);

protected:
    // Draws `text` into `rect` in `colour` (the painter's pen is that colour too).
    virtual void DrawItemText(QPainter& painter, const QModelIndex& index, const QString& text, double sizePt,
        const QRect& rect, bool selected, const QColor& colour) const;
};

// The group list: each symbol in crystallographic typography, a non-standard setting in pure red unless selected.
class CGroupItemDelegate : public CSymListDelegate {
public:
    using CSymListDelegate::CSymListDelegate;

protected:
    void DrawItemText(QPainter& painter, const QModelIndex& index, const QString& text, double sizePt,
        const QRect& rect, bool selected, const QColor& colour) const override;
};
