#pragma once

#include "dialogs/dialog_command.h"

// "Lattice Plane...": enabled for a crystal; opens the lattice plane dialog.
class CLatticePlaneCommand : public CDialogCommand {
public:
    CLatticePlaneCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
