#pragma once

// Putting the contents of a second structure, the guest, into the structure of a window, the host. The guest
// counts as a molecule (its atom i stands for its site i); its centroid lands on the host's plot centre and it
// keeps the orientation it had on the screen. Both operations leave the host unbuilt: the caller sorts and
// replots it (a crystal host) or updates its site data (a molecule host).
#include "core/core_exceptions.h"
#include "model/structure_rec.h"

QN_DECLARE_EXCEPTION(CQNXCantRedimensionAU, CQNXGraphicsWnd, 23151);
QN_DECLARE_EXCEPTION(CQNXGuestMissingADPs, CQNXGraphicsWnd, 23169);

// A crystal host takes the guest's sites, atom spheres and bond specifications (the table keeps at most its 100
// entries; further guest specifications are left out). The guest's atoms are moved and its specifications marked
// on the way. False, with nothing changed, when the guest lacks an atom for each of its sites; throws
// CQNXCantRedimensionAU, with only the host's selection cleared, when the host cannot grow.
bool InsertStructureSites(StructureRec* host, StructureRec* guest);

// A molecule host (an atom per site) takes the guest's sites and atoms, selected, with their bonds and
// polyhedra: the guest's atoms hand those over and keep none. False, with nothing changed, when either
// structure does not have an atom per site; throws CQNXCantRedimensionAU as above.
bool InsertMoleculeAtoms(StructureRec* host, StructureRec* guest);

// The last step of a placement, once the host is rebuilt and marked modified: a host with displacement data that
// took a guest without any is drawn with default isotropic ellipsoids for the placed atoms, and the user is told
// so (CQNXGuestMissingADPs, a message). True when told.
bool ReportGuestMissingADPs(const StructureRec* host, const StructureRec* guest);
