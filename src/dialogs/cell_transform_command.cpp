/*
 * Enables the command for a structure that is not a molecule, and opens a modal dialog given the
 * letter from LatticeLetter, which is P for an R lattice on a rhombohedral cell.
 */
#include "dialogs/cell_transform_command.h"

#include "dialogs/cell_transform_view.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"

CTransformCellCommand::CTransformCellCommand()
    : CDialogCommand(CTransformCellModel::kCommand)
{
}

void CTransformCellCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.HasStructure() && !window.IsMolecule());
}

void CTransformCellCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    CTransformCell dialog(CTransformCellModel::LatticeLetter(window.GetStructure()), &window);
    dialog.exec();
}
