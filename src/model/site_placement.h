#pragma once

// A site of a P 1 crystal given a new place in its cell, as the arrow tool's drag and the selection coordinates do:
// the atoms made from the site follow it, each in its own cell, and the bonds follow the atoms.
#include "model/structure_rec.h"

// The site takes the fractional coordinates `reduced` (in the cell, as WrapCopyCoordinate brings them). Each atom
// made from it keeps its cell, takes the new place with its displacement ellipsoid unchanged in shape and size, and
// is shown exactly when it lies inside the plot range and its site is shown. `displacement` (fractional) is how far
// the user moved the site: each selected atom hands its selection to the shown atom of the site nearest to where it
// was moved, so that an atom carried out of the range is wrapped back into it, not lost. Returns whether any atom
// of the site now stands for another image than before (it was wrapped, or was shown or hidden): its bonds then
// belong to another place.
bool PlaceSite(StructureRec* structure, int site, const float reduced[3], const float displacement[3]);

// After PlaceSite said so: the bond lists and polyhedra of the atoms where they now are; the sites keep their
// polyhedron styles.
void RebondPlacedSites(StructureRec* structure);
