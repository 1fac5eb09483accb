/*
 * Creates both buttons as children of the dialog, so Qt deletes them with it, and returns a layout
 * that has no parent until the caller adds it to one.
 */
#include "dialogs/cancel_ok_row.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* MakeCancelOkRow(QDialog* dialog, const QString& cancelCaption, const QString& okCaption, QPushButton*& ok)
{
    auto* cancel = new QPushButton(cancelCaption, dialog);
    ok = new QPushButton(okCaption, dialog);
    ok->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(ok);
    return row;
}
