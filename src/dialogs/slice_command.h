#pragma once

#include "dialogs/dialog_command.h"
#include "platform/command_names.h"

// "Slice at Plane...": enabled while the lattice plane is shown. Selects the side of the plane with fewer atoms
// and asks which side to keep.
class CSliceCommand : public CDialogCommand {
public:
    static constexpr uint32_t kCommand = CommandIds::kSliceAtLatticePlane;

    CSliceCommand();
    void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) override;
    void RunCommand(CGraphicsWnd& window, uint32_t id) override;
};
