#pragma once

#include "dialogs/dialog_command.h"

// "Bend Structure...": enabled while two or more atoms are selected; opens the bend radius dialog with the radius
// that wraps the selection once around.
class CBendRadiusCommand : public CDialogCommand {
public:
    CBendRadiusCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
