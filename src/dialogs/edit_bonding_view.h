#pragma once

// The "Edit Bonding" dialog: the thin face of CEditBondingModel. Each row chooses its two elements from lists in
// the From and To cells and takes its distances typed into the Bmin and Bmax cells. OK writes the rows and
// rebuilds the bonds; Cancel leaves the structure.
#include "dialogs/edit_bonding_model.h"
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "ui/qn_dialog.h"

#include <functional>
#include <memory>

class CBondListCombo;
class CBondsList;
class CGraphicsWnd;
class CListOwnerWnd;
class QLabel;
class QPushButton;

class CEditBonding : private CModelHolder<CEditBondingModel>,
                     public CToolTipDialog,
                     private CLayoutTextsOf<CEditBonding> {
public:
    static constexpr uint32_t kTemplateId = CEditBondingModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kListLabel = 1,
        kAddCaption = 2,
        kDeleteCaption = 3,
        kCancelCaption = 4,
        kOkCaption = 5,
        kDistanceExplorerCaption = 6,
        kCount = 7
    };

    explicit CEditBonding(CGraphicsWnd* window);
    ~CEditBonding() override;
    // Makes the dialog's list of rows over its model.
    using ListMaker = std::function<CBondsList*(CEditBondingModel& model, QWidget* parent)>;
    // With a list of the caller's making.
    CEditBonding(CGraphicsWnd* window, const ListMaker& makeList);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    uint32_t GetHelpCommand(LPARAM) const override { return CommandIds::kHelpBondEditor; }
    CEditBondingModel& Model() { return *held_; }

    CBondsList* List() const { return list_; }
    // The element list of a row's From (column kFrom) or To (kTo) cell.
    CBondListCombo* ElementCombo(int row, int column) const;
    QPushButton* AddButton() const { return add_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* DistanceExplorerButton() const { return explorer_; }
    QLabel* SelectionText() const { return selection_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    // OK: a row without an element keeps the dialog open; otherwise the rows are written and the dialog closes.
    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The dialog blocks every other window while it runs, but the distance explorer is meant to be used beside
    // it: while the dialog shows, the palette's window belongs to it, which lets the palette take input.
    void AdoptDistanceExplorer();
    void ReleaseDistanceExplorer();
    void HoldSize();
    // What the list and the element lists in its cells tell the dialog.
    LRESULT OnListMessage(uint32_t message, WPARAM wParam, LPARAM lParam);
    void UpdateSelectionInfo();
    void OnAdd();
    void OnDelete();
    // The element lists of the row with that serial chose a pair.
    void OnElementChosen(int serial);

    CGraphicsWnd* window_;
    std::unique_ptr<CListOwnerWnd> listOwner_;
    CBondsList* list_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* explorer_ = nullptr;
    QLabel* selection_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
