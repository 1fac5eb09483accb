/*
 * Enables the two vector commands by what is selected in the window, and runs the matching dialog
 * modally on that window. The result of exec() is not used, because CDefVector applies its values
 * itself in accept().
 */
#include "dialogs/vector_command.h"

#include "dialogs/vector_view.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"

CDefVectorCommand::CDefVectorCommand()
    : CDialogCommand(CVectorModel::kDefineCommand)
{
}

void CDefVectorCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.CountSelection().atoms > 0);
}

void CDefVectorCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    CDefVector dialog(&window);
    dialog.exec();
}

CEditVectorCommand::CEditVectorCommand()
    : CDialogCommand(CVectorModel::kEditCommand)
{
}

void CEditVectorCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.CountSelection().vectors);
}

void CEditVectorCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    CEditVector dialog(&window);
    dialog.exec();
}
