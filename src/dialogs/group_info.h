#pragma once

// What the space-group browser's information pane shows of a group: its symbols, crystal system, number, origin
// choice with the shift to the other origin, multiplicity and setting text, and whether it is a non-standard
// setting (shown in red).
#include "core/vector3.h"

#include <QString>

class CSpacegroup;

struct GroupInfoRec {
    QString shortSymbol;
    QString fullSymbol;
    QString schoenflies;
    QString systemName;
    int number = 0;
    int originChoice = 0;
    QString originSite;
    Vector3 shift; // to the other origin
    int multiplicity = 0;
    QString settingText;
    bool alternative = false;
};

// General positions times the centring of the lattice letter: P 1; A, B, C, I 2; F 4; R 1 on rhombohedral axes
// and 3 on hexagonal ones; 0 for any other letter.
int GroupMultiplicity(const CSpacegroup& group);
// The name of a crystal-system code; empty for a code without one.
QString CrystalSystemName(int code);
GroupInfoRec GroupInfoOf(const CSpacegroup& group);
