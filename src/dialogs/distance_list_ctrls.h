#pragma once

// The distance explorer's three lists: the "from" sites (grouped by element or not), the "to" elements and the
// table of distances found. They hold no rows: each asks the palette's current search record for what it
// shows, and hands ticks, expander clicks and sorting back to the palette.
#include "core/element.h"
#include "ui/sub_edit_list.h"

#include <optional>

class CDistanceExplorer;

// What the three lists share: taking their rows from the palette's record.
class CDistanceListCtrl : public CSubEditList {
public:
    using CSubEditList::CSubEditList;

protected:
    // Takes `count` rows with redraw held, showing `progressText` meanwhile; the top row stays where it was, or
    // goes to row 0 when `toTop`. Nothing happens while the program closes. A list that cannot hold its rows
    // raises CQNXDistExpMemErr, with redraw and progress released.
    void TakeRows(uint32_t progressText, int count, bool toTop);
    // Where the row count is set: its allocation is what can fail.
    virtual void SetRowCount(int count) { SetItemCount(count); }
};

class CFromListCtrl : public CDistanceListCtrl {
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
    // The row count from the palette; `toTop` scrolls back to the first row.
    void Refresh(bool toTop = false);
    // How far a group row's expander turns from pointing right: 0 collapsed, 90 expanded, 45 while pressed.
    int ExpanderAngle(int row) const;

private:
    CDistanceExplorer* palette_;
    std::optional<QNTypes::CQNElement> pressedGroup_;
};

class CToListCtrl : public CDistanceListCtrl {
public:
    CToListCtrl(CDistanceExplorer* palette, QWidget* parent);
    bool IsCellEditable(int row, int column) override;
    bool IsColumnSortable(int column) const override;
    bool GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn) override;
    void CellValue(int row, int column, bool store, int* value) override;
    bool DrawCell(QPainter& painter, int row, int column, const QRect& cell) override;
    void CellText(int row, int column, bool store, QString& text) override;
    void Refresh(bool toTop = false);

private:
    CDistanceExplorer* palette_;
};

class CDistanceTable : public CDistanceListCtrl {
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
