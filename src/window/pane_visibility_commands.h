#pragma once

// The imaging pane's commands that hide and show atoms: the selected ones, the unselected ones, every molecule but
// the selected ones, and all of them again.
#include "window/pane_command_group.h"

class CPaneVisibilityCommands : public CPaneCommandTable<CPaneVisibilityCommands> {
public:
    using CPaneCommandTable::CPaneCommandTable;
    static std::span<const Rec> Table();

    void HideUnselectedAtoms();
    void HideSelectedAtoms();
    void OnHideSelected();
    void OnHideOtherMolecules();
    void OnShowAllAtoms();
};
