#include "dialogs/site_specification_command.h"

#include "dialogs/site_specification_view.h"
#include "dialogs/sites_of_their_own.h"
#include "platform_ui/commands/cmd_ui.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

CSiteSpecsCommand::CSiteSpecsCommand()
    : CDialogCommand(CSiteSpecsModel::kCommand)
{
}

void CSiteSpecsCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.CountSelection().atoms > 0);
}

void CSiteSpecsCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    RunReported([&] {
        bool asked = false;
        if (!GiveSitesOfTheirOwn(window, asked))
            return;
        CEditSelSpecs dialog(&window);
        dialog.exec();
        // A crystal that lost its symmetry has changed whatever the dialog did, and sites rewritten to the first
        // one's values change it even when those values stood as they were: either must be saved and shown.
        if (asked || dialog.Applied()) {
            window.MarkModified();
            window.UpdateDisplay(CQNDocWnd::kRedrawRendered, 1, 0, 1);
        }
    });
}
