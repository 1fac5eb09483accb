#pragma once

#include "dialogs/dialog_command.h"

// "Set Scale...": enabled while the window shows a structure; opens the plot scale dialog modally.
class CPlotScaleCommand : public CDialogCommand {
public:
    CPlotScaleCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
