#pragma once

// "Duplicate Atoms": asks for the duplicates' offset and has the window duplicate its selected atoms; a crystal
// with symmetry is first taken to P 1, with the user's consent.
#include "dialogs/dialog_command.h"

class CDupAtomsCommand : public CDialogCommand {
public:
    CDupAtomsCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
