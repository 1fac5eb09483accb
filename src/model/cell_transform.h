#pragma once

// Changing the unit cell of a crystal while the atoms stay where they are: conversion to P 1, supercells, origin
// shifts, a general change of the cell axes, the cell of a lattice plane, and finding the lattice centring of
// the result. A transformation is a 3 x 3 matrix P whose rows are the new axes in terms of the old; fractional
// coordinates then change by Q = (P^T)^-1 and the metric tensor to P G P^T. Every operation leaves the structure
// rebuilt; the window that shows it is redrawn through the model's view host.
#include "core/core_exceptions.h"
#include "core/matrix3x3.h"
#include "model/structure_rec.h"

// Converts the crystal to P 1 (every symmetry image becomes a site). Nothing happens for a crystal already in
// P 1 or one without a visible atom; atoms seen before keep their selection, the others stay hidden.
void ExpandStructureToP1(StructureRec* structure);

// Asks the user before a crystal loses its symmetry (unless the preference "DontShowDiscardSymmetry" says not
// to) and converts it. True when the structure is now in P 1; `asked` tells whether the question was shown.
bool DiscardSymmetry(StructureRec* structure, bool& asked);
// The question alone: true when the user lets the symmetry go (or the preference answers for the user).
bool AskDiscardSymmetry(bool& asked);

// The cell repeated na x nb x nc times; counts below 1 do nothing.
void MakeSupercell(StructureRec* structure, int na, int nb, int nc);

// Moves the origin of the cell by a fractional vector.
void ShiftOrigin(StructureRec* structure, float dx, float dy, float dz);

// The general change of axes. The structure is first converted to P 1; a matrix whose metric has no real cell
// then throws CQNXCellXformInvalidTensor, leaving it in P 1 in its old cell. The space group becomes "X 1" with
// the centring letter X found in the new sites.
void ApplyCellTransform(StructureRec* structure, const Matrix3x3& p);

// A cell whose a and b lie in the plane (h k l). Throws CQNXCellXformNonPlanar when no such cell is found.
void TransformToLatticePlane(StructureRec* structure, int h, int k, int l);
// Three lattice vectors of a lattice with this centring letter: two short ones in the plane (h k l) and a third
// out of it making a right-handed cell of the smallest volume, as the rows of `p`. Throws CQNXCellXformNonPlanar.
void CharacteriseLatticePlane(char16_t letter, int h, int k, int l, Matrix3x3& p);

// The centring of a set of sites: P, or the letter (I, A, B, C, F, R) whose translations carry every site onto
// another with the same label and occupants. False (letter 0) for fewer than two sites.
bool DetectLatticeType(const SiteRec* sites, int count, char16_t& letter);

// The centring matrix of a letter (rows: the centred cell's axes in its primitive cell's; determinant = lattice
// points); false for a letter other than P, A, B, C, F, I, R.
bool CentringMatrix(char16_t letter, Matrix3x3& m);
// The primitive cell in terms of the centred one (the inverse of the centring matrix).
bool CentringToPrimitiveMatrix(char16_t letter, Matrix3x3& p);
// From one centring to another: M_to x M_from^-1; the identity for equal letters.
bool CentringChangeMatrix(char16_t from, char16_t to, Matrix3x3& p);
// Whether a transformation keeps whole lattice points for a lattice of this letter.
bool CheckTransformLatticePoints(char16_t letter, const Matrix3x3& p);
