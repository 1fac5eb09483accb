#pragma once

#include "dialogs/dialog_command.h"

// "Move Origin...": enabled for a crystal; opens the origin shift dialog at the centre of the selection.
class CMoveOriginCommand : public CDialogCommand {
public:
    CMoveOriginCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
