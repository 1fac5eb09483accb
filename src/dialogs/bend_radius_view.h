#pragma once

// The bend radius dialog: the thin face of CBendRadiusModel. OK bends the selected atoms of the window it was
// opened from; Cancel bends nothing.
#include "dialogs/bend_radius_model.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/model_holder.h"
#include "ui/qn_dialog.h"

class CGraphicsWnd;
class QLineEdit;

class CBendRadius : private CModelHolder<CBendRadiusModel>, public CToolTipDialog {
public:
    CBendRadius(float radius, CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return CBendRadiusModel::kTemplateId; }
    CBendRadiusModel& Model() { return *held_; }
    QLineEdit* RadiusEdit() const { return edit_; }
    QPushButton* OkButton() const { return buttons_.ok; }

    void accept() override;

private:
    CGraphicsWnd* window_;
    QLineEdit* edit_ = nullptr;
    DialogButtonsRec buttons_;
};
