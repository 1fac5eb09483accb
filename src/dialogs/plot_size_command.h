#pragma once

#include "dialogs/dialog_command.h"

// "Plot Size...": enabled while the window has its graphics pane and is not in full screen; opens the plot
// size dialog modally.
class CPlotSizeCommand : public CDialogCommand {
public:
    CPlotSizeCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
