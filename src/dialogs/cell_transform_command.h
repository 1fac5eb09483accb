#pragma once

#include "dialogs/dialog_command.h"

// "Transform Cell...": enabled for a crystal; opens the cell transformation dialog for the crystal's lattice.
class CTransformCellCommand : public CDialogCommand {
public:
    CTransformCellCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
