#pragma once

// The duplicate atoms dialog: the thin face of CDupAtomsModel. OK with offsets inside -100..100 closes it and
// sends the offset to the window it was opened from; Cancel sends nothing.
#include "dialogs/duplicate_atoms_model.h"
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "ui/qn_dialog.h"

#include <array>

class CDialogHost;
class CGraphicsWnd;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CDupAtoms : private CModelHolder<CDupAtomsModel>, public CToolTipDialog, private CLayoutTextsOf<CDupAtoms> {
public:
    static constexpr uint32_t kTemplateId = CDupAtomsModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle,
        kShiftCaption,
        kXCaption,
        kYCaption,
        kZCaption,
        kUnitCaption,
        kCancelCaption,
        kOkCaption,
        kCount
    };

    explicit CDupAtoms(CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    CDupAtomsModel& Model() { return *held_; }
    QCheckBox* ShiftCheck() const { return shift_; }
    QLineEdit* OffsetEdit(int axis) const { return edits_[static_cast<size_t>(axis)]; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

private:
    void EnableOffsets();
    // Refuses an offset outside its range: the alert is raised with the focus in that offset's edit.
    void CheckOffsets();

    CDialogHost* host_;
    QCheckBox* shift_ = nullptr;
    std::array<QLineEdit*, 3> edits_{};
    QPushButton* ok_ = nullptr;
};
