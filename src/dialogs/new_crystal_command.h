#pragma once

#include "dialogs/dialog_command.h"

// New (the framework's New, a crystal) in a window that shows only the empty placeholder: the crystal editor opens
// there for a new crystal. In a window that shows a structure the command is not the window's: it routes on to the
// application's New, which opens another window.
class CNewCrystalCommand : public CDialogCommand {
public:
    CNewCrystalCommand();
    bool TakesCommandIn(const CGraphicsWnd& window, uint32_t id) const override;
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
