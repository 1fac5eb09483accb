#pragma once

// The "Edit Molecule" dialog: the thin face of CEditMoleculeModel, and the base of the crystal editor. Its site
// list (CSiteList, edit_molecule_site_list.h) shows the working copy; Add, Delete and Relabel act on whole rows; a
// click on a heading sorts. OK is offered while the list has rows. OK is its only closing button: Escape and the
// title bar close it as a cancel.
#include "dialogs/edit_molecule_model.h"
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "platform/messages/window.h"
#include "ui/qn_dialog.h"

#include <memory>

class CGraphicsWnd;
class CListOwnerWnd;
class QBoxLayout;
class QLabel;
class QPushButton;

class CEditMolecule : private CModelHolder<CEditMoleculeModel>, public CToolTipDialog {
public:
    static constexpr uint32_t kTemplateId = CEditMoleculeModel::kTemplateId;
    // The texts of the layout; the crystal editor's layout numbers these the same.
    enum class TextNumber : uint32_t {
        kTitle,
        kListLabel,
        kAddCaption,
        kDeleteCaption,
        kRelabelCaption,
        kOkCaption,
        kWorkingCopyNote,
        kCount
    };
    // The list of the working copy: it holds no rows, it asks the editor's model for every cell.
    class CSiteList;

    explicit CEditMolecule(CGraphicsWnd* window);
    ~CEditMolecule() override;

    uint32_t GetTemplateID() const override { return kTemplateId; }
    uint32_t GetHelpCommand(LPARAM) const override { return CommandIds::kHelpMoleculeEditor; }
    CEditMoleculeModel& Model() { return *held_; }

    CSiteList* SiteList() const { return list_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* RelabelButton() const { return relabel_; }
    QPushButton* OkButton() const { return ok_; }
    // Where messages for the editor arrive: its site list's notifications, and what a derived editor hears.
    CWnd* MessageWindow() const;
    // What OK writes into the structure, called by the opener after OK. Nothing: the structure keeps its sites, and
    // the working copy goes with the editor.
    virtual void ApplyToStructure() { }

protected:
    CEditMolecule(CGraphicsWnd* window, std::unique_ptr<CEditMoleculeModel> model, uint32_t templateId);
    // Where a derived editor puts its own controls, above the list.
    QBoxLayout* MainLayout() const { return layout_; }
    // Once the editor's controls are in place: the site list is made and filled at the size the layout gives it,
    // the editor opens at its smallest size and grows only in height, and wears the icon of the kind of document
    // it edits.
    void InitDialog(int documentKind);
    // The list that shows the working copy, and its columns and selection.
    virtual CSiteList* CreateSiteList();
    virtual void InitSiteList();
    // A message to the editor's message window; 0 when it is not the editor's.
    virtual LRESULT OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam);
    // The width the editor is held at (FitColumns moves it).
    void SetFixedEditorWidth(int width);
    // OK is offered while the working copy has a row.
    void UpdateOKButton();

private:
    void Build(CGraphicsWnd* window, uint32_t templateId);
    // The list takes the working copy's row count; a list that cannot hold them raises CQNXOutOfMemory with `line`.
    void TakeRowCount(int line);
    void OnAdd();
    void OnDelete();
    void OnRelabel();
    // The list's choice of rows changed.
    void OnSelectionChanged();

    std::unique_ptr<CListOwnerWnd> messages_;
    CSiteList* list_ = nullptr;
    QLabel* listLabel_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* relabel_ = nullptr;
    QPushButton* ok_ = nullptr;
    QBoxLayout* layout_ = nullptr;
    // Set while a selection change is being handled, so that one it sets off is not handled inside it.
    bool selectionBusy_ = false;
};
