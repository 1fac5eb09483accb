#pragma once

// The other element dialog: the thin face of COtherPickerModel, run by the atom picker for a button's "other
// element" menu item.
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "dialogs/other_element_model.h"
#include "ui/id_combo.h"
#include "ui/qn_dialog.h"

class QPushButton;

class COtherPicker : private CModelHolder<COtherPickerModel>,
                     public CToolTipDialog,
                     private CLayoutTextsOf<COtherPicker> {
public:
    static constexpr uint32_t kTemplateId = COtherPickerModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kElementCaption = 1,
        kCancelCaption = 2,
        kOkCaption = 3,
        kCount = 4
    };

    explicit COtherPicker(QWidget* parent);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    COtherPickerModel& Model() { return *held_; }
    CIDCombo<QNTypes::CQNElement>* Combo() const { return combo_; }
    QPushButton* OkButton() const { return ok_; }
    // The picked symbol after OK; empty after Cancel.
    QString GetPicked() const { return held_->GetPicked(); }

    void accept() override;

    // Runs the dialog modally; the picked symbol, empty when cancelled.
    static QString Pick(QWidget* parent);

private:
    CIDCombo<QNTypes::CQNElement>* combo_ = nullptr;
    QPushButton* ok_ = nullptr;
};
