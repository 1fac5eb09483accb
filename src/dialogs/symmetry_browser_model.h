#pragma once

// The space-group browser, without widgets: the settings of the space-group table narrowed by crystal system and
// lattice letter, with or without the non-standard settings, each listed by its short symbol (and its origin
// choice where it has two). A chosen group goes to the crystal editor.
#include "spacegroup/crystal_systems.h"
#include "spacegroup/spacegroup.h"

#include <QString>

#include <span>
#include <vector>

// What a typed symbol finds in the browser's lists.
struct SymbolSearchRec {
    bool parsed = false; // the text names a group; otherwise nothing else is set
    int systemRow = -1; // the group's crystal system; -1 when no row has its code
    QChar letter; // the group's lattice letter; null when the system's letters in use lack it
    int entry = -1; // the item to select among the entries FillGroupList(systemRow, letter) writes; -1 for none
    int wantedOrigin = 0; // the group's origin choice, 0 when none is wanted
    bool found = false; // some item was found, even when none of the wanted origin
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
    // Fills SpacegroupList from entry 0 upward with the groups of a system row and a lattice letter, in table
    // order; the number of entries written (the entries after them are neither read nor cleared).
    int FillGroupList(int systemRow, QChar letter) const;
    // Whether the group is a first-listed (standard) setting of its number.
    static bool IsStandardSetting(const CSpacegroup& group);

    // The system row, lattice letter and item of a typed symbol. The symbol is read with the origin choice and
    // setting code given (0: the parser chooses), and without the setting code when it names no group with it. A
    // non-standard setting, or a group with an origin choice, turns the non-standard settings on.
    SymbolSearchRec FindSymbol(const QString& text, int originChoice = 0, int settingCode = 0);
    // The item a symbol selects among a group list's entries, looked for in passes, each starting after the item
    // of the one before: an item whose text equals the symbol (case aside), then one that begins with it, then
    // the same with the short symbol, which is looked for from then on. An item of another origin than the one
    // wanted (0: any) starts the next pass; so does, where the list holds the setting of `wantedRow` (-1: none
    // named), an item of another setting. -1 when no pass finds such an item; `found` tells whether any found
    // an item at all.
    static int SearchGroupItems(std::span<const SpacegroupListItem> entries, const QString& symbol,
        const QString& shortSymbol, int wantedOrigin, int wantedRow, bool& found);
    // The position in the system row's letters of a lattice letter; -1 when it has none.
    int LatticeIndex(int systemRow, QChar letter) const;

private:
    std::vector<QString> systems_;
    bool nonStandard_ = false;
};
