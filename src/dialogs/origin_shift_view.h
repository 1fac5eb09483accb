#pragma once

// The origin shift dialog: the thin face of CMoveOriginModel. OK moves the cell origin of the window's crystal;
// Cancel moves nothing.
#include "dialogs/dialog_buttons.h"
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "dialogs/origin_shift_model.h"
#include "ui/qn_dialog.h"

class CGraphicsWnd;
class QLineEdit;

class CMoveOrigin : private CModelHolder<CMoveOriginModel>, public CToolTipDialog, private CLayoutTextsOf<CMoveOrigin> {
public:
    static constexpr uint32_t kTemplateId = CMoveOriginModel::kTemplateId;
    // The axis labels x, y, z follow kFirstAxisLabel.
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kShiftLabel = 1,
        kFirstAxisLabel = 2,
        kCancelCaption = 5,
        kOkCaption = 6,
        kCount = 7
    };

    CMoveOrigin(float x, float y, float z, CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    CMoveOriginModel& Model() { return *held_; }
    QLineEdit* ShiftEdit(int axis) const { return edits_[axis]; }
    QPushButton* OkButton() const { return buttons_.ok; }

    void accept() override;

private:
    CGraphicsWnd* window_;
    std::array<QLineEdit*, 3> edits_{};
    DialogButtonsRec buttons_;
};
