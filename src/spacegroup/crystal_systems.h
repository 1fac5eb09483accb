#pragma once

#include "spacegroup/spacegroup.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// One crystal system as the space-group browser offers it: its code, the string-table id of its name, the
// name itself (empty until a browser loads it), and the lattice letters of its standard settings and of all
// its settings in the space-group table, in the order offered.
struct CrystalSystemRec {
    int32_t systemCode;
    uint32_t nameId;
    QString name;
    QByteArray standardLetters;
    QByteArray allLetters;
};

inline constexpr int kCrystalSystemCount = 8;
inline constexpr int kSpacegroupListSize = 231;

// The eight crystal systems in browser order. Only the name fields are ever written (by the browser).
std::array<CrystalSystemRec, kCrystalSystemCount>& CrystalSystemTable();
// The first row of the table with the code, or null.
CrystalSystemRec* FindCrystalSystem(int systemCode);

// One entry of the browser's list: the text it shows and the setting it stands for.
struct SpacegroupListItem {
    QString text;
    CSpacegroup group;
};

// The fixed list that the browser fills from entry 0 upward; it keeps its own count of used entries.
std::array<SpacegroupListItem, kSpacegroupListSize>& SpacegroupList();
