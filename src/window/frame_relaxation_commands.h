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
    // Relax Molecule's state, whatever the product's filter makes of it: enabled for a molecule, its text telling
    // a start from a stop. The toolbar, asked first, names a relaxation of the selection on its own.
    void OnUpdateRelaxCommand(CCmdUI& cmdUI);
};
