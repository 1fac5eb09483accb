#pragma once

// Bending the selected atoms around an axis parallel to the view's z axis, so that a flat layer seen from the
// side becomes an arc (a tube at the radius that wraps its width once around).
#include "model/structure_rec.h"

// The radius at which the width (view x) of the selected, visible atoms of visible sites closes one full circle;
// 0 without such atoms.
float FullCircleBendRadius(const StructureRec* structure);

// Bends the selected, visible atoms of visible sites around the axis at the middle of their x range, `radius`
// below their lowest point; the lowest point of the bend keeps its height. Their fractional positions (and for a
// molecule their sites') follow. False, with nothing moved, for fewer than two such atoms or a radius of 0.
// Throws CQNXInvalidMatrix when the orientation cannot be inverted.
bool BendSelectedAtoms(StructureRec* structure, float radius);

// The bend of BendSelectedAtoms, after which the plot is centred on the bent structure and its extent measured
// again; false, with nothing changed, when nothing was bent.
bool BendSelectedAtomsAndRefit(StructureRec* structure, float radius);
