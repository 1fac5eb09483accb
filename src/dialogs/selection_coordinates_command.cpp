#include "dialogs/selection_coordinates_command.h"

#include "dialogs/selection_coordinates_view.h"
#include "dialogs/sites_of_their_own.h"
#include "platform_ui/commands/cmd_ui.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

CSelCoordsCommand::CSelCoordsCommand()
    : CDialogCommand(CSelCoordsModel::kCommand)
{
}

void CSelCoordsCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.CountSelection().atoms > 0);
}

void CSelCoordsCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    RunReported([&] {
        bool asked = false;
        if (!GiveSitesOfTheirOwn(window, asked))
            return;
        CEditSelCoords dialog(&window);
        dialog.exec();
        // Accepted or not, the window ends marked modified and drawn afresh: a crystal that lost its symmetry for
        // a cancelled dialog has changed all the same.
        window.MarkModified();
    });
}
