#pragma once

#include "dialogs/dialog_command.h"

// "Copy Graphics...": enabled while the window shows a structure; opens the copy graphics dialog and, after OK,
// has the window put the picture of the chosen size on the clipboard, at the resolution and with the background
// that picture export keeps.
class CCopyGraphicsCommand : public CDialogCommand {
public:
    CCopyGraphicsCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
