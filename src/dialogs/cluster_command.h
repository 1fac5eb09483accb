#pragma once

#include "dialogs/dialog_command.h"

// Define Cluster: enabled while the window shows a structure; opens the dialog modally.
class CClusterCommand : public CDialogCommand {
public:
    CClusterCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
