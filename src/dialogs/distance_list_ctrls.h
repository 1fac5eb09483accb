#pragma once

// The distance explorer's three lists: the "from" sites (grouped by element or not), the "to" elements and the
// table of distances found. They hold no rows: each asks the palette's current search record for what it
// shows, and hands ticks, expander clicks and sorting back to the palette.
#include "core/element.h"
#include "ui/sub_edit_list.h"

#include <optional>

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
    // How far a group row's expander turns from pointing right: 0 collapsed, 90 expanded, 45 while pressed.
    int ExpanderAngle(int row) const;

private:
    CDistanceExplorer* palette_;
    std::optional<QNTypes::CQNElement> pressedGroup_;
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
