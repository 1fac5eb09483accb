/*
 * Opens the origin shift dialog with a start taken from the selection and leaves the change itself
 * to the dialog's OK.
 */
#include "dialogs/origin_shift_command.h"

#include "dialogs/origin_shift_view.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"

CMoveOriginCommand::CMoveOriginCommand()
    : CDialogCommand(CMoveOriginModel::kCommand)
{
}

void CMoveOriginCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.HasStructure() && !window.IsMolecule());
}

void CMoveOriginCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    // A molecule has no cell whose origin could move.
    if (window.IsMolecule())
        return;
    // Taken once, before the dialog opens. The result of exec is not needed, as accept does the
    // applying.
    const std::array<float, 3> start = CMoveOriginModel::StartShift(window.GetStructure());
    CMoveOrigin dialog(start[0], start[1], start[2], &window);
    dialog.exec();
}
