#pragma once

// The insert space dialog: the thin face of CInsertSpaceModel. OK opens the gap in the window's crystal; Cancel
// changes nothing.
#include "dialogs/dialog_buttons.h"
#include "dialogs/insert_space_model.h"
#include "dialogs/model_holder.h"
#include "ui/qn_dialog.h"

class CGraphicsWnd;
class QLineEdit;
class QScrollBar;

class CInsertSpaceDlg : private CModelHolder<CInsertSpaceModel>, public CToolTipDialog {
public:
    CInsertSpaceDlg(float value, float lower, float upper, CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return CInsertSpaceModel::kTemplateId; }
    CInsertSpaceModel& Model() { return *held_; }
    QLineEdit* WidthEdit() const { return edit_; }
    QPushButton* OkButton() const { return buttons_.ok; }

    void accept() override;

private:
    CGraphicsWnd* window_;
    QLineEdit* edit_ = nullptr;
    QScrollBar* spinner_ = nullptr;
    DialogButtonsRec buttons_;
};
