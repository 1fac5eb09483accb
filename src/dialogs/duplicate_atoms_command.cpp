/*
 * Runs the duplicate atoms dialog modally for a window with a structure and selected atoms.
 */
#include "dialogs/duplicate_atoms_command.h"

#include "dialogs/duplicate_atoms_view.h"
#include "model/cell_transform.h"
#include "model/structure_rec.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"

CDupAtomsCommand::CDupAtomsCommand()
    : CDialogCommand(CDupAtomsModel::kCommand)
{
}

void CDupAtomsCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.HasStructure() && window.HasSelectedAtoms());
}

void CDupAtomsCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    StructureRec* structure = window.GetStructure();
    if (!structure)
        return;
    bool asked = false;
    // A molecule skips this step. For other structures a false result from DiscardSymmetry ends
    // the command before the dialog is built.
    if (!structure->isMolecule && !DiscardSymmetry(structure, asked))
        return;
    CDupAtoms dialog(&window);
    dialog.exec();
}
