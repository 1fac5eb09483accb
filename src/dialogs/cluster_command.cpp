/*
 * Runs the dialog as a stack object, gone once exec returns; exec's result is not used, and
 * enabling depends on HasStructure alone.
 */
#include "dialogs/cluster_command.h"

#include "dialogs/cluster_view.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"

CClusterCommand::CClusterCommand()
    : CDialogCommand(CClusterModel::kCommand)
{
}

void CClusterCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.HasStructure());
}

void CClusterCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    CDefCluster dialog(&window);
    dialog.exec();
}
