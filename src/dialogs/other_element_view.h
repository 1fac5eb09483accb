#pragma once

// The other element dialog: the thin face of COtherPickerModel, run by the atom picker for a button's "other
// element" menu item.
#include "dialogs/model_holder.h"
#include "dialogs/other_element_model.h"
#include "ui/qn_dialog.h"

class QComboBox;
class QPushButton;

class COtherPicker : private CModelHolder<COtherPickerModel>, public CToolTipDialog {
public:
    explicit COtherPicker(QWidget* parent);

    uint32_t GetTemplateID() const override { return COtherPickerModel::kTemplateId; }
    COtherPickerModel& Model() { return *held_; }
    QComboBox* Combo() const { return combo_; }
    QPushButton* OkButton() const { return ok_; }
    // The picked symbol after OK; empty after Cancel.
    QString GetPicked() const { return held_->GetPicked(); }

    void accept() override;

    // Runs the dialog modally; the picked symbol, empty when cancelled.
    static QString Pick(QWidget* parent);

private:
    QComboBox* combo_ = nullptr;
    QPushButton* ok_ = nullptr;
};
