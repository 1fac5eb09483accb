#pragma once

// The bonding editor's list: one row per bond specification of the editor's model. The From and To cells each
// hold a list of the structure's elements, laid over the cell as the cell is drawn; Bmin and Bmax are typed in
// place; the coordination the row gives is drawn in two lines.
#include "ui/id_combo.h"
#include "ui/sub_edit_list.h"

#include <QFont>

#include <map>

class CEditBondingModel;

// The element list of a From or To cell, its items carrying their elements. A choice of the user tells the
// list's owner "EditBondingSelElement" with the serial of its row.
class CBondListCombo : public CIDCombo<QNTypes::CQNElement> {
public:
    CBondListCombo(CWnd* owner, int serial, QWidget* parent);
    int Serial() const { return serial_; }
    // The rectangle last given, so that drawing the cell again moves nothing.
    QRect& LastRect() { return lastRect_; }

private:
    int serial_;
    QRect lastRect_;
};

class CBondsList : public CSubEditList {
public:
    CBondsList(CEditBondingModel& model, QWidget* parent);

    // Columns, rows two lines high, sorted by number.
    void Init(CWnd* owner, int columnCount, int ownerValue) override;
    bool IsCellEditable(int row, int column) override;
    bool IsColumnSortable(int column) const override;
    bool GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn) override;
    // The rows sorted stably by the column, then shown again.
    void SetSortColumn(int column, bool ascending) override;
    bool DrawCell(QPainter& painter, int row, int column, const QRect& cell) override;
    void CellText(int row, int column, bool store, QString& text) override;

    // The rows of the model, each with its two element lists (made for new rows, dropped with gone ones). A list
    // that cannot hold that many rows raises CQNXAllocationFailed naming `line`, and keeps the rows it showed.
    void TakeRows(int line);
    // The element list of a row's From (kFrom) or To (kTo) cell; null for other columns.
    CBondListCombo* ElementCombo(int row, int column) const;
    // The row's element lists show the model's choice again.
    void ShowElements(int row);
    // An element list that no longer lies inside its cell hides until its cell is drawn again.
    void HideMisplacedCombos();
    QFont CoordinationFont() const;
    // Whether the list runs by number from the greatest down.
    bool DescendingByNumber() const;

protected:
    void scrollContentsBy(int dx, int dy) override;
    // Where the list takes its row count.
    virtual void SetRowCount(int count) { SetItemCount(count); }

private:
    struct RowCombos {
        CBondListCombo* from = nullptr;
        CBondListCombo* to = nullptr;
    };
    CBondListCombo* MakeCombo(int serial, int controlId);
    void PlaceCombo(CBondListCombo* combo, const QRect& cell);
    static QRect ComboRect(const QRect& cell);

    CEditBondingModel& model_;
    std::map<int, RowCombos> combos_; // by row serial
};
