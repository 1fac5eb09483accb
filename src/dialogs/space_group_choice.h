#pragma once

// A space group as the crystal editor and the space-group browser hand it to each other: the symbol as typed, the
// origin choice (0: none, or the parser's choice) and the setting code of the table row (0: chosen by the parser).
// "FindSGSymbol" carries one to the crystal editor; the posted form's record belongs to the editor.
#include <QString>

struct SpaceGroupChoiceRec {
    QString symbol;
    int originChoice = 0;
    int settingCode = 0;
};
