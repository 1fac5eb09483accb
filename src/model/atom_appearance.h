#pragma once

// The appearance of single atoms. An atom's look is an entry of the structure's sphere table; changing a few
// atoms gives them entries of their own only when they share theirs with their site or with other visible
// atoms, so that the rest keep their look.
#include "core/colour.h"
#include "core/element.h"
#include "model/structure_rec.h"

// Gives the atom an entry with these values: an equal entry (radius within kSphereRadiusTolerance) when one
// exists, else its own entry edited in place, else a new one. Returns the atom's sphere index (-1 for a bad atom).
int AssignAtomSphere(
    StructureRec* structure, int atom, int style, QNTypes::CQNElement element, float radius, QNGraphics::CColor colour);

// The colour of the first visible, selected atom; opaque black when there is none.
QNGraphics::CColor SelectionColour(const StructureRec* structure);
// The colour, or the atom style, on every visible, selected atom of a visible site; a molecule's sites follow
// their atoms' style. Entries nothing uses any more are removed. Returns how many atoms were changed.
int ColourSelectedAtoms(StructureRec* structure, QNGraphics::CColor colour);
int StyleSelectedAtoms(StructureRec* structure, int style);

// A selected atom of the drawing list shows its label.
bool AnyLabelledSelection(const StructureRec* structure);
// Labels of the drawn, selected atoms: all off when any shows one, else all on. False when nothing is selected.
bool ToggleSelectionLabels(StructureRec* structure);

// Every atom takes its site's look again and entries no site uses are removed.
void ResetAtomsToSiteSpheres(StructureRec* structure);
// One entry per element, each with the look of its first site; every atom takes its site's entry, so an atom
// recoloured on its own comes back to its element's look.
void MergeSpheresByElement(StructureRec* structure);
