#pragma once

#include <QString>

class CSpacegroup;

// Space groups given as text: a number ("14"), a Schoenflies symbol ("C2h(5)"), a short or full
// Hermann-Mauguin symbol in any case, with or without the blank after the lattice letter, with screw subscripts
// in parentheses or after "_", or an older cubic or trigonal notation ("F m 3 m"). An origin suffix ("[origin 2]",
// "[2]") picks the origin choice; the cell angles pick the axes of an R group. Nothing here throws: a text that
// names no row gives false (or -1).

// The row of the text, with its origin choice and the symbol form of the match (number 4, Schoenflies 3, full 1,
// short 2, older notation 0). A setting code or origin choice of 0 accepts any. On false the group is P 1.
bool ParseSpaceGroupSymbol(
    const QString& text, int settingCode, float alpha, float beta, float gamma, int originChoice, CSpacegroup& group);

// The origin choice of a suffix at the end of the text (0 without one). With strip the suffix and the blanks
// before it are cut off; otherwise `position` receives the index of its "[".
int ParseOriginChoice(QString& text, bool strip, int* position = nullptr);

// Table lookups: the first row in table order that matches and whose origin choice and setting code equal the
// non-zero filters; -1 when none does.
int FindSpacegroupRowByNumber(const QString& text, int originChoice, int settingCode);
int FindSpacegroupRowBySchoenflies(const QString& text, int originChoice, int settingCode);
int FindSpacegroupRowByHMSymbol(const QString& text, int& symbolForm, int originChoice, int settingCode);
int FindSpacegroupRowByAlias(const QString& text, int originChoice);

// The crystal-system code of a symbol; the angles tell rhombohedral from hexagonal axes of an R symbol. False,
// with system 1, when the symbol names no row.
bool CrystalSystemFromSymbol(
    const QString& symbol, int originChoice, int& system, float alpha, float beta, float gamma);
