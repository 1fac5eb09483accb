/*
 * Extends the molecule editor's site list with the crystal columns and a menu button for the ADP
 * type. The base class and this one work on the same model, held here as crystal_ for the calls
 * that only the crystal model has. CellButton serves both to describe the button and to store a
 * choice, translating between menu commands and ADP types through the model.
 */
#include "dialogs/edit_crystal_site_list.h"

#include "platform/strings/string_table.h"

#include <QMenu>

CEditCrystal::CSiteList::CSiteList(CEditCrystalModel& sites, QWidget* parent)
    : CEditMolecule::CSiteList(sites, parent)
    , crystal_(sites)
{
}

// Defined here, where QMenu is a complete type, because the header only declares it and typeMenu_
// must delete it.
CEditCrystal::CSiteList::~CSiteList() = default;

// The widths add up to 150 percent, so the columns need more room than the client area offers. The
// table is static, which keeps the returned pointer valid after the call.
bool CEditCrystal::CSiteList::GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn)
{
    // Label, site occupancy, x, y, z, U11, U22, U33, U23, U13, U12, Uiso and Type, in percent of the client width.
    static const ColumnDescRec kCrystalColumns[] = {
        {kLeftAligned, 12, true, -1, -1, 3705, kColumnText},
        {kLeftAligned, 25, true, -1, -1, 3721, kColumnText},
        {kLeftAligned, 11, true, -1, -1, 1068, kColumnText},
        {kLeftAligned, 11, true, -1, -1, 1069, kColumnText},
        {kLeftAligned, 11, true, -1, -1, 1070, kColumnText},
        {kLeftAligned, 10, true, -1, -1, 1056, kColumnText},
        {kLeftAligned, 10, true, -1, -1, 1059, kColumnText},
        {kLeftAligned, 10, true, -1, -1, 1061, kColumnText},
        {kLeftAligned, 10, true, -1, -1, 1060, kColumnText},
        {kLeftAligned, 10, true, -1, -1, 1058, kColumnText},
        {kLeftAligned, 10, true, -1, -1, 1057, kColumnText},
        {kLeftAligned, 10, true, -1, -1, 1062, kColumnText},
        {kLeftAligned, 10, true, -1, -1, 3707, kColumnButton},
    };
    if (tableGiven_)
        return false;
    tableGiven_ = true;
    *table = kCrystalColumns;
    *stretch = false;
    *stretchColumn = -1;
    return true;
}

void CEditCrystal::CSiteList::CellButton(int row, int column, bool store, QMenu** menu, int* command, bool* disabled)
{
    if (column != kTypeColumn || !HasRow(row)) {
        CEditMolecule::CSiteList::CellButton(row, column, store, menu, command, disabled);
        return;
    }
    // Storing reads the command and so needs a valid pointer; when describing the button, each
    // output may be null.
    if (store) {
        crystal_.SetAdpType(row, CEditCrystalModel::AdpTypeOfCommand(uint32_t(*command)));
        RedrawItem(row);
        return;
    }
    const uint32_t current = CEditCrystalModel::CommandOfAdpType(crystal_.Row(row).adpType);
    if (command)
        *command = int(current);
    if (disabled)
        *disabled = false;
    if (menu) {
        *menu = TypeMenu();
        // One menu serves all rows, so every item's check is set anew for the row asked about;
        // otherwise the previous site's type would stay checked.
        for (QAction* item : (*menu)->actions())
            item->setChecked(item->data().toUInt() == current);
    }
}

// The menu is built on first use and stays owned by the list, so callers must not delete it.
QMenu* CEditCrystal::CSiteList::TypeMenu()
{
    if (!typeMenu_) {
        typeMenu_ = std::make_unique<QMenu>();
        for (uint32_t command : CEditCrystalModel::kAdpTypeCommands) {
            QAction* item = typeMenu_->addAction(LoadResString(command));
            item->setData(int(command));
            item->setCheckable(true);
        }
    }
    return typeMenu_.get();
}
