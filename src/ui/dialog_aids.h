#pragma once

// What a dialog adds to itself the first time it shows: its help button, F1 anywhere in it, and the tool tips of
// every control it has by then. Shared by the dialogs that are their own model and the views of widget-free models.
#include <functional>

class CContextHelpHelper;
class CDialogHelpKey;
class CDialogToolTips;
class QDialog;

class CDialogAids {
public:
    // `help` answers the dialog's help requests; `tipsEnabled` says whether the dialog shows tips now.
    CDialogAids(QDialog* dialog, const CContextHelpHelper& help, std::function<bool()> tipsEnabled);

    // Called from the dialog's setVisible before the dialog shows or hides.
    void BeforeVisible(bool visible);

private:
    QDialog* dialog_;
    const CContextHelpHelper& help_;
    bool helpAdded_ = false;
    CDialogToolTips* tips_;
    CDialogHelpKey* helpKey_;
};
