#pragma once

// The structure editors' list of sites. It holds no rows: column i + 1 shows column i of the editor's model, and
// every cell asks the model for its text. No cell takes typing: the user works on whole rows (add, delete,
// relabel). A click on a heading sorts the working copy by that column.
#include "dialogs/edit_molecule_view.h"
#include "ui/sub_edit_list.h"

class QKeyEvent;

class CEditMolecule::CSiteList : public CSubEditList {
public:
    // The label column, the first of the list.
    static constexpr int kLabelColumn = CEditMoleculeModel::kLabel + 1;

    CSiteList(CEditMoleculeModel& sites, QWidget* parent);

    bool IsCellEditable(int row, int column) override;
    // The columns the working copy has an order for: label, site occupancy and the three coordinates.
    bool IsColumnSortable(int column) const override;
    bool GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn) override;
    // Records the column and direction, then sorts the working copy by them.
    void SetSortColumn(int column, bool ascending) override;
    void CellText(int row, int column, bool store, QString& text) override;

protected:
    // The format of a left-aligned column.
    static constexpr int32_t kLeftAligned = 0;
    // Whether `row` is a row of the working copy.
    bool HasRow(int row) const { return row >= 0 && row < sites_.RowCount(); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    CEditMoleculeModel& sites_;
};
