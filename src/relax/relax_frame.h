#pragma once

#include "relax/relax_data.h"

struct StructureRec;

// Moves the structure's atoms to the positions of a relaxation frame: each atom's view position becomes the
// frame's, its fractional coordinates follow through the inverse of the frame's orientation, and its ellipsoid
// axes move with it. When the structure has been turned since the frame was computed, the view positions are
// taken from the fractional coordinates under the structure's orientation. The centre and extent are measured
// again. Frame atoms outside the structure are skipped.
void ApplyRelaxFrame(StructureRec* structure, const RelaxMoleculeData& frame);
