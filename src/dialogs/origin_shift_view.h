#pragma once

// The origin shift dialog: the thin face of CMoveOriginModel. OK moves the cell origin of the window's crystal;
// Cancel moves nothing.
#include "dialogs/dialog_buttons.h"
#include "dialogs/model_holder.h"
#include "dialogs/origin_shift_model.h"
#include "ui/qn_dialog.h"

class CGraphicsWnd;
class QLineEdit;

class CMoveOrigin : private CModelHolder<CMoveOriginModel>, public CToolTipDialog {
public:
    CMoveOrigin(float x, float y, float z, CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return CMoveOriginModel::kTemplateId; }
    CMoveOriginModel& Model() { return *held_; }
    QLineEdit* ShiftEdit(int axis) const { return edits_[axis]; }
    QPushButton* OkButton() const { return buttons_.ok; }

    void accept() override;

private:
    CGraphicsWnd* window_;
    std::array<QLineEdit*, 3> edits_{};
    DialogButtonsRec buttons_;
};
