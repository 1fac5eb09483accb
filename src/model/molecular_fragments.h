#pragma once

// Making the shown part of a molecular crystal consist of whole molecules: hiding atoms and fragments that the
// plot range cut off from their molecules, growing the range until the molecules around the selection are
// complete, and one unit cell of whole molecules. Each works on the atoms' bond lists and the sites'
// coordination numbers.
#include "core/core_exceptions.h"
#include "model/structure_rec.h"

QN_DECLARE_EXCEPTION(CQNXNoBondsDefined, CQNXGraphicsWnd, 23175);
QN_DECLARE_EXCEPTION(CQNXNotMolecularCrystal, CQNXGraphicsWnd, 23181);
QN_DECLARE_EXCEPTION(CQNXCantRepairBonding, CQNXGraphicsWnd, 23197);
QN_DECLARE_EXCEPTION(CQNXRepairMoleculeAtSelErr, CQNXGraphicsWnd, 23198);

// Two fractional positions are the same atom when they agree this closely on every axis.
constexpr float kSameFractionalPosition = 1.1e-4f;

// Hides the visible atoms that miss bonds: of a site bonded to its own kind those with no bond, of a corner site
// those not bonded to a fully bonded atom, of any other site those not fully bonded. Returns how many.
int HideStrandedAtoms(StructureRec* structure);

// Hides, pass after pass, every visible atom with fewer visible partners than its site's coordination number.
// False, with nothing hidden, when no atom is shown or when the last shown atom reaches all the others over
// bonds (the structure is one framework, reported as CQNXNotMolecularCrystal).
bool HideIncompleteFragments(StructureRec* structure);

// Shows the hidden partners of the selected atoms and, where a selected atom still misses bonds, widens the plot
// range by the longest bond of its element and shows again just the atoms shown before plus the partners of the
// selected ones. False (crystals only) when nothing was missing or the range could not be set.
bool RepairSelectionBonding(StructureRec* structure);

// Widens the range by a cell on every side and keeps shown only the molecules of the atoms shown before. False
// when the range could not be set or nothing is left.
bool RepairAllFragments(StructureRec* structure);

// One unit cell of whole molecules: those whose centre lies in the cell, with the single cell outline. False
// when the range could not be set or repaired; the structure then has to be restored by the caller.
bool ShowMoleculesInUnitCell(StructureRec* structure);
