#pragma once

// Where view-space points land in a picture, and the pieces of pure geometry that drawing and measuring share:
// the subdivided unit-cell outline and the tips of atom vectors.
#include <cstdint>
#include <functional>

#include "model/structure_rec.h"

// Runs task(piece, pieces) for every piece of a number of pieces it chooses for work over `records` records, side
// by side, and returns when all are done: how a caller that keeps worker threads lends them to a long piece of
// geometry.
using PieceRunner = std::function<void(int records, const std::function<void(int piece, int pieces)>& task)>;

// The pixel (origin top left, y down) of a view-space point in a picture of the given size: offsets from the
// plot centre times the plot scale (shrunk with depth under perspective), rounded half away from zero.
void ProjectPoint(const StructureRec* structure, const float view[3], int& px, int& py, int width, int height);
// The same position before rounding.
void ProjectPointF(const StructureRec* structure, const float view[3], float& px, float& py, int width, int height);
// The pixel of a point already warped for perspective: offsets from the plot centre times the plot scale alone.
void ProjectWarpedPoint(const StructureRec* structure, const float view[3], int& px, int& py, int width, int height);

// Replaces the cell-point array with the outline of the cells the plot range covers: every edge subdivided
// into segments of about 3 pixels (at most 128 points per cell edge), dashed edges linking every other
// segment, and with `showUnitCellLabels` the origin corner and the far ends of the first a, b and c lines
// flagged for labels. Pixel positions are for a picture of the structure's view size, or left as they were with
// `CellOutlinePixels::LeftToCaller` (a painter that places every point in its own picture right after). The
// outline is made in pieces through `runPieces` when given.
enum class CellOutlinePixels : uint8_t { Placed, LeftToCaller };
void BuildCellOutline(
    StructureRec* structure, const PieceRunner& runPieces = {}, CellOutlinePixels pixels = CellOutlinePixels::Placed);

// Every vector's tip: the atom's fractional position plus the vector, and its view position.
void ComputeVectorTips(StructureRec* structure);

// Site polyhedron styles whose atoms the polyhedral model draws as atoms (1, 5, 6, 10, 11); the atoms of the
// other styles are drawn only as their polyhedra.
bool PolyStyleDrawsAtom(int pstyl);
// Whether the atom is drawn, and so measured and counted, in the current model (in the polyhedral model an
// atom may be hidden inside its polyhedron).
bool IsAtomPolyhedral(const StructureRec* structure, int atom);
// The atom is visible, has as many bonds as its site's coordination number, and all its partners are visible.
bool IsAtomFullyBonded(const StructureRec* structure, int atom);
