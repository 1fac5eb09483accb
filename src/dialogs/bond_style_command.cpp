/*
 * Offers the bond style dialog once two atoms are selected, without checking that a bond joins
 * them.
 */
#include "dialogs/bond_style_command.h"

#include "dialogs/bond_style_view.h"
#include "platform_ui/commands/cmd_ui.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

CBondStyleCommand::CBondStyleCommand()
    : CDialogCommand(CBondStyleModel::kCommand)
{
}

void CBondStyleCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(window.CountSelection().atoms > 1);
}

void CBondStyleCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    // CBondStyle's constructor throws when there is no selected bond, so it too runs inside
    // RunReported.
    RunReported([&] {
        CBondStyle dialog(&window);
        dialog.exec();
    });
}
