#pragma once

// Atoms of the polyhedral model that are not polyhedra: stick atoms with cylinder bonds (site styles 4, 6, 9
// and 11, and the centres of styles 4 and 9) and atoms with line bonds (styles 5 and 10), drawn with their bonds
// and vectors in painter's order.
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/graphics.h"

#include <vector>

// The visible bonded atoms (atom and site visible) behind the atom (view z below its own) and those in front or
// level with it, each ordered far to near.
void SplitBondedAtoms(const StructureRec* structure, int atom, std::vector<int>& behind, std::vector<int>& front);

void DrawPolyhedralStickAtom(Gdiplus::Graphics* graphics, StructureRec* structure, int atom);
// With `drawAtom` the atom itself is drawn and its bonds start at its surface; without, it shows only its
// selection dot.
void DrawPolyhedralWireAtom(Gdiplus::Graphics* graphics, StructureRec* structure, int atom, float depth, bool drawAtom);
