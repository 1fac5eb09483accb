#pragma once

// The row of Cancel and OK buttons at the foot of a modal dialog: right-aligned, OK the default, each wired to
// the dialog's reject and accept.
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

// The row; `ok` receives the OK button.
QHBoxLayout* MakeCancelOkRow(QDialog* dialog, const QString& cancelCaption, const QString& okCaption, QPushButton*& ok);
