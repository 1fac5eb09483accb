#pragma once

// The cluster dialog's two lists: the elements of the structure, and the sites of the chosen element (or every
// site). They hold no rows: each row's text comes from the dialog's model as the list draws it.
#include "dialogs/cluster_view.h"
#include "ui/sub_edit_list.h"

#include <functional>

// A one-column list of texts that are neither typed nor sorted.
class CClusterList : public CSubEditList {
public:
    CClusterList(int32_t headingId, std::function<QString(int)> text, QWidget* parent);

    bool IsCellEditable(int row, int column) override;
    bool IsColumnSortable(int column) const override;
    bool GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn) override;
    void CellText(int row, int column, bool store, QString& text) override;
    // Takes the row count with redraw held; the rows start unselected. A count the list cannot make room for
    // raises CQNXDefClusterMemErr naming `line`; the list then keeps its rows.
    void TakeRows(int count, int line);

private:
    ColumnDescRec column_;
    std::function<QString(int)> text_;
};

// An element row leads to its sites: it ends in a grey triangle pointing right.
class CDefCluster::CElementList : public CClusterList {
public:
    CElementList(CClusterModel& model, QWidget* parent);
    bool DrawCell(QPainter& painter, int row, int column, const QRect& cell) override;
};

class CDefCluster::CSiteList : public CClusterList {
public:
    CSiteList(CClusterModel& model, QWidget* parent);
};
