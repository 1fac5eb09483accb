// The imaging pane's cell, symmetry and bend commands: conversion to P 1, the asymmetric unit, and bending the
// selected atoms.
#include "window/pane_structure_operations.h"

#include "model/asymmetric_unit.h"
#include "model/bend_atoms.h"
#include "model/cell_transform.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"

#include <algorithm>

void CPaneStructureOperations::OnDiscardSymmetry()
{
    StructureRec* structure = host_.GetStructure();
    if (!structure)
        return;
    // Asked whatever the space group: the user sees the same question for every crystal.
    bool asked = false;
    if (AskDiscardSymmetry(asked))
        ExpandStructureToP1(structure);
    host_.TakeFocus();
}

void CPaneStructureOperations::OnShowAsymmetricUnit()
{
    StructureRec* structure = host_.GetStructure();
    if (!structure || !ShowAsymmetricUnit(structure))
        return;
    // Only what is shown changes: the document is not modified by it.
    host_.SetForceRender();
    host_.RedrawPane();
}

void CPaneStructureOperations::BendSelectedAtoms(float radius)
{
    StructureRec* structure = host_.GetStructure();
    if (structure && BendSelectedAtomsAndRefit(structure, radius))
        host_.ModelChanged(true);
}
