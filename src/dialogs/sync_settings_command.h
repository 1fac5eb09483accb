#pragma once

#include "dialogs/dialog_command.h"

// "Synchronise...": enabled outside full screen while more than one structure window is open; opens the
// synchronisation settings, and after OK with all windows as the target synchronises them at once.
class CSyncSettingsCommand : public CDialogCommand {
public:
    CSyncSettingsCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
