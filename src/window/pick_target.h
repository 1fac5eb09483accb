#pragma once

// What the hover and the zapper take an atom under the pointer for: the atom itself, or in the polyhedral model
// the coordination polyhedron the atom is drawn as (only when it owns one), or nothing for a site whose
// polyhedron style hides it; and the mark they draw over it.
#include "platform_ui/gdiplus/gdiplus.h"

struct StructureRec;

// The fill of the marker over a picked atom.
constexpr Gdiplus::ARGB kPickMarkerFill = 0xFFFFFF00u;

enum class PickTarget { kNothing, kAtom, kPolyhedron };

PickTarget TargetOfAtom(const StructureRec* structure, int atom);
// The polyhedron's highlight, or a marker of `radius` over the atom in the contrast colour.
void DrawPickTarget(Gdiplus::Graphics* overlay, const StructureRec* structure, int atom, int radius, PickTarget target);
