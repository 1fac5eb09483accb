/*
 * Disables its menu entry while the window has no structure, and otherwise runs the dialog
 * modally, so RunCommand returns only once it is closed.
 */
#include "dialogs/lattice_plane_command.h"

#include "dialogs/lattice_plane_view.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"

CLatticePlaneCommand::CLatticePlaneCommand()
    : CDialogCommand(CLatticePlaneModel::kCommand)
{
}

void CLatticePlaneCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.HasStructure());
}

void CLatticePlaneCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    CLatticePlane dialog(&window);
    dialog.exec();
}
