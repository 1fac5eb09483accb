#pragma once

// What the structure reports count that others may want too.
#include "model/structure_rec.h"

// The bonds between visible atoms of visible sites, each bond once (from its lower-numbered atom).
int CountVisibleBonds(const StructureRec* structure);
