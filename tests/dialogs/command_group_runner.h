#pragma once

// Drives a dialog command that the product's filter leaves disabled as the window would once it is let through:
// its registered command group says whether it is enabled and runs it for a real structure window.
#include "modal_dialog_runner.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/command_group.h"

#include <functional>

inline bool GroupEnables(CGraphicsWnd* frame, uint32_t id)
{
    CCommandGroup* group = FindCommandGroup(id);
    if (!group || !frame)
        return false;
    CCmdUI ui(id);
    group->UpdateCommand(*frame, ui);
    return ui.Enabled();
}

// Runs the group's command; while the modal dialog it opens runs, `act` gets the dialog (a dialog still open
// afterwards is cancelled). Returns whether the dialog opened.
template <typename Dialog> bool RunGroupWithDialog(CGraphicsWnd* frame, uint32_t id, std::function<void(Dialog&)> act)
{
    CCommandGroup* group = FindCommandGroup(id);
    if (!group || !frame)
        return false;
    return RunWithDialog<Dialog>([&] { group->RunCommand(*frame, id); }, std::move(act));
}
