#pragma once

// The appearance commands of the selected atoms: colour, atom style, labels, and the reset of the per-atom looks.
#include "window/pane_command_group.h"

class CPaneAppearanceCommands : public CPaneCommandTable<CPaneAppearanceCommands> {
public:
    using CPaneCommandTable::CPaneCommandTable;
    static std::span<const Rec> Table();

    void OnSetSelectionColour();
    // `style` is an atom style (QNTypes::AtomStyle).
    void OnSetSelectionStyle(int style);
    void OnResetAtomAppearance();
    void OnToggleSelectionLabels();
    void OnLabelSelectedAtoms();

private:
    // One of the style commands kStyle1-kStyle18.
    void OnStyleCommand(uint32_t id);
    void UpdateLabels(CCmdUI& cmdUI);
};
