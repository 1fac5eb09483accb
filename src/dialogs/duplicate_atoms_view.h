#pragma once

// The duplicate atoms dialog: the thin face of CDupAtomsModel. OK with offsets inside -100..100 closes it and
// sends the offset to the window it was opened from; Cancel sends nothing.
#include "dialogs/duplicate_atoms_model.h"
#include "dialogs/model_holder.h"
#include "ui/qn_dialog.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

class CDupAtoms : private CModelHolder<CDupAtomsModel>, public CToolTipDialog {
public:
    explicit CDupAtoms(CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return CDupAtomsModel::kTemplateId; }
    CDupAtomsModel& Model() { return *held_; }
    QCheckBox* ShiftCheck() const { return shift_; }
    QLineEdit* OffsetEdit(int axis) const { return edits_[static_cast<size_t>(axis)]; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

private:
    void EnableOffsets();

    CGraphicsWnd* window_;
    QCheckBox* shift_ = nullptr;
    std::array<QLineEdit*, 3> edits_{};
    QPushButton* ok_ = nullptr;
};
