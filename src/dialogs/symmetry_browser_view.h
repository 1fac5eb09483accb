#pragma once

// The space-group browser: the thin face of CSymBrowserModel, opened from the crystal editor. Three lists narrow
// the table by crystal system, lattice letter and group; a typed symbol is found in them; a chosen group goes to
// the editor at once.
#include "dialogs/model_holder.h"
#include "dialogs/symmetry_browser_model.h"
#include "ui/qn_dialog.h"

#include <functional>
#include <vector>

class CGroupInfoPane;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QToolButton;

class CSymBrowser : private CModelHolder<CSymBrowserModel>, public CToolTipDialog {
public:
    // `chosen` receives each group the user selects; `symbol` is the editor's current symbol.
    CSymBrowser(const QString& symbol, std::function<void(const CSpacegroup&)> chosen, QWidget* parent);

    uint32_t GetTemplateID() const override { return CSymBrowserModel::kTemplateId; }
    CSymBrowserModel& Model() { return *held_; }

    QListWidget* SystemList() const { return systems_; }
    QListWidget* LatticeList() const { return lattices_; }
    QListWidget* GroupList() const { return groups_; }
    QLineEdit* SymbolEdit() const { return symbol_; }
    QCheckBox* NonStandardBox() const { return nonStandard_; }
    QToolButton* InfoToggle() const { return infoToggle_; }
    CGroupInfoPane* InfoPane() const { return infoPane_; }
    // Shows or hides the information pane under the lists.
    void SetInfoShown(bool shown);

private:
    void FillLattices();
    void FillGroups();
    void OnGroupSelected();
    // Selects the symbol's system, lattice and group; false when it names none.
    bool FindSymbol(const QString& text);

    std::function<void(const CSpacegroup&)> chosen_;
    QListWidget* systems_ = nullptr;
    QListWidget* lattices_ = nullptr;
    QListWidget* groups_ = nullptr;
    QLineEdit* symbol_ = nullptr;
    QCheckBox* nonStandard_ = nullptr;
    QToolButton* infoToggle_ = nullptr;
    CGroupInfoPane* infoPane_ = nullptr;
    std::vector<SymBrowserEntryRec> entries_;
    bool updating_ = false;
};
