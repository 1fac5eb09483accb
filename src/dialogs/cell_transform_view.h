#pragma once

// The cell transformation dialog: the thin face of CTransformCellModel. Collapsed it shows only the presets; the
// expand button shows the kinds and their fields. OK applies the transformation to the window's crystal; Cancel
// changes nothing.
#include "dialogs/cell_transform_model.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "ui/id_combo.h"
#include "ui/qn_dialog.h"

#include <array>

class CGraphicsWnd;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

class CTransformCell : private CModelHolder<CTransformCellModel>,
                       public CToolTipDialog,
                       private CLayoutTextsOf<CTransformCell> {
public:
    static constexpr uint32_t kTemplateId = CTransformCellModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kPresetLabel = 1,
        kAdvancedCaption = 2,
        kFirstModeCaption = 3,
        kResetCaption = 6,
        kCancelCaption = 7,
        kOkCaption = 8,
        kCount = 9
    };

    CTransformCell(char16_t latticeLetter, CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    uint32_t GetHelpCommand(LPARAM) const override { return CommandIds::kHelpTransformCell; }
    CTransformCellModel& Model() { return *held_; }
    CIDCombo<int32_t>* PresetCombo() const { return presets_; }
    QToolButton* ExpandButton() const { return expand_; }
    QRadioButton* ModeRadio(int mode) const { return radios_[mode - 1]; }
    QLineEdit* MatrixCell(int index) const { return matrix_[index]; }
    QLineEdit* PlaneCell(int index) const { return plane_[index]; }
    QLineEdit* CountCell(int index) const { return counts_[index]; }
    QPushButton* ResetButton() const { return reset_; }
    QPushButton* OkButton() const { return buttons_.ok; }

    void accept() override;

private:
    // Shows the controls of the form and kind, with their texts, and fits the dialog to them.
    void UpdateControls();
    QLineEdit* AddCell(QWidget* parent, int id);

    CGraphicsWnd* window_;
    CIDCombo<int32_t>* presets_ = nullptr;
    QToolButton* expand_ = nullptr;
    QWidget* advanced_ = nullptr;
    QLabel* explanation_ = nullptr;
    QLabel* groupTitle_ = nullptr;
    std::array<QRadioButton*, 3> radios_{};
    std::array<QLabel*, 3> axisLabels_{};
    std::array<QLineEdit*, 9> matrix_{};
    std::array<QLineEdit*, 3> plane_{};
    std::array<QLineEdit*, 3> counts_{};
    QPushButton* reset_ = nullptr;
    DialogButtonsRec buttons_;
};
