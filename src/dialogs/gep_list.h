#pragma once

// The symmetry options' list of general equivalent positions: one row per operator of the dialog's model, its x,
// y and z expressions in three columns, typed in place while the symmetry is defined by its GEPs.
#include "dialogs/symmetry_options_view.h"
#include "ui/sub_edit_list.h"

class CSymmOptions::CGEPList : public CSubEditList {
public:
    CGEPList(CSymmOptionsModel& model, QWidget* parent);

    // Whole rows selected, and no column sorted until a heading is clicked.
    void Init(CWnd* owner, int columnCount, int ownerValue) override;
    bool IsCellEditable(int row, int column) override;
    bool IsColumnSortable(int column) const override;
    bool GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn) override;
    // The operators sorted stably by the column's expression, then shown again.
    void SetSortColumn(int column, bool ascending) override;
    void CellText(int row, int column, bool store, QString& text) override;

private:
    CSymmOptionsModel& model_;
};
