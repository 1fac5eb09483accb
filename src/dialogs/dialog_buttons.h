#pragma once

// The Cancel and OK buttons at the foot of a modal dialog, right-aligned, OK the default button.
#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;

struct DialogButtons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// Adds the row to `layout`; the buttons accept and reject `dialog`.
DialogButtons AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, const QString& cancelText, const QString& okText);
