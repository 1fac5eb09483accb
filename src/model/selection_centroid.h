#pragma once

#include "model/structure_rec.h"

// The mean fractional and the mean view position of every selected atom, visible or not; returns their number.
// Both means are zero when nothing is selected.
int SelectionCentroid(const StructureRec* structure, float fract[3], float view[3]);
