#pragma once

// The bond, fragment, lattice-plane, cell and symmetry operations on the pane's structure
// (pane_fragment_commands.cpp, pane_cell_commands.cpp, pane_plane_commands.cpp), the copies of atoms and the
// polyhedra that dialogs ask for (pane_duplicate_atoms.cpp, pane_polyhedron_commands.cpp), and how a failed
// operation puts the structure back.
#include "window/pane_command_group.h"

class CStructureSnapshot;
struct PolyhedronRequest;

class CPaneStructureOperations : public CPaneCommandTable<CPaneStructureOperations> {
public:
    using CPaneCommandTable::CPaneCommandTable;
    static std::span<const Rec> Table();

    void OnAutoGenerateBonds();
    void OnRemoveCustomBonds();
    void OnHideStrandedAtoms();
    void OnHideFragments();
    // Throws CQNXCantRepairBonding when there is nothing to repair.
    void OnRepairBondingAtSelection();
    void OnCompleteMolecules();
    void OnRepairFragments();
    void OnMoleculesInUnitCell();
    void OnReportPlaneDistances();
    void OnDiscardSymmetry();
    void OnShowAsymmetricUnit();
    // Bends the selected atoms around an axis `radius` Angstrom below them, then measures and redraws.
    void BendSelectedAtoms(float radius);
    // Opens a gap of `width` Angstrom in the crystal at the shown lattice plane and redraws.
    void InsertSpaceAtPlane(float width);
    // "DuplicateAtoms": copies of the selected atoms shifted by a view-space offset (Angstrom); false when none
    // were made (nothing selected, or the crystal kept its symmetry).
    bool OnDuplicateAtoms(const float offset[3]);
    // "MakePolyhedron": a new centre site at the centre of the selected atoms, bonded as the request says.
    // Throws CQNXCantMakePoly, with nothing changed, for fewer than two selected atoms.
    void OnMakePolyhedron(const PolyhedronRequest& request);
    // Puts the structure back as it was when the snapshot was taken, then redraws and broadcasts the change.
    void RestoreStructure(CStructureSnapshot& snapshot);
};
