#pragma once

// The imaging pane's commands that hide and show atoms: the selected ones, the unselected ones, every molecule but
// the selected ones, and all of them again.
#include "platform/messages/message_types.h"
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
    // wParam: element code (low word), show flag (high word); lParam: a site, or -1 for every site of the element.
    void OnShowHideAtom(WPARAM wParam, LPARAM lParam);
};
