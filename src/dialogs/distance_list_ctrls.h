#pragma once

// The distance explorer's three lists: the "from" sites (grouped by element or not), the "to" elements and the
// table of distances found. They hold no rows: each asks the palette's current search record for what it
// shows, and hands ticks, expander clicks and sorting back to the palette.
#include "ui/sub_edit_list.h"

class CDistanceExplorer;

class CFromListCtrl : public CSubEditList {
public:
    CFromListCtrl(CDistanceExplorer* palette, QWidget* parent);
    bool IsCellEditable(int row, int column) override;
    bool IsColumnSortable(int column) const override;
    bool GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn) override;
    void CellValue(int row, int column, bool store, int* value) override;
    bool OnCellClick(
        bool press, bool flag, int row, int column, Qt::KeyboardModifiers modifiers, const QPoint* point) override;
    bool DrawCell(QPainter& painter, int row, int column, const QRect& cell) override;
    void CellText(int row, int column, bool store, QString& text) override;
    // The row count from the palette.
    void Refresh();

private:
    CDistanceExplorer* palette_;
};

class CToListCtrl : public CSubEditList {
public:
    CToListCtrl(CDistanceExplorer* palette, QWidget* parent);
    bool IsCellEditable(int row, int column) override;
    bool IsColumnSortable(int column) const override;
    bool GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn) override;
    void CellValue(int row, int column, bool store, int* value) override;
    bool DrawCell(QPainter& painter, int row, int column, const QRect& cell) override;
    void CellText(int row, int column, bool store, QString& text) override;
    void Refresh();

private:
    CDistanceExplorer* palette_;
};

class CDistanceTable : public CSubEditList {
public:
    CDistanceTable(CDistanceExplorer* palette, QWidget* parent);
    bool IsColumnSortable(int column) const override;
    bool GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn) override;
    void SetSortColumn(int column, bool ascending) override;
    void CellText(int row, int column, bool store, QString& text) override;
    void Refresh();

private:
    CDistanceExplorer* palette_;
};
