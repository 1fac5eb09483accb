#include "dialogs/edit_molecule_site_list.h"

#include <QKeyEvent>

CEditMolecule::CSiteList::CSiteList(CEditMoleculeModel& sites, QWidget* parent)
    : CSubEditList(parent)
    , sites_(sites)
{
}

bool CEditMolecule::CSiteList::IsCellEditable(int, int)
{
    return false;
}

bool CEditMolecule::CSiteList::IsColumnSortable(int column) const
{
    return column >= kLabelColumn && column <= CEditMoleculeModel::kZ + 1;
}

bool CEditMolecule::CSiteList::GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn)
{
    // Label, site occupancy, x, y and z: left-aligned text in percent of the client width; the last column takes what
    // is left.
    static const ColumnDescRec kMoleculeColumns[] = {
        {kLeftAligned, 12, true, -1, -1, 3901, kColumnText},
        {kLeftAligned, 28, true, -1, -1, 3905, kColumnText},
        {kLeftAligned, 16, true, -1, -1, 3902, kColumnText},
        {kLeftAligned, 16, true, -1, -1, 3903, kColumnText},
        {kLeftAligned, 16, true, -1, -1, 3904, kColumnText},
    };
    *table = kMoleculeColumns;
    *stretch = true;
    *stretchColumn = -1;
    return true;
}

void CEditMolecule::CSiteList::SetSortColumn(int column, bool ascending)
{
    CSubEditList::SetSortColumn(column, ascending);
    sites_.Sort(SortColumn() - 1, IsSortAscending(SortColumn()));
    viewport()->update();
}

void CEditMolecule::CSiteList::CellText(int row, int column, bool store, QString& text)
{
    if (!HasRow(row)) {
        CSubEditList::CellText(row, column, store, text);
        return;
    }
    if (!store) {
        text = sites_.CellText(row, column - 1);
        return;
    }
    if (sites_.StoreCellText(row, column - 1, text))
        RedrawItem(row);
}

void CEditMolecule::CSiteList::keyPressEvent(QKeyEvent* event)
{
    // No cell opens for typing here, so Enter and Escape stay the dialog's: OK, and closing it.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->ignore();
        return;
    default:
        CSubEditList::keyPressEvent(event);
    }
}
