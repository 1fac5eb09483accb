#pragma once

#include <cstdint>
#include <vector>

// One atom of the relaxation engine. The engine keeps its own flat array, built from the structure when a
// relaxation starts and never shared with the window; ids equal array indices.
struct RelaxAtomRec {
    int32_t id = 0;
    // Element symbol: first letter, second letter or a space, then NUL ("C ", "Cl"). Compared as a whole, so
    // "H " and "D " differ and a one-letter symbol always carries its space.
    char symbol[3] = {' ', ' ', '\0'};
    float x = 0, y = 0, z = 0; // Angstrom, in the structure's view frame
    float r1 = 0; // bond radius, Angstrom
    double cosTheta0 = 0; // cosine of the natural bond angle at this atom
    float Z1 = 0; // effective charge
    float x1 = 0; // non-bonded distance, Angstrom
    double D1 = 0; // non-bonded well depth, eV
    std::vector<int32_t> neighbours; // ids of the bonded atoms, in the structure's bond-list order
    int32_t specialFlag = 0; // 1 or 2 on the halogens of a four-coordinate S, Se or Te
    bool fixed = false; // never moved by the Monte Carlo loop

    int32_t NeighbourCount() const { return static_cast<int32_t>(neighbours.size()); }
    // Whether the symbol is `two` (two characters, e.g. "C " or "Cl").
    bool Is(const char* two) const { return symbol[0] == two[0] && symbol[1] == two[1]; }
    // Hydrogen or deuterium: every rule that names hydrogen takes deuterium alike.
    bool IsHydrogen() const { return Is("H ") || Is("D "); }
    bool IsHalogen() const { return Is("F ") || Is("Cl") || Is("Br") || Is("I "); }
    void SetSymbol(const char* two)
    {
        symbol[0] = two[0];
        symbol[1] = two[1] != '\0' ? two[1] : ' ';
        symbol[2] = '\0';
    }
};
