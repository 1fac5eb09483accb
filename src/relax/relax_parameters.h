#pragma once

#include "relax/relax_data.h"

#include <cstdint>

// Energies of the engine are in electron-volts.
constexpr double kEvPerKcal = 0.0433634;

// Natural angles as the element table stores them: cosines rounded to 11 significant digits.
constexpr double kCos180 = -1;
constexpr double kCos120 = -0.5;
constexpr double kCos109_47 = -0.33331324756;
constexpr double kCos106_7 = -0.28736051985;
constexpr double kCos104_51 = -0.25054897388;
constexpr double kCos93_8 = -0.0662739004;
constexpr double kCos92_1 = -0.0366437087;
constexpr double kCos91_6 = -0.02792163872;
constexpr double kCos90_6 = -0.01047178411;
constexpr double kCos90_25 = -0.00436330928;
constexpr double kCos90 = 0;

// One row of the element parameter table (one force-field type per element).
struct RelaxElementRec {
    char symbol[3];
    float r1; // bond radius, Angstrom
    double cosTheta0; // natural bond angle
    float x1; // non-bonded distance, Angstrom
    double D1; // non-bonded well depth, eV
    float Z1; // effective charge
};

// The 104 rows: the elements to 103 (spelled Lw) and deuterium.
constexpr int32_t kRelaxElementCount = 104;
extern const RelaxElementRec gRelaxElements[kRelaxElementCount];

// What an atom whose symbol is in no row keeps.
constexpr float kRelaxDefaultR1 = 1.0f;
constexpr float kRelaxDefaultZ1 = 0.0001f;
constexpr float kRelaxDefaultX1 = 3.0f;

// The row of a two-character symbol, or null.
const RelaxElementRec* FindRelaxElement(const char* symbol);

// The three passes that parameterise the atoms, run in this order before any term list is built:
// the table values (or the defaults) by symbol,
void AssignElementParameters(RelaxMoleculeData& data);
// the axial (1) and equatorial (2) flags of the four halogens around a four-coordinate S, Se or Te,
void AssignSpecialBonding(RelaxMoleculeData& data);
// and the non-bonded distance and depth of C, H, D, O and N by their bonding.
void AssignNonBondedParameters(RelaxMoleculeData& data);
