#pragma once

#include "dialogs/dialog_command.h"

// "Insert Space at Plane...": enabled for a crystal whose lattice plane is shown. The crystal loses its symmetry
// first (the user is asked); the dialog then never offers a width that would close the gap past the atom nearest
// to the plane.
class CInsertSpaceCommand : public CDialogCommand {
public:
    CInsertSpaceCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
