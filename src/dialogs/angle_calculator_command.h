#pragma once

#include "dialogs/dialog_command.h"

// "Angle Calculator": enabled while the window shows a structure; shows the angle calculator palette.
class CCalcAngleCommand : public CDialogCommand {
public:
    CCalcAngleCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
