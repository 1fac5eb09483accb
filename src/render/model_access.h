#pragma once

// Reads of a structure's records that the model drawers share: checked atom and site lookups, an atom's sphere
// colour, fractional to view coordinates, and the perspective warp that puts a view point where the perspective
// projection shows it, so that it can then be projected orthographically.
#include "core/colour.h"
#include "core/vector3.h"
#include "model/structure_rec.h"

bool IsAtomIndex(const StructureRec* structure, int atom);
// The site an atom was generated from, or null.
const SiteRec* SiteOfAtom(const StructureRec* structure, int atom);
// The first occupant of the atom's site; no element when there is no site.
QNTypes::CQNElement AtomElementOf(const StructureRec* structure, int atom);
// The colour of the atom's sphere; the default grey when it has none.
QNGraphics::CColor SphereColourOf(const StructureRec* structure, const AtomRec& atom);
// orientation x fractional.
Vector3 FractionalToView(const StructureRec* structure, const float fract[3]);
// With perspective, p scaled about the plot centre by k = D / (D + frontZ - p.z) (D the viewing distance) and
// moved in depth to frontZ - k (frontZ - p.z); without, p.
Vector3 PerspectiveWarp(const StructureRec* structure, const Vector3& p);
