#pragma once

// The crystal editor's list of sites: the molecule editor's list with the displacement columns U11 .. Uiso and the
// Type column, a button whose menu names the site's ADP type. Like every cell of the editors' lists the button takes
// no input: it is drawn disabled and a press opens no menu. Its columns are laid out once, when the editor opens:
// the list wider than the dialog is what FitColumns widens the dialog for, and columns following the width would
// outgrow it again.
#include "dialogs/edit_crystal_view.h"
#include "dialogs/edit_molecule_site_list.h"

#include <memory>

class QMenu;

class CEditCrystal::CSiteList : public CEditMolecule::CSiteList {
public:
    // The Type column.
    static constexpr int kTypeColumn = CEditCrystalModel::kAdpType + 1;

    CSiteList(CEditCrystalModel& sites, QWidget* parent);
    ~CSiteList() override;

    // The column table on the first request only.
    bool GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn) override;
    // The Type button's menu, the site's type checked; a chosen item sets the site's ADP type.
    void CellButton(int row, int column, bool store, QMenu** menu, int* command, bool* disabled) override;

private:
    QMenu* TypeMenu();

    CEditCrystalModel& crystal_;
    std::unique_ptr<QMenu> typeMenu_;
    bool tableGiven_ = false;
};
