/*
 * Two of these commands create a structure and one edits the structure shown, but they end in the
 * same call, NewStructureDialog, whose second argument picks the molecule editor (true) or the
 * crystal editor (false). The update methods only set the enabled state. The run methods therefore
 * test the window again, and a command that arrives when its condition no longer holds does
 * nothing.
 */
#include "dialogs/edit_structure_command.h"

#include "dialogs/edit_crystal_model.h"
#include "dialogs/new_structure_dialog.h"
#include "model/structure_rec.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"

CEditStructureCommand::CEditStructureCommand()
    : CDialogCommand(CEditMoleculeModel::kEditStructureCommand)
{
}

void CEditStructureCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.HasStructure());
}

void CEditStructureCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    const StructureRec* structure = window.GetStructure();
    if (!structure)
        return;
    // Any nonzero isMolecule counts as a molecule.
    NewStructureDialog(window, structure->isMolecule != 0);
}

CNewMoleculeCommand::CNewMoleculeCommand()
    : CDialogCommand(CEditMoleculeModel::kNewMoleculeCommand)
{
}

bool CNewMoleculeCommand::TakesCommandIn(const CGraphicsWnd& window, uint32_t) const
{
    return window.IsEmpty();
}

void CNewMoleculeCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.IsEmpty());
}

void CNewMoleculeCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    // Same test as in UpdateCommand, so a new molecule cannot be started over a structure.
    if (window.IsEmpty())
        NewStructureDialog(window, true);
}

CNewCrystalCommand::CNewCrystalCommand()
    : CDialogCommand(CEditCrystalModel::kNewCrystalCommand)
{
}

bool CNewCrystalCommand::TakesCommandIn(const CGraphicsWnd& window, uint32_t) const
{
    return window.IsEmpty();
}

void CNewCrystalCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.IsEmpty());
}

void CNewCrystalCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    if (window.IsEmpty())
        NewStructureDialog(window, false);
}
