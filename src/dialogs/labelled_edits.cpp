/*
 * Creates line edits tied to number fields and sets them into grid rows with their captions.
 */
#include "dialogs/labelled_edits.h"

#include "ui/number_field_binder.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

QLineEdit* NewBoundEdit(CNumberFieldBase& field, QWidget* dialog)
{
    auto* edit = new QLineEdit(dialog);
    CNumberFieldBinder::Bind(field, edit, dialog);
    return edit;
}

QLineEdit* AddLabelledRow(QGridLayout* grid, int row, const QString& caption, QLineEdit* edit, const QString& units)
{
    // The captions become children of the edit's parent, so the edit should already have its
    // dialog as parent.
    QWidget* parent = edit->parentWidget();
    grid->addWidget(new QLabel(caption, parent), row, 0);
    grid->addWidget(edit, row, 1);
    if (!units.isEmpty())
        grid->addWidget(new QLabel(units, parent), row, 2);
    return edit;
}
