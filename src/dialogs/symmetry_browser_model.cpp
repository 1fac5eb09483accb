#include "dialogs/symmetry_browser_model.h"

#include "platform/strings/string_table.h"
#include "spacegroup/crystal_systems.h"
#include "spacegroup/spacegroup_parse.h"
#include "spacegroup/spacegroup_table.h"

namespace {

constexpr uint32_t kOriginTexts[] = {1554, 1555};

bool IsStandard(const CSpacegroup& group)
{
    const char* schoenflies = SpacegroupRow(group.GetRow()).schoenflies;
    return schoenflies && schoenflies[0] != '\0';
}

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
    if (systemRow < 0 || systemRow >= kCrystalSystemCount)
        return {};
    const CrystalSystemRec& system = CrystalSystemTable()[size_t(systemRow)];
    return QString::fromLatin1(nonStandard_ ? system.allLetters : system.standardLetters);
}

std::vector<SymBrowserEntryRec> CSymBrowserModel::Groups(int systemRow, QChar letter) const
{
    std::vector<SymBrowserEntryRec> entries;
    if (systemRow < 0 || systemRow >= kCrystalSystemCount)
        return entries;
    const int code = CrystalSystemTable()[size_t(systemRow)].systemCode;
    CSpacegroup group;
    while (group.GetCrystalSystem() != code && group.MoveNext()) { }
    do {
        if (!SameSystemBlock(code, group.GetCrystalSystem()))
            break;
        const bool standard = IsStandard(group);
        if ((standard || nonStandard_) && group.GetCrystalSystem() == code && group.GetLatticeLetter() == letter) {
            SymBrowserEntryRec entry;
            entry.group = group;
            entry.standard = standard;
            entry.text = group.GetSymbol(kSymbolShort);
            const int origin = group.GetOriginChoice(true);
            if (nonStandard_ && (origin == 1 || origin == 2))
                entry.text += u' ' + LoadResString(kOriginTexts[origin - 1]);
            entries.push_back(entry);
        }
    } while (group.MoveNext());
    return entries;
}

int CSymBrowserModel::LatticeIndex(int systemRow, QChar letter) const
{
    return letter.isNull() ? -1 : int(LatticeLetters(systemRow).indexOf(letter));
}

bool CSymBrowserModel::FindSymbol(
    const QString& text, int& systemRow, QChar& letter, int& entry, int originChoice, int settingCode)
{
    CSpacegroup parsed;
    const QString symbol = text.trimmed();
    if (!ParseSpaceGroupSymbol(symbol, settingCode, 0, 0, 0, originChoice, parsed)
        && !ParseSpaceGroupSymbol(symbol, 0, 0, 0, 0, originChoice, parsed))
        return false;
    if (!parsed.IsFromTable())
        return false;
    if (!IsStandard(parsed) || parsed.GetOriginChoice(true) != 0)
        nonStandard_ = true;
    systemRow = -1;
    for (int i = 0; i < kCrystalSystemCount; ++i)
        if (CrystalSystemTable()[size_t(i)].systemCode == parsed.GetCrystalSystem())
            systemRow = i;
    if (systemRow < 0)
        return false;
    letter = QChar(parsed.GetLatticeLetter());
    const std::vector<SymBrowserEntryRec> entries = Groups(systemRow, letter);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].group.GetRow() == parsed.GetRow()) {
            entry = int(i);
            return true;
        }
    return false;
}
