/*
 * Runs the view direction dialog on the stack, so it lives just as long as exec() does; the dialog
 * applies its own result, and exec()'s return value is not needed.
 */
#include "dialogs/view_direction_command.h"

#include "dialogs/view_direction_view.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"

CViewDirectionCommand::CViewDirectionCommand()
    : CDialogCommand(CViewDirectionModel::kCommand)
{
}

void CViewDirectionCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.HasStructure());
}

void CViewDirectionCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    CViewDirSimpleDlg dialog(&window);
    dialog.exec();
}
