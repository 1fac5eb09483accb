/*
 * Declares a dialog that owns its model through a base class and takes its captions by number. The
 * opener gives the starting width and the bounds, which go straight to the model.
 */
#pragma once

// The insert space dialog: the thin face of CInsertSpaceModel. OK opens the gap in the window's crystal; Cancel
// changes nothing.
#include "dialogs/dialog_buttons.h"
#include "dialogs/insert_space_model.h"
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "ui/qn_dialog.h"

class CGraphicsWnd;
class QLineEdit;
class QScrollBar;

// The model holder comes first among the bases because bases are built in that order and destroyed
// in reverse: the model exists before the dialog and outlives the widgets bound to its field.
class CInsertSpaceDlg : private CModelHolder<CInsertSpaceModel>,
                        public CToolTipDialog,
                        private CLayoutTextsOf<CInsertSpaceDlg> {
public:
    static constexpr uint32_t kTemplateId = CInsertSpaceModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kWidthLabel = 1,
        kUnitsLabel = 2,
        kCancelCaption = 3,
        kOkCaption = 4,
        // Equals the number of captions above, so a new caption must raise it.
        kCount = 5
    };

    CInsertSpaceDlg(float value, float lower, float upper, CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return kTemplateId; }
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
