/*
 * Shows the picture dialog modally and hands its outcome to the window, which does the rendering.
 */
#include "dialogs/export_picture_command.h"

#include "dialogs/export_picture_view.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"

CExportPictureCommand::CExportPictureCommand()
    : CDialogCommand(CExportPictureModel::kCommand)
{
}

void CExportPictureCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.HasStructure());
}

void CExportPictureCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    CExportPicture dialog(&window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A reference into the dialog, which lives on the stack until the export call has returned.
    const CExportPictureModel::Result& result = dialog.Result();
    window.ExportPicture(dialog.FilePath(), result.width, result.height, result.resolution, result.transparent);
}
