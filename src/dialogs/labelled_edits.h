#pragma once

// The rows of a dialog's numbers: a caption, a line edit that shows the model's field, and an optional units
// caption after it, in a grid of three columns.
#include <QString>

class CNumberFieldBase;
class QGridLayout;
class QLineEdit;
class QWidget;

// A new line edit inside `dialog` that shows `field`.
QLineEdit* NewBoundEdit(CNumberFieldBase& field, QWidget* dialog);
// Row `row` of `grid`: `caption`, `edit` and, when given, `units`; returns the edit.
QLineEdit* AddLabelledRow(
    QGridLayout* grid, int row, const QString& caption, QLineEdit* edit, const QString& units = QString());

// The bound edit with control id `controlId` (for its tool tip) of a dialog or palette.
template <typename Dialog> QLineEdit* MakeBoundEdit(CNumberFieldBase& field, Dialog* dialog, int controlId)
{
    QLineEdit* edit = NewBoundEdit(field, dialog);
    dialog->SetControlId(edit, controlId);
    return edit;
}

// The labelled row of a bound edit.
template <typename Dialog>
QLineEdit* AddLabelledEdit(QGridLayout* grid, int row, const QString& caption, CNumberFieldBase& field, Dialog* dialog,
    int controlId, const QString& units = QString())
{
    return AddLabelledRow(grid, row, caption, MakeBoundEdit(field, dialog, controlId), units);
}
