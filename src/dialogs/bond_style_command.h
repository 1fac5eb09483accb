#pragma once

#include "dialogs/dialog_command.h"

// The bond style command: enabled while more than one atom is selected; opens the dialog modally, which refuses
// when no bond joins two selected atoms.
class CBondStyleCommand : public CDialogCommand {
public:
    CBondStyleCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
