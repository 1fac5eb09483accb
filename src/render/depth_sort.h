#pragma once

// Pixel positions of everything drawn from view space, and the far-to-near list the painting passes walk. One
// projection serves drawing and picking: every position goes through ProjectPoint (model/projection.h).
#include "model/projection.h"
#include "model/structure_rec.h"

#include <cstdint>

// Every visible atom, every vector tip and every cell point gets its pixel position in a picture of the
// renderer's paint size; hidden atoms keep their old positions.
void ProjectAllPoints(StructureRec* structure);

// A number that changes whenever pixel positions were written (by ProjectAllPoints, or by a caller that placed
// them itself and says so), so that what is derived from a frame's positions knows when to be made again.
uint64_t PixelPositionsSerial();
void MarkPixelPositionsChanged();

// The front reference z: the largest view z of the visible atoms of visible sites, of the tips of their vectors
// and, when the cell is depth-sorted with the atoms, of the cell points. The depth origin lies one maximum
// dimension behind it. With no sites the front reference is 0 and the depth origin stays as it was.
void ComputeFrontReferenceZ(StructureRec* structure);

// Normalised depth of a view z: 1 at the front reference, 0 one maximum dimension behind it.
float NormalisedDepth(const StructureRec* structure, float viewZ);

// Rebuilds the depth-sort list, far to near: every cell point first when the cell is depth-sorted with the atoms
// (those that draw no edge draw nothing when reached), then the visible atoms of visible sites in site order, leaving
// out the atoms that depth cueing would fade out completely. Items at equal depth keep that order.
void BuildZSortList(StructureRec* structure, float smallestRadius);

// The order of two depth-sort items by the context of the last BuildZSortList: an atom by its view z, a cell
// point by its view z less the smallest drawn radius (so it goes behind an atom at the same depth). -1, 0 or 1.
int CompareZSortItems(const ZSortItemRec& a, const ZSortItemRec& b);
