#include "dialogs/edit_structure_command.h"

#include "app/win_qn_doc.h"
#include "dialogs/edit_crystal_view.h"
#include "model/structure_rec.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"

#include <memory>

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
    std::unique_ptr<CEditMolecule> dialog;
    if (structure->isMolecule)
        dialog = std::make_unique<CEditMolecule>(&window);
    else
        dialog = std::make_unique<CEditCrystal>(&window);
    if (dialog->exec() != QDialog::Accepted)
        return;
    if (CWinQNDoc* document = window.GetDocument())
        document->ChangeDocType(dialog->Model().DocumentType(), false);
}
