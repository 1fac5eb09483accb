/*
 * Claims the New command for an empty window and opens the crystal editor there.
 */
#include "dialogs/new_crystal_command.h"

#include "dialogs/new_structure_dialog.h"
#include "platform/command_names.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"

CNewCrystalCommand::CNewCrystalCommand()
    : CDialogCommand(CommandIds::kFileNew)
{
}

bool CNewCrystalCommand::TakesCommandIn(const CGraphicsWnd& window, uint32_t) const
{
    return window.IsEmpty();
}

void CNewCrystalCommand::UpdateCommand(CGraphicsWnd&, CCmdUI& cmdUI)
{
    cmdUI.Enable(true);
}

void CNewCrystalCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    // Checked here too, so that running the command directly cannot start a new crystal over a
    // structure; false asks for the crystal editor.
    if (window.IsEmpty())
        NewStructureDialog(window, false);
}
