#pragma once

// The relaxation of the window's molecule: Relax Molecule (which stops a running relaxation) and Add Hydrogens and
// Relax, carried out by the window's relaxation.
#include "window/frame_command_group.h"

#include <span>

class CFrameRelaxationCommands : public CFrameCommandTable<CFrameRelaxationCommands> {
public:
    using CFrameCommandTable::CFrameCommandTable;
    static std::span<const Rec> Table();

    void OnRelaxMolecule();
    void OnAddHydrogensAndRelax();
    // Both commands' state, whatever the product's filter makes of them: enabled for a molecule, their texts
    // telling a relaxation of the selection from one of the whole molecule, and a start from a stop.
    void OnUpdateRelaxCommand(CCmdUI& cmdUI);
};
