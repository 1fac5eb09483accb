#pragma once

// Deleting the selection of a structure after the user's confirmation, and the change masks of the
// "AtomInfoChanged" messages that the selection and visibility commands send.
#include "model/structure_rec.h"
#include "platform/messages/message_types.h"

constexpr WPARAM kAtomInfoAtomsAddedOrDeleted = 1;
constexpr WPARAM kAtomInfoVisibility = 8;
constexpr WPARAM kAtomInfoBonds = 64;

void SendAtomInfoChanged(StructureRec* structure, WPARAM what);

// Molecules: asks first, then deletes every visible selected atom, remakes the polyhedra and sends
// "AtomInfoChanged" (atoms). False when the user declined.
bool DeleteSelectedAtoms(StructureRec* structure);
// Crystals: asks first, then deletes the site of every visible selected atom with all the atoms generated from it,
// empties the drawing list, remakes the polyhedra and sends "AtomInfoChanged" (atoms). False when declined.
bool DeleteSelectedSites(StructureRec* structure);
