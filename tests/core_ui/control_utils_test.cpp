/*
 * Tests helpers that give Qt buttons and input fields the behaviour of check-state words and
 * dialog focus. The button tests go through a three-state box, a two-state push button and the
 * bare state word, which follow the same bit rule. The focus test moves through one shown dialog
 * and expects the text of each field to be selected on arrival.
 */
#include "core_ui/control_utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(ButtonCheck, BitZeroDecidesAndIndeterminateClearsOnlyByTicking)
{
    struct Case {
        Qt::CheckState before;
        bool on;
        Qt::CheckState after;
    };
    const Case cases[] = {
        {Qt::Unchecked, true, Qt::Checked},
        {Qt::Checked, false, Qt::Unchecked},
        {Qt::Checked, true, Qt::Checked},
        {Qt::PartiallyChecked, false, Qt::PartiallyChecked}, // bit 0 is already clear
        {Qt::PartiallyChecked, true, Qt::Checked},
    };
    for (const Case& c : cases) {
        QCheckBox box;
        box.setTristate(true);
        box.setCheckState(c.before);
        CUtils::SetButtonCheck(&box, c.on);
        EXPECT_EQ(box.checkState(), c.after) << int(c.before) << " " << c.on;
        // Qt's own isChecked() is also true for a partially checked box, so the helper has to
        // distinguish the two states.
        EXPECT_EQ(CUtils::IsButtonChecked(&box), c.after == Qt::Checked);
    }

    QPushButton toggle;
    toggle.setCheckable(true);
    CUtils::SetButtonCheck(&toggle, true);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(CUtils::GetButtonCheck(&toggle), CUtils::kButtonChecked);

    // Setting the check turns the low digit 2 into 1, not 3, so the old state is cleared first.
    // The word is changed in place and also returned.
    uint32_t state = 0xF2; // other bits of the caller's word survive
    EXPECT_EQ(CUtils::SetCheckBit(state, true), 0xF1u);
    EXPECT_EQ(CUtils::SetCheckBit(state, false), 0xF0u);
    EXPECT_EQ(state, 0xF0u);
}

TEST(FocusControl, TheFocusedFieldHasAllItsTextSelected)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit(QStringLiteral("12.5"), &dialog);
    auto* combo = new QComboBox(&dialog);
    // A combo box has a lineEdit() only while it is editable; otherwise the pointer is null.
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("P 1"));
    auto* rich = new QTextEdit(QStringLiteral("notes"), &dialog);
    layout->addWidget(edit);
    layout->addWidget(combo);
    layout->addWidget(rich);
    dialog.show();
    dialog.activateWindow();

    CUtils::FocusControl(&dialog, edit);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12.5"));
    // The dialog's own focusWidget() remembers the focused child even if the window never becomes
    // active, as may happen on a test machine.
    EXPECT_EQ(dialog.focusWidget(), edit);

    CUtils::FocusControl(nullptr, combo);
    EXPECT_EQ(combo->lineEdit()->selectedText(), QStringLiteral("P 1"));

    CUtils::FocusControl(nullptr, rich);
    EXPECT_EQ(rich->textCursor().selectedText(), QStringLiteral("notes"));
    EXPECT_EQ(dialog.focusWidget(), rich);
}

} // namespace
