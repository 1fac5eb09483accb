#include "dialogs/dialog_buttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

DialogButtons AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, const QString& cancelText, const QString& okText)
{
    DialogButtons buttons;
    buttons.cancel = new QPushButton(cancelText, dialog);
    buttons.ok = new QPushButton(okText, dialog);
    buttons.ok->setDefault(true);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(buttons.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(buttons.cancel);
    row->addWidget(buttons.ok);
    layout->addLayout(row);
    return buttons;
}
