#pragma once

// The row of Cancel and OK at the foot of a dialog, right-aligned: Cancel rejects, OK is the default button and
// accepts.
#include <QString>

class QBoxLayout;
class QDialog;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QWidget;

struct DialogButtonsRec {
    QHBoxLayout* row = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* ok = nullptr;
};

// The row on its own, for a dialog that places it.
DialogButtonsRec MakeDialogButtons(QDialog* dialog, const QString& cancelText, const QString& okText);
// A sunken line across the dialog that sets the buttons' row off from what is above it.
QFrame* MakeRuleAboveButtons(QWidget* parent);
// The row added at the end of `layout`.
DialogButtonsRec AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, const QString& cancelText, const QString& okText);
