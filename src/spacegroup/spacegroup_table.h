#pragma once

#include <cstdint>

// One setting of a space-group type: its number, symbols and the operators of its general positions without
// the centring translations of its lattice letter (the coset representatives), as packed CSymOp codes.
struct SpacegroupRec {
    uint8_t number; // 1 to 230
    const char* schoenflies; // "C2h(5)"; only on the first setting of a number and on both rows of an R group
    const char* shortSymbol; // "P 21/c"; empty on the monoclinic rows of unique axis a or c
    const char* fullSymbol; // "P 1 21/c 1"; its first character is the lattice letter
    uint8_t settingCode; // 0; 10-13, 20-23, 30-33 (monoclinic, tetragonal 30); 101-106; 111, 112
    uint8_t originChoice; // 0, or 1 and 2 for the two origins of a number (a pair marker for 17 and 20)
    const char* originText; // site symmetry of the origin, on some rows with an origin choice
    uint8_t operatorCount; // 1 to 48
    int32_t operators[48]; // the first operatorCount entries; the rest are 0
};

inline constexpr int kSpacegroupRowCount = 529;
inline constexpr int kLastSpacegroupRow = kSpacegroupRowCount - 1;

// Row `index` of the constant table, 0 <= index <= 528, in the fixed order that the lookups rely on: numbers
// ascending, the standard setting of each number first, the hexagonal-axes row of an R group just before its
// rhombohedral-axes row.
const SpacegroupRec& SpacegroupRow(int index);
