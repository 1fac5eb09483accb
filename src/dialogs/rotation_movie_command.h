#pragma once

#include "dialogs/dialog_command.h"

// "Rotation Movie...": enabled while the window shows a structure and records nothing; prepares the recorder of
// the preferred movie type, opens the rotation movie dialog and, after OK, arms the recording of a full turn.
class CRotationMovieCommand : public CDialogCommand {
public:
    CRotationMovieCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
