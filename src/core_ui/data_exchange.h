#pragma once

#include <functional>

class QLineEdit;
class QWidget;

// Dialog data exchange: moving values between a dialog's members and its controls, in one direction per pass.
class CDataExchange {
public:
    CDataExchange(QWidget* dialog, bool saveAndValidate)
        : dialog_(dialog)
        , saveAndValidate_(saveAndValidate)
    {
    }

    QWidget* Dialog() const { return dialog_; }
    // True: control to member (saving); false: member to control (loading).
    bool SaveAndValidate() const { return saveAndValidate_; }

private:
    QWidget* dialog_;
    bool saveAndValidate_;
};

// Raised by an exchange after the user has been told what is wrong; the dialog stays open.
class CUserException { };

// Tells the user that a field needs a number (the dialog and the offending field are given). The default shows
// a warning box over the dialog; tests install their own. Returns the previous prompt.
using NumberEntryPrompt = std::function<void(QWidget* dialog, QLineEdit* control)>;
NumberEntryPrompt SetNumberEntryPrompt(NumberEntryPrompt prompt);

// The float exchange of an edit field. Loading writes the value with six significant digits. Saving reads a
// number (C locale, white space around it allowed) that fits a float; anything else prompts the user, puts the
// focus on the field and throws CUserException, leaving `value` unchanged.
void DDX_Text(CDataExchange* dx, QLineEdit* control, float& value);

namespace CUtils {

// The float exchange of a field the user may still be typing in: saving an empty text, or one made only of
// ".", "+" and "-", gives 0 without a word; a text that is not a number prompts the user and keeps `value`, but
// never lets the failure out. With no `dx`, a saving exchange for `dialog` is made for the call.
void DDX_PartialFloat(QWidget* dialog, CDataExchange* dx, QLineEdit* control, float& value);

} // namespace CUtils
