/*
 * Shows the model's elements in a combo, passes each new choice to the model and, through Pick,
 * returns the symbol to the caller.
 */
#include "dialogs/other_element_view.h"

#include "core_ui/control_utils.h"
#include "core_ui/window_icon.h"
#include "dialogs/dialog_buttons.h"
#include "ui/id_combo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

COtherPicker::COtherPicker(QWidget* parent)
    : CToolTipDialog(parent)
{
    setWindowTitle(Text(TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);
    combo_ = new CIDCombo<QNTypes::CQNElement>(this);
    SetControlId(combo_, COtherPickerModel::kElementCombo);
    const QStringList items = held_->Items();
    // Items() gives one symbol for each code in the same order, so one index serves both lists.
    for (size_t i = 0; i < held_->Codes().size(); ++i)
        combo_->AddTextItem(items[qsizetype(i)], held_->Codes()[i]);
    combo_->SelectID(held_->Selected());
    // Connected after the items and the first selection are in place, so filling the combo does
    // not call Select; from here on the model follows each change.
    connect(combo_, &QComboBox::currentIndexChanged, this, [this] { held_->Select(combo_->GetSelectedID()); });
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Text(TextNumber::kElementCaption), this));
    row->addWidget(combo_);

    const DialogButtonsRec buttonRow
        = MakeDialogButtons(this, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption));
    ok_ = buttonRow.ok;
    QHBoxLayout* buttons = buttonRow.row;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    CUtils::FocusControl(this, combo_);
}

void COtherPicker::accept()
{
    // The model must take the symbol before QDialog::accept ends the dialog, because GetPicked is
    // read once exec returns.
    held_->Accept();
    QDialog::accept();
}

QString COtherPicker::Pick(QWidget* parent)
{
    // The dialog lives only for this call; the symbol is returned by value and so outlasts it.
    COtherPicker dialog(parent);
    return dialog.exec() == QDialog::Accepted ? dialog.GetPicked() : QString();
}
