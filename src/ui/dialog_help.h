#pragma once

// The help of a dialog that names a help command of its own (CContextHelpHelper::GetHelpCommand, other than the
// program's help and "no help"): a help button (control 1150) and F1, both of which post that command to the main
// window, where the help viewer opens the dialog's page. A dialog base adds the button once, before the dialog
// first shows, so that a dialog says no more than which command is its help.
#include "ui/context_help.h"

#include <QObject>

class CQNHelpButton;
class QDialog;
class QWidget;

// Whether the dialog asks for a help page of its own, and so gets the help button.
bool HasOwnHelpPage(const CContextHelpHelper& help);

// Adds the help button to `dialog` when `help` names a page of its own: at the left end of the row that holds the
// dialog's default button, or in a row of its own at the foot of the dialog. Returns the button, null when the
// dialog has no page of its own.
CQNHelpButton* AddDialogHelpButton(QDialog* dialog, const CContextHelpHelper& help);

// F1 anywhere in a dialog, in any of its controls too, asks for the dialog's help, as the dialog manager makes a
// help request of F1 whatever control has the focus; a dialog without help lets the key through.
class CDialogHelpKey : public QObject {
public:
    CDialogHelpKey(QWidget* dialog, const CContextHelpHelper& help);
    // Hears the dialog's controls too (those it has now; again after controls were added).
    void WatchControls();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* dialog_;
    const CContextHelpHelper& help_;
};
