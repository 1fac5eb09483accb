#pragma once

#include "dialogs/dialog_command.h"

// Define Vector: enabled while atoms are selected; adds a vector to each of them.
class CDefVectorCommand : public CDialogCommand {
public:
    CDefVectorCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};

// Edit Vector: enabled while vectors are selected; changes them.
class CEditVectorCommand : public CDialogCommand {
public:
    CEditVectorCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
