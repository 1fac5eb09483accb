#pragma once

// The selection coordinates dialog: the thin face of CSelCoordsModel. It refuses to open without a selected atom;
// OK closes it and the window then moves the selected atoms or places the selected atom.
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "dialogs/selection_coordinates_model.h"
#include "ui/qn_dialog.h"

#include <array>

class CGraphicsWnd;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CEditSelCoords : private CModelHolder<CSelCoordsModel>,
                       public CToolTipDialog,
                       private CLayoutTextsOf<CEditSelCoords> {
public:
    static constexpr uint32_t kTemplateId = CSelCoordsModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kAbsoluteCaption = 1,
        kOffsetCaption = 2,
        kFractionalCaption = 3,
        kCartesianCaption = 4,
        kCancelCaption = 5,
        kOkCaption = 6,
        kCount = 7
    };

    // Throws CQNXNoAtomsSelected when the window's structure has no selected atom.
    explicit CEditSelCoords(CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    CSelCoordsModel& Model() { return *held_; }

    QRadioButton* AbsoluteRadio() const { return absolute_; }
    QRadioButton* OffsetRadio() const { return offset_; }
    QRadioButton* FractionalRadio() const { return fractional_; }
    QRadioButton* CartesianRadio() const { return cartesian_; }
    QLineEdit* Edit(int index) const { return edits_[index]; }
    QLabel* Label(int index) const { return labels_[index]; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

private:
    // The radios and labels as the model says.
    void ShowChoice();

    CGraphicsWnd* window_;
    QRadioButton* absolute_ = nullptr;
    QRadioButton* offset_ = nullptr;
    QRadioButton* fractional_ = nullptr;
    QRadioButton* cartesian_ = nullptr;
    std::array<QLineEdit*, 3> edits_{};
    std::array<QLabel*, 3> labels_{};
    QPushButton* ok_ = nullptr;
};
