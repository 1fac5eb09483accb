#pragma once

#include "dialogs/dialog_command.h"

// The selection coordinates command: enabled while atoms are selected; a crystal first loses its symmetry (with
// the user's consent) so that each selected atom has a site of its own, then the dialog opens.
class CSelCoordsCommand : public CDialogCommand {
public:
    CSelCoordsCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
