/*
 * Lists operators as one row with x, y and z expressions, holding no text of its own: CellText
 * reads and stores through the model by row number. Sorting therefore reorders the model's
 * operators, and a repaint is enough to show the new order.
 */
#include "dialogs/gep_list.h"

namespace {

constexpr int kLeft = 0;
constexpr int kAxes = 3;

const ColumnDescRec kGEPColumns[kAxes] = {
    {kLeft, 33, true, -1, -1, 1068, kColumnText},
    {kLeft, 33, true, -1, -1, 1069, kColumnText},
    {kLeft, 34, true, -1, -1, 1070, kColumnText},
};

// The operator's expression a column shows: x in column 1, y in 2, z in 3.
int AxisOf(int column)
{
    return column - 1;
}

} // namespace

CSymmOptions::CGEPList::CGEPList(CSymmOptionsModel& model, QWidget* parent)
    : CSubEditList(parent)
    , model_(model)
{
}

void CSymmOptions::CGEPList::Init(CWnd* owner, int columnCount, int ownerValue)
{
    SetFullRowSelect(true);
    // The base class's SetSortColumn is called by name below, because the override would sort the
    // model at once. Section -1 then leaves the heading without a sort arrow.
    CSubEditList::Init(owner, columnCount, ownerValue);
    // The operators keep the group's order until a heading is clicked.
    CSubEditList::SetSortColumn(0, true);
    Header()->setSortIndicator(-1, Qt::AscendingOrder);
}

bool CSymmOptions::CGEPList::IsCellEditable(int, int column)
{
    // Cells are locked while the model works by symbol.
    return !model_.BySymbol() && column >= 1 && column <= kAxes;
}

bool CSymmOptions::CGEPList::IsColumnSortable(int column) const
{
    return column >= 1 && column <= kAxes;
}

bool CSymmOptions::CGEPList::GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn)
{
    *table = kGEPColumns;
    *stretch = true;
    *stretchColumn = -1;
    return true;
}

void CSymmOptions::CGEPList::SetSortColumn(int column, bool ascending)
{
    CSubEditList::SetSortColumn(column, ascending);
    const int sorted = SortColumn();
    // Column 3 sorts by axis 2 (z); a column other than 2 or 3 falls back to axis 0 (x).
    model_.SortGEPs(sorted == 2 || sorted == 3 ? AxisOf(sorted) : 0, IsSortAscending(sorted));
    viewport()->update();
}

void CSymmOptions::CGEPList::CellText(int row, int column, bool store, QString& text)
{
    // Outside the operators a read gives empty text and a store is ignored.
    const bool cell = row >= 0 && row < int(model_.GEPs().size()) && column >= 1 && column <= kAxes;
    if (!store) {
        text = cell ? model_.CellText(row, AxisOf(column)) : QString();
        return;
    }
    if (cell && model_.StoreCellText(row, AxisOf(column), text))
        RedrawItem(row);
}
