#pragma once

#include <cstdint>

class QAbstractButton;
class QWidget;

// Dialog controls: focus with the text selected, and check states in the numbering the program keeps
// (0 clear, 1 ticked, 2 indeterminate; bit 0 is "ticked").
namespace CUtils {

enum ButtonCheckState : uint32_t {
    kButtonUnchecked = 0,
    kButtonChecked = 1,
    kButtonIndeterminate = 2,
};

// Puts the keyboard focus on a control and selects all of its text when it holds editable text (line edits,
// editable combo boxes, plain and rich text edits). `dialog` may be null.
void FocusControl(QWidget* dialog, QWidget* control);

// The button's state: a tri-state check box reports 2 when partly checked. 0 for no button.
uint32_t GetButtonCheck(const QAbstractButton* button);
bool IsButtonChecked(const QAbstractButton* button);
// Ticks or clears a button unless bit 0 of its state already says so; an indeterminate box cleared stays
// indeterminate, ticked it becomes ticked.
void SetButtonCheck(QAbstractButton* button, bool on);
// The same rule on a state word of the caller: bits 0 and 1 cleared, bit 0 = on. Returns the new state.
uint32_t SetCheckBit(uint32_t& state, bool on);

} // namespace CUtils
