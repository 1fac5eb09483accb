#pragma once

// The row of Cancel and OK at the foot of a dialog: Cancel rejects, OK is the default button and accepts.
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

struct DialogButtonsRec {
    QHBoxLayout* row = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* ok = nullptr;
};

DialogButtonsRec MakeDialogButtons(QDialog* dialog, const QString& cancelText, const QString& okText);
