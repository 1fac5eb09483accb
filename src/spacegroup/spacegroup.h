#pragma once

#include "core/vector3.h"
#include "spacegroup/sym_op.h"

#include <QString>

#include <cstdint>
#include <vector>

struct SpacegroupRec;

// Symbol forms of CSpacegroup::GetSymbol.
enum SpacegroupSymbolForm : int32_t {
    kSymbolPreferred = 0,
    kSymbolFull = 1,
    kSymbolShort = 2,
    kSymbolSchoenflies = 3,
    kSymbolNumber = 4,
};

// Crystal-system codes: 1 triclinic, 2 monoclinic, 3 orthorhombic, 4 tetragonal, 5 trigonal on hexagonal axes,
// 6 trigonal on rhombohedral axes, 7 hexagonal, 8 cubic; 0 for a group built from operators.
enum CrystalSystemCode : int32_t {
    kCrystalSystemNone = 0,
    kTriclinic = 1,
    kMonoclinic = 2,
    kOrthorhombic = 3,
    kTetragonal = 4,
    kTrigonalHexagonalAxes = 5,
    kTrigonalRhombohedralAxes = 6,
    kHexagonal = 7,
    kCubic = 8,
};

// The space group of a structure: a row of the space-group table with a preferred symbol form and an origin
// choice, or a group built from a list of operators and a lattice letter. A plain value: copied member by
// member. The operator lists hold the general positions without the centring translations; whoever expands
// positions adds GetCentringVectors of the lattice letter.
class CSpacegroup {
public:
    // Row 0 (P 1).
    CSpacegroup();
    // The first row with the number (row 0 when none has it), shown as its number.
    explicit CSpacegroup(int number);
    // A row (outside 0..528: row 0); the origin choice is kept when 0 or the row's own, else the row's.
    CSpacegroup(int row, int originChoice, int symbolForm);

    // Parses the symbol (no origin choice, no setting code); the angles choose the axes of an R group. A text
    // that names no row leaves the group P 1.
    void InitFromSymbol(const QString& symbol, float alpha, float beta, float gamma);
    // A group that is not from the table: the list reduced to one operator per centring class, with the
    // identity, sorted by code without repeats.
    void InitFromOperators(const std::vector<CSymOp>& operators, char16_t latticeLetter);
    // Steps to the next table row; false, leaving P 1, after the last.
    bool MoveNext();

    bool IsFromTable() const { return fromTable_; }
    int GetRow() const { return row_; }
    int GetSymbolForm() const { return symbolForm_; }

    QString GetSymbol(int form, bool exact = false) const;
    QString GetSettingText() const;
    int GetOriginChoice(bool askRow) const;
    QString GetOriginText() const;
    int GetCrystalSystem() const;
    char16_t GetLatticeLetter() const;
    bool GetUniqueAxis(char16_t& letter) const;
    int GetNumber() const;
    int GetGEPCount() const;
    bool IsP1() const;
    bool IsAlternativeSetting() const;
    // Copies the operators out, filling the list on first demand.
    void GetOperators(std::vector<CSymOp>& out);
    // The move from origin choice 1 to origin choice 2 of the group's number, on the standard axes whatever the
    // row's setting: a point at x for origin choice 1 lies at x + shift for origin choice 2. False (and a zero
    // shift) for a group without two origins, and for the A and B settings of a number that has two.
    bool GetOriginShift(Vector3* shift) const;
    // Fixes the cell parameters that the crystal system of `symbol` fixes, and tells which stay free (a, b, c,
    // alpha, beta, gamma).
    void ConstrainCell(const QString& symbol, float& a, float& b, float& c, float& alpha, float& beta, float& gamma,
        bool freeParameters[6]) const;

    bool operator==(const CSpacegroup& other) const;

private:
    const SpacegroupRec& Row() const;

    bool fromTable_ = true;
    int32_t row_ = 0;
    int32_t originChoice_ = 0;
    int32_t symbolForm_ = kSymbolPreferred;
    char16_t latticeLetter_ = u'P';
    std::vector<CSymOp> operators_;
    // Carried along by copies; nothing fills or reads them.
    std::vector<SymOpMatrix> operatorMatrices_;
    bool flag1_ = false;
    bool flag2_ = false;
};

// Crystal-system code of a table row, from its number and setting code.
int CrystalSystemFromIndex(int row);
// True when the three angles, each rounded to a whole degree (halves away from zero), are equal.
bool IsRhombohedralCell(float alpha, float beta, float gamma);
// The centring vectors of a lattice letter: (0, 0, 0) first, then those of A, B, C, I, F or R (obverse, on
// hexagonal axes); the unused slots are zero.
void GetCentringVectors(char16_t latticeLetter, int& count, Vector3 vectors[4]);
// Appends the identity when no operator of the list is the identity.
void EnsureIdentityOp(std::vector<CSymOp>& operators);
// Keeps one operator per centring class of the lattice letter.
void RemoveCentredDuplicates(char16_t latticeLetter, std::vector<CSymOp>& operators);
