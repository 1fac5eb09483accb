#pragma once

#include "dialogs/dialog_command.h"

// "Export Picture...": enabled while the window shows a structure; opens the picture export dialog and, after
// OK, has the window render the picture at the chosen size and save it to the chosen file.
class CExportPictureCommand : public CDialogCommand {
public:
    CExportPictureCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
