/*
 * Opens the bonding editor and returns only once it is closed. A structure is enough to enable the
 * command; no atoms need be selected.
 */
#include "dialogs/edit_bonding_command.h"

#include "dialogs/edit_bonding_view.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"

CEditBondingCommand::CEditBondingCommand()
    : CDialogCommand(CEditBondingModel::kCommand)
{
}

void CEditBondingCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.HasStructure());
}

void CEditBondingCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    CEditBonding dialog(&window);
    dialog.exec();
}
