#pragma once

#include "relax/relax_window.h"

#include <cstdint>
#include <vector>

struct StructureRec;

// Completes a molecule with hydrogens by a valence rule before a relaxation: B and N take 3 - b, C 4 - b and
// O 2 - b hydrogens (b its bonds; only the first letter of the symbol counts), placed provisionally around the
// atom and bonded to it. Only the selected atoms are completed when any is selected. On success `keepFixed`
// holds every atom but the new hydrogens, for a relaxation that moves only those. False, with nothing changed,
// when the window has no usable molecule or no atom needs a hydrogen; false also when memory runs out.
bool AddMissingHydrogens(CRelaxWindow& window, std::vector<int32_t>& keepFixed);
// Whether AddMissingHydrogens would add any hydrogen to the structure.
bool HydrogensMissing(const StructureRec* structure);

// Bonds the hydrogen at `hydrogen` to the atom whose symbol starts with `letter` at `partner`. Positions closer
// than single-precision epsilon are refused with a line on standard error.
void AddBondBetweenPoints(StructureRec* structure, const float hydrogen[3], char16_t letter, const float partner[3]);

// The first atom whose element symbol starts with `letter` and whose view position lies within 0.0001 A.
bool FindAtomAtPoint(const StructureRec* structure, char16_t letter, const float position[3], int32_t& index);
