/*
 * Narrows the space-group table to the rows of one crystal system and lattice letter, and finds
 * the row that a typed symbol means. FillGroupList writes its matches into the shared
 * SpacegroupList and returns how many are valid, so each call overwrites the result of the one
 * before. FindSymbol parses the text, works out the system and letter, refills that list and
 * searches it. The non-standard flag steers both the letters offered and the rows listed, so it
 * has to be settled before either is asked for.
 */
#include "dialogs/symmetry_browser_model.h"

#include "platform/strings/string_table.h"
#include "spacegroup/crystal_systems.h"
#include "spacegroup/spacegroup_parse.h"
#include "spacegroup/spacegroup_table.h"

#include <algorithm>

namespace {

constexpr uint32_t kOriginTexts[] = {1554, 1555};

// The trigonal systems on hexagonal and on rhombohedral axes share their rows.
bool SameSystemBlock(int code, int system)
{
    if (code == kTrigonalHexagonalAxes || code == kTrigonalRhombohedralAxes)
        return system == kTrigonalHexagonalAxes || system == kTrigonalRhombohedralAxes;
    return system == code;
}

} // namespace

CSymBrowserModel::CSymBrowserModel()
{
    for (CrystalSystemRec& system : CrystalSystemTable()) {
        system.name = LoadResString(system.nameId);
        systems_.push_back(system.name);
    }
}

void CSymBrowserModel::SetShowNonStandard(bool on)
{
    nonStandard_ = on;
}

QString CSymBrowserModel::LatticeLetters(int systemRow) const
{
    // A row outside the table has no letters, so LatticeIndex answers -1 for it as well.
    if (systemRow < 0 || systemRow >= kCrystalSystemCount)
        return {};
    const CrystalSystemRec& system = CrystalSystemTable()[size_t(systemRow)];
    return QString::fromLatin1(nonStandard_ ? system.allLetters : system.standardLetters);
}

bool CSymBrowserModel::IsStandardSetting(const CSpacegroup& group)
{
    // A setting counts as standard when its table row carries a Schoenflies symbol. The group's
    // row is used as an index, so FindSymbol first checks that the group comes from the table.
    const char* schoenflies = SpacegroupRow(group.GetRow()).schoenflies;
    return schoenflies && schoenflies[0] != '\0';
}

int CSymBrowserModel::FillGroupList(int systemRow, QChar letter) const
{
    int count = 0;
    if (systemRow < 0 || systemRow >= kCrystalSystemCount)
        return count;
    const int code = CrystalSystemTable()[size_t(systemRow)].systemCode;
    CSpacegroup group;
    // Steps to the first row of the wanted system. The loop after it stops at the first row
    // outside the system's block, which relies on the table keeping the rows of a system together.
    while (group.GetCrystalSystem() != code && group.MoveNext()) { }
    do {
        if (!SameSystemBlock(code, group.GetCrystalSystem()))
            break;
        const bool standard = IsStandardSetting(group);
        // The system is compared again because the trigonal block mixes both kinds of axes: rows
        // on the other axes are passed over here without ending the walk.
        if ((standard || nonStandard_) && group.GetCrystalSystem() == code && group.GetLatticeLetter() == letter) {
            // The largest selection (orthorhombic P with every setting) is 130 of the list's 231 entries.
            if (count == kSpacegroupListSize)
                break;
            SpacegroupListItem& entry = SpacegroupList()[size_t(count++)];
            entry.group = group;
            entry.text = group.GetSymbol(kSymbolShort);
            const int origin = group.GetOriginChoice(true);
            if (nonStandard_ && (origin == 1 || origin == 2))
                entry.text += u' ' + LoadResString(kOriginTexts[origin - 1]);
        }
    } while (group.MoveNext());
    return count;
}

int CSymBrowserModel::LatticeIndex(int systemRow, QChar letter) const
{
    return letter.isNull() ? -1 : int(LatticeLetters(systemRow).indexOf(letter));
}

int CSymBrowserModel::SearchGroupItems(std::span<const SpacegroupListItem> entries, const QString& symbol,
    const QString& shortSymbol, int wantedOrigin, int wantedRow, bool& found)
{
    // Looks strictly after `start`, so -1 begins at the first entry; `whole` asks for equal text
    // instead of a common beginning.
    const auto find = [&entries](int start, const QString& text, bool whole) {
        for (int i = start + 1; i < int(entries.size()); ++i) {
            const QString& item = entries[size_t(i)].text;
            if (whole ? item.compare(text, Qt::CaseInsensitive) == 0 : item.startsWith(text, Qt::CaseInsensitive))
                return i;
        }
        return -1;
    };
    // Several settings of a number show the short symbol of its first-listed setting, so their texts cannot tell
    // them apart: taking the first item of that text would select, and Enter would apply, another setting than
    // the one typed. Where the list holds the typed setting, only its item ends the search.
    const bool rowListed = wantedRow >= 0 && std::any_of(entries.begin(), entries.end(), [wantedRow](const auto& e) {
        return e.group.IsFromTable() && e.group.GetRow() == wantedRow;
    });
    found = false;
    QString text = symbol;
    for (int start = -1;;) {
        int hit = find(start, text, true);
        if (hit < 0)
            hit = find(start, text, false);
        if (hit < 0) {
            // The short symbol replaces the text for good, so later passes do not return to the
            // symbol first given.
            text = shortSymbol;
            hit = find(start, text, true);
            if (hit < 0)
                hit = find(start, text, false);
        }
        // Each pass looks only after the item of the pass before, so a search that would come round again ends.
        if (hit < 0)
            return -1;
        found = true;
        const SpacegroupListItem& entry = entries[size_t(hit)];
        QString itemText = entry.text;
        // The parser gets a copy, so the list entry keeps its text.
        const bool originFits = wantedOrigin == 0 || ParseOriginChoice(itemText, false) == wantedOrigin;
        const bool settingFits = !rowListed || entry.group.GetRow() == wantedRow;
        if (originFits && settingFits)
            return hit;
        // Say entries 4 and 5 show the same symbol with the texts for origins 1 and 2, and origin
        // 2 is wanted. The bare symbol equals neither text, the search by beginning hits 4, its
        // origin does not fit, and the next pass starts after 4 and returns 5.
        start = hit;
    }
}

SymbolSearchRec CSymBrowserModel::FindSymbol(const QString& text, int originChoice, int settingCode)
{
    SymbolSearchRec result;
    CSpacegroup parsed;
    const QString symbol = text.trimmed();
    if (!ParseSpaceGroupSymbol(symbol, settingCode, 0, 0, 0, originChoice, parsed)
        && !ParseSpaceGroupSymbol(symbol, 0, 0, 0, 0, originChoice, parsed))
        return result;
    result.parsed = true;
    // Must come before the letter lookup and the fill below, since both read the flag; with it
    // off, a non-standard setting would be missing from the list. The flag stays on after the
    // search.
    if (parsed.IsFromTable() && (!IsStandardSetting(parsed) || parsed.GetOriginChoice(true) != 0))
        nonStandard_ = true;
    result.wantedOrigin = parsed.GetOriginChoice(false);
    for (int i = 0; i < kCrystalSystemCount && result.systemRow < 0; ++i)
        if (CrystalSystemTable()[size_t(i)].systemCode == parsed.GetCrystalSystem())
            result.systemRow = i;
    const QChar letter(parsed.GetLatticeLetter());
    // The result then says parsed, but keeps a null letter and entry -1, and the shared list is
    // left as it was.
    if (result.systemRow < 0 || LatticeIndex(result.systemRow, letter) < 0)
        return result;
    result.letter = letter;
    const int count = FillGroupList(result.systemRow, letter);
    // The span covers just the entries written now; those beyond `count` may be left from a longer
    // earlier fill. A group from outside the table passes row -1, so no particular setting is
    // required.
    result.entry = SearchGroupItems(std::span(SpacegroupList().data(), size_t(count)),
        parsed.GetSymbol(kSymbolPreferred), parsed.GetSymbol(kSymbolShort), result.wantedOrigin,
        parsed.IsFromTable() ? parsed.GetRow() : -1, result.found);
    return result;
}
