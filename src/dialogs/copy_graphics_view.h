#pragma once

// The copy graphics dialog: the thin face of CCopyGraphicsModel. After OK the command has the window put the
// picture of the chosen size on the clipboard.
#include "dialogs/copy_graphics_model.h"
#include "dialogs/model_holder.h"
#include "ui/qn_dialog.h"

class CGraphicsWnd;
class QLineEdit;
class QPushButton;
class QSpinBox;

class CCopyGraphics : private CModelHolder<CCopyGraphicsModel>, public CToolTipDialog {
public:
    explicit CCopyGraphics(CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return CCopyGraphicsModel::kTemplateId; }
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
