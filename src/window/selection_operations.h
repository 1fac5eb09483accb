#pragma once

// Deleting the selection of a structure after the user's confirmation.
#include "model/structure_rec.h"

// Molecules: asks first, then deletes every visible selected atom, remakes the polyhedra and sends
// "AtomInfoChanged" (atoms). False when the user declined.
bool DeleteSelectedAtoms(StructureRec* structure);
// Crystals: asks first, then deletes the site of every visible selected atom with all the atoms generated from it,
// empties the drawing list, remakes the polyhedra and sends "AtomInfoChanged" (atoms). False when declined.
bool DeleteSelectedSites(StructureRec* structure);
