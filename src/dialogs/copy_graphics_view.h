#pragma once

// The copy graphics dialog: the thin face of CCopyGraphicsModel. After OK the command has the window put the
// picture of the chosen size on the clipboard.
#include "dialogs/copy_graphics_model.h"
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "ui/qn_dialog.h"

class CGraphicsWnd;
class QLineEdit;
class QPushButton;
class QSpinBox;

class CCopyGraphics : private CModelHolder<CCopyGraphicsModel>,
                      public CToolTipDialog,
                      private CLayoutTextsOf<CCopyGraphics> {
public:
    static constexpr uint32_t kTemplateId = CCopyGraphicsModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kWidthLabel = 1,
        kHeightLabel = 2,
        kPercentLabel = 3,
        kCancelCaption = 4,
        kOkCaption = 5,
        kCount = 6
    };

    explicit CCopyGraphics(CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    uint32_t GetHelpCommand(LPARAM) const override { return CCopyGraphicsModel::kHelpCommand; }
    CCopyGraphicsModel& Model() { return *held_; }
    QLineEdit* WidthEdit() const { return width_; }
    QLineEdit* HeightEdit() const { return height_; }
    QLineEdit* PercentEdit() const { return percent_; }
    // The spin button of the control id (2415, 2416, 2418).
    QSpinBox* Spin(int spinId) const;
    QPushButton* OkButton() const { return ok_; }

private:
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QLineEdit* percent_ = nullptr;
    QSpinBox* spins_[3] = {};
    QPushButton* ok_ = nullptr;
};
