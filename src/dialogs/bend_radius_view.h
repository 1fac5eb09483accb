#pragma once

// The bend radius dialog: the thin face of CBendRadiusModel. OK bends the selected atoms of the window it was
// opened from; Cancel bends nothing.
#include "dialogs/bend_radius_model.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "ui/qn_dialog.h"

class CDialogHost;
class QLineEdit;

class CBendRadius : private CModelHolder<CBendRadiusModel>, public CToolTipDialog, private CLayoutTextsOf<CBendRadius> {
public:
    static constexpr uint32_t kTemplateId = CBendRadiusModel::kTemplateId;
    enum class TextNumber : uint32_t { kTitle, kRadiusLabel, kUnitsLabel, kCancelCaption, kOkCaption, kCount };

    // `parent` is the window the dialog is modal to, `host` the one it bends (both usually the structure window).
    CBendRadius(float radius, QWidget* parent, CDialogHost* host);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    CBendRadiusModel& Model() { return *held_; }
    QLineEdit* RadiusEdit() const { return edit_; }
    QPushButton* OkButton() const { return buttons_.ok; }

    void accept() override;

private:
    CDialogHost* host_;
    QLineEdit* edit_ = nullptr;
    DialogButtonsRec buttons_;
};
