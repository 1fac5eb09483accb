#pragma once

// The selected sites specification dialog: the thin face of CSiteSpecsModel. It refuses to open without a
// selected atom; OK closes it and then rewrites the sites of the selected atoms.
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "dialogs/site_specification_model.h"
#include "ui/qn_dialog.h"

class CColorButton;
class CGraphicsWnd;
class QLineEdit;
class QPushButton;

class CEditSelSpecs : private CModelHolder<CSiteSpecsModel>,
                      public CToolTipDialog,
                      private CLayoutTextsOf<CEditSelSpecs> {
public:
    static constexpr uint32_t kTemplateId = CSiteSpecsModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kElementLabel = 1,
        kLabelLabel = 2,
        kRadiusLabel = 3,
        kColourLabel = 4,
        kCancelCaption = 5,
        kOkCaption = 6,
        kCount = 7
    };

    // Throws CQNXNoAtomsSelected when the window's structure has no selected atom.
    explicit CEditSelSpecs(CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    CSiteSpecsModel& Model() { return *held_; }

    QLineEdit* ElementEdit() const { return element_; }
    QLineEdit* LabelEdit() const { return label_; }
    QLineEdit* RadiusEdit() const { return radius_; }
    CColorButton* ColourButton() const { return colour_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;
    // Whether OK rewrote the selected atoms' sites.
    bool Applied() const { return applied_; }

private:
    CGraphicsWnd* window_;
    bool applied_ = false;
    QLineEdit* element_ = nullptr;
    QLineEdit* label_ = nullptr;
    QLineEdit* radius_ = nullptr;
    CColorButton* colour_ = nullptr;
    QPushButton* ok_ = nullptr;
};
