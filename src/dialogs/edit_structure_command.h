#pragma once

#include "dialogs/dialog_command.h"

// Edit structure: enabled while the window shows a structure; opens the molecule editor for a molecule and the
// crystal editor otherwise. OK leaves the sites as they are and moves the document to the editor's kind.
class CEditStructureCommand : public CDialogCommand {
public:
    CEditStructureCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};

// New molecule: enabled while the window shows only the empty placeholder; opens the molecule editor for a new
// molecule. In a window with a structure the command is left to the program, as New is.
class CNewMoleculeCommand : public CDialogCommand {
public:
    CNewMoleculeCommand();
    bool TakesCommandIn(const CGraphicsWnd& window, uint32_t id) const override;
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};

// New in a window that shows only the empty placeholder: opens the crystal editor for a new crystal. In a window
// with a structure, New is left to the program, which opens a new window.
class CNewCrystalCommand : public CDialogCommand {
public:
    CNewCrystalCommand();
    bool TakesCommandIn(const CGraphicsWnd& window, uint32_t id) const override;
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
