#pragma once

// Showing only the asymmetric unit of a crystal: the plot range around the sites, and of each site only the atom
// at the site's own position.
#include "model/structure_rec.h"

// Returns false, with the structure unchanged, when the range could not be set.
bool ShowAsymmetricUnit(StructureRec* structure);
