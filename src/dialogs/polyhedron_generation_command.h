#pragma once

#include "dialogs/dialog_command.h"

// "Make Polyhedron at Centroid...": enabled while two or more atoms are selected. When an atom already lies at
// the centre of the selection the user is asked first; going on deselects that atom and offers its element and
// label for the new centre.
class CGenPolyhedronCommand : public CDialogCommand {
public:
    CGenPolyhedronCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
