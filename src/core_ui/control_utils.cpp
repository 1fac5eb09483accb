/*
 * Moves focus to dialog controls and translates button states between Qt and the program's 0, 1, 2
 * numbering. Controls are told apart by qobject_cast at run time, so a caller can pass any widget
 * or button. SetButtonCheck reads through GetButtonCheck and computes the new state with
 * SetCheckBit, so bit 0 means "ticked" throughout.
 */
#include "core_ui/control_utils.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace CUtils {

void FocusControl(QWidget* dialog, QWidget* control)
{
    Q_UNUSED(dialog); // the control knows its window; the focus moves there either way
    if (!control)
        return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // lineEdit() is null for a combo box that is not editable, which then only gets the focus.
        if (QLineEdit* comboEdit = combo->lineEdit())
            comboEdit->selectAll();
    } else if (auto* text = qobject_cast<QTextEdit*>(control)) {
        text->selectAll();
        text->ensureCursorVisible();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->selectAll();
        plain->ensureCursorVisible();
    }
}

uint32_t GetButtonCheck(const QAbstractButton* button)
{
    if (!button)
        return kButtonUnchecked;
    if (const auto* box = qobject_cast<const QCheckBox*>(button)) {
        switch (box->checkState()) {
        case Qt::Checked:
            return kButtonChecked;
        case Qt::PartiallyChecked:
            return kButtonIndeterminate;
        case Qt::Unchecked:
            return kButtonUnchecked;
        }
    }
    // Radio buttons and push buttons have no third state, so they end up here.
    return button->isChecked() ? kButtonChecked : kButtonUnchecked;
}

bool IsButtonChecked(const QAbstractButton* button)
{
    return (GetButtonCheck(button) & 1u) != 0;
}

void SetButtonCheck(QAbstractButton* button, bool on)
{
    if (!button)
        return;
    uint32_t state = GetButtonCheck(button);
    // An indeterminate box (2) has bit 0 clear, so a request to clear it ends here.
    if (((state & 1u) != 0) == on)
        return;
    SetCheckBit(state, on);
    if (auto* box = qobject_cast<QCheckBox*>(button))
        box->setCheckState(state == kButtonChecked ? Qt::Checked : Qt::Unchecked);
    else
        button->setChecked(state == kButtonChecked);
}

uint32_t SetCheckBit(uint32_t& state, bool on)
{
    // Bits 2 and up survive: 7 with on false becomes 4, and 6 with on true becomes 5.
    state = (state & ~3u) | (on ? 1u : 0u);
    return state;
}

} // namespace CUtils
