#pragma once

#include "dialogs/dialog_command.h"

// "Plot Range...": enabled while the window shows a crystal; shows the plot range palette.
class CPlotRangeCommand : public CDialogCommand {
public:
    CPlotRangeCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
