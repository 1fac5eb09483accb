/*
 * Declares a dialog that keeps its values in a held model and its widgets as plain pointers, which
 * start null and are handed out by small accessors. The caller's settings record is held by
 * reference for the dialog's whole life.
 */
#pragma once

// The "Symmetry Options" dialog: the thin face of CSymmOptionsModel, opened from the crystal editor. OK gives
// the settings back; an invalid symbol keeps the dialog open.
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "dialogs/symmetry_options_model.h"
#include "ui/id_combo.h"
#include "ui/qn_dialog.h"

#include <array>
#include <memory>

class CListOwnerWnd;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The model holder comes first because bases are built in the order listed and destroyed in
// reverse: the model exists before the dialog base and is still there while that base is torn
// down. Private inheritance hides it from callers, who go through Model().
class CSymmOptions : private CModelHolder<CSymmOptionsModel>,
                     public CToolTipDialog,
                     private CLayoutTextsOf<CSymmOptions> {
public:
    static constexpr uint32_t kTemplateId = CSymmOptionsModel::kTemplateId;
    // The numbers run from 0 to 11 without a gap, so kCount is 12; a text added at the end must
    // raise it.
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kBySymbolCaption = 1,
        kByGEPsCaption = 2,
        kShowGEPsCaption = 3,
        kForceCellCaption = 4,
        kLatticeLabel = 5,
        kOriginLabel = 6,
        kAddCaption = 7,
        kRemoveCaption = 8,
        kCancelCaption = 9,
        kOkCaption = 10,
        kWriteLogCaption = 11,
        kCount = 12
    };

    class CGEPList;

    CSymmOptions(SymmetrySettingsRec& settings, QWidget* parent);
    // CListOwnerWnd is only forward-declared here, and a unique_ptr cannot delete an incomplete
    // type, so the destructor has to be defined where that class is complete.
    ~CSymmOptions() override;

    uint32_t GetTemplateID() const override { return kTemplateId; }
    uint32_t GetHelpCommand(LPARAM) const override { return CommandIds::kHelpSymmetryOptions; }
    CSymmOptionsModel& Model() { return *held_; }

    QRadioButton* BySymbolRadio() const { return bySymbol_; }
    QRadioButton* ByGEPsRadio() const { return byGEPs_; }
    QLineEdit* SymbolEdit() const { return symbol_; }
    QPushButton* ShowGEPsButton() const { return showGEPs_; }
    QLabel* WarningIcon() const { return warning_; }
    CGEPList* GEPList() const { return list_; }
    CIDCombo<int32_t>* LatticeCombo() const { return lattice_; }
    QLabel* LatticeLabel() const { return latticeLabel_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }
    // `axis` must be 0, 1 or 2; it indexes the array without a check.
    QLineEdit* OriginEdit(int axis) const { return origin_[size_t(axis)]; }
    QCheckBox* ForceCellBox() const { return forceCell_; }
    QPushButton* WriteLogButton() const { return writeLog_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    // QDialog closes with Accepted only when its own accept() is reached, so returning without
    // calling it is what keeps the dialog open.
    void accept() override;

private:
    void FillList();
    void UpdateState();
    void SetBySymbol(bool on);
    // A change of the list's selection: choosing a GEP is working with the GEPs.
    LRESULT OnListMessage(uint32_t message, WPARAM wParam, LPARAM lParam);

    // A reference, so the record must outlive the dialog.
    SymmetrySettingsRec& settings_;
    // Owned by this object, and as a member it is destroyed before the dialog base and the child
    // widgets that base deletes.
    std::unique_ptr<CListOwnerWnd> listOwner_;
    QRadioButton* bySymbol_ = nullptr;
    QRadioButton* byGEPs_ = nullptr;
    QLineEdit* symbol_ = nullptr;
    QPushButton* showGEPs_ = nullptr;
    QLabel* warning_ = nullptr;
    CGEPList* list_ = nullptr;
    CIDCombo<int32_t>* lattice_ = nullptr;
    QLabel* latticeLabel_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    std::array<QLineEdit*, 3> origin_{};
    QCheckBox* forceCell_ = nullptr;
    QPushButton* writeLog_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
