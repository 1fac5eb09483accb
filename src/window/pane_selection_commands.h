#pragma once

// The imaging pane's commands that select atoms, delete the selection and cut its bonds to the rest, and the
// Edit menu's items as this window offers them.
#include "window/pane_command_group.h"

class CPaneSelectionCommands : public CPaneCommandTable<CPaneSelectionCommands> {
public:
    using CPaneCommandTable::CPaneCommandTable;
    static std::span<const Rec> Table();

    // A command that changes only the selection redraws the picture afterwards, since nothing else does.
    bool Run(uint32_t id) override;

    void OnSelectAllVisible();
    void OnInvertSelection();
    void OnSelectMolecules();
    void OnSelectNeighbours();
    void OnSelectWholeSites();
    // The selected annotations, atoms (or their sites, in a crystal) and vectors, in that order.
    void OnDeleteSelection();
    void OnDeleteSelectedAtoms();
    void OnUnbondFromUnselected();

private:
    void OnClearSelection();
};
