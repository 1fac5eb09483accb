/*
 * Makes the command available only for a window whose structure is not a molecule; running it
 * ignores the window, as one palette serves all.
 */
#include "dialogs/plot_range_command.h"

#include "dialogs/plot_range_view.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"

CPlotRangeCommand::CPlotRangeCommand()
    : CDialogCommand(CPlotRange::kCommand)
{
}

void CPlotRangeCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.HasStructure() && !window.IsMolecule());
}

void CPlotRangeCommand::RunCommand(CGraphicsWnd&, uint32_t)
{
    CPlotRangeView::ShowPalette();
}
