/*
 * Ties the palette's menu command to the program's single palette, which finds its own target, so
 * running it ignores the window passed in.
 */
#include "dialogs/angle_calculator_command.h"

#include "dialogs/angle_calculator_view.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"

CCalcAngleCommand::CCalcAngleCommand()
    : CDialogCommand(CCalcAngle::kCommand)
{
}

void CCalcAngleCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.HasStructure());
}

void CCalcAngleCommand::RunCommand(CGraphicsWnd&, uint32_t)
{
    CCalcAngleView::ShowPalette();
}
