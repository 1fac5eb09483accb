#pragma once

#include "dialogs/dialog_command.h"

// Edit Bonding: enabled while the window shows a structure; opens the bonding editor modally.
class CEditBondingCommand : public CDialogCommand {
public:
    CEditBondingCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
