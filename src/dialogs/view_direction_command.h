#pragma once

#include "dialogs/dialog_command.h"

// "Set View Direction...": enabled while the window shows a structure; opens the dialog modally.
class CViewDirectionCommand : public CDialogCommand {
public:
    CViewDirectionCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
