/*
 * Runs the bend dialog modally, starting from a radius computed from the window's structure at the
 * moment the command is chosen, so a changed selection gives a fresh proposal.
 */
#include "dialogs/bend_radius_command.h"

#include "dialogs/bend_radius_view.h"
#include "model/record_arrays.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"

CBendRadiusCommand::CBendRadiusCommand()
    : CDialogCommand(CBendRadiusModel::kCommand)
{
}

void CBendRadiusCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(CountSelectedAtoms(window.GetStructure()) > 1);
}

void CBendRadiusCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    CBendRadius dialog(CBendRadiusModel::StartRadius(window.GetStructure()), &window, &window);
    dialog.exec();
}
