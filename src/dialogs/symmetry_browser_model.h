#pragma once

// The space-group browser, without widgets: the settings of the space-group table narrowed by crystal system and
// lattice letter, with or without the non-standard settings, each listed by its short symbol (and its origin
// choice where it has two). A chosen group goes to the crystal editor.
#include "spacegroup/spacegroup.h"

#include <QString>

#include <vector>

struct SymBrowserEntryRec {
    QString text;
    CSpacegroup group;
    bool standard = true; // a first-listed setting of its number
};

class CSymBrowserModel {
public:
    static constexpr uint32_t kTemplateId = 5810;
    static constexpr int kNonStandardBox = 5800;
    static constexpr int kSystemList = 5801;
    static constexpr int kLatticeList = 5802;
    static constexpr int kGroupList = 5803;
    static constexpr int kInfoToggle = 5804;
    static constexpr int kInfoPane = 5805;
    static constexpr int kSymbolEdit = 5806;
    static constexpr int kListsFrame = 5808;

    CSymBrowserModel();

    // The eight crystal systems' names, in browser order.
    const std::vector<QString>& SystemNames() const { return systems_; }
    bool ShowNonStandard() const { return nonStandard_; }
    void SetShowNonStandard(bool on);

    // The lattice letters of a system row (standard ones, or all with the non-standard settings).
    QString LatticeLetters(int systemRow) const;
    // The groups of a system row and a lattice letter, in table order.
    std::vector<SymBrowserEntryRec> Groups(int systemRow, QChar letter) const;

    // The system row, lattice letter and entry of a typed symbol; false when it names no group. The symbol is
    // read with the origin choice and setting code given (0: the parser chooses), and without the setting code
    // when it names no group with it. A non-standard setting turns the non-standard settings on.
    bool FindSymbol(
        const QString& text, int& systemRow, QChar& letter, int& entry, int originChoice = 0, int settingCode = 0);
    // The position in the system row's letters of a lattice letter; -1 when it has none.
    int LatticeIndex(int systemRow, QChar letter) const;

private:
    std::vector<QString> systems_;
    bool nonStandard_ = false;
};
