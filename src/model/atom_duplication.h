#pragma once

// Copies of the selected atoms, shifted by an offset along the view axes (x right, y up, z towards the viewer;
// Angstrom). Both run under the status text "Duplicating the selected atoms...".
#include "model/structure_rec.h"

#include <QString>

// A molecule gains one atom and one site per selected atom, each copy bonded to the copies of the source's
// selected, visible neighbours; the copies end selected and their sources not. Returns the number of copies.
// Throws CQNXInvalidMatrix, with the structure unchanged, when the orientation cannot be inverted.
int DuplicateMoleculeAtoms(StructureRec* structure, const float offset[3]);

// A crystal, once its symmetry is discarded (which the user is asked about), gains a copy of every site with a
// selected atom, brought into the cell; an offset of almost nothing becomes 0.001 Angstrom to the right so that
// no copy falls on its source. The crystal is rebuilt with `title` for the log; the copies' atoms inside the plot
// range are shown and end selected, the others stay hidden and unselected, and the other atoms keep whether they
// are shown. False when the user kept the symmetry.
bool DuplicateCrystalSites(StructureRec* structure, const QString& title, const float offset[3]);

// A fractional coordinate brought into the cell as the copies are: above 1 the integer part goes, below 0 it
// goes and 1 is added, and then anything above 0.99999 or below 0.00001 becomes 0.
float WrapCopyCoordinate(float value);
