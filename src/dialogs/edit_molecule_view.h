#pragma once

// The "Edit Molecule" dialog: the thin face of CEditMoleculeModel, and the base of the crystal editor. The list
// shows the working copy; Add, Delete and Relabel act on whole rows; a click on a heading sorts. OK is offered
// while the list has rows. OK is its only closing button: Escape and the title bar close it as a cancel.
#include "dialogs/edit_molecule_model.h"
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "ui/qn_dialog.h"

#include <memory>

class CGraphicsWnd;
class QBoxLayout;
class QPushButton;
class QTableWidget;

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
        kCount
    };

    explicit CEditMolecule(CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    uint32_t GetHelpCommand(LPARAM) const override { return CommandIds::kHelpMoleculeEditor; }
    CEditMoleculeModel& Model() { return *held_; }

    QTableWidget* SiteList() const { return list_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* RelabelButton() const { return relabel_; }
    QPushButton* OkButton() const { return ok_; }

protected:
    CEditMolecule(CGraphicsWnd* window, std::unique_ptr<CEditMoleculeModel> model, uint32_t templateId);
    // Where a derived editor puts its own controls, above the list.
    QBoxLayout* MainLayout() const { return layout_; }
    // The list shows the working copy again.
    void FillList();
    // The controls a derived editor puts into a row's cells, made again with the row.
    virtual void FillRowControls(int) { }
    // Once its controls are in place: the editor opens at its smallest size and grows only in height; its icon is
    // that of the kind of document it edits.
    void SettleWindow(int documentKind);
    // The width the editor is held at (FitColumns moves it).
    void SetFixedEditorWidth(int width);

private:
    void Build(CGraphicsWnd* window, uint32_t templateId);
    void OnAdd();
    void OnDelete();
    void OnRelabel();
    void OnSort(int column);

    QTableWidget* list_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* relabel_ = nullptr;
    QPushButton* ok_ = nullptr;
    QBoxLayout* layout_ = nullptr;
    int sortColumn_ = 0;
    bool ascending_ = true;
};
