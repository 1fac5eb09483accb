/*
 * Collects what is displayed of a space group into one record. GroupInfoOf copies the symbols,
 * numbers and texts the group gives directly, and calls the other two functions for what has to be
 * worked out: the crystal system's name, looked up by its code in a table, and the multiplicity,
 * taken from the lattice letter.
 */
#include "dialogs/group_info.h"

#include "platform/strings/string_table.h"
#include "spacegroup/crystal_systems.h"
#include "spacegroup/spacegroup.h"

int GroupMultiplicity(const CSpacegroup& group)
{
    // Stays 0 for a letter missing from the switch, which makes the product 0 as well. With F, 48
    // general positions give 48 * 4 = 192.
    int centring = 0;
    switch (group.GetLatticeLetter()) {
    case u'P':
        centring = 1;
        break;
    case u'A':
    case u'B':
    case u'C':
    case u'I':
        centring = 2;
        break;
    case u'F':
        centring = 4;
        break;
    case u'R':
        centring = group.GetCrystalSystem() == kTrigonalRhombohedralAxes ? 1 : 3;
        break;
    default:
        break;
    }
    return group.GetGEPCount() * centring;
}

QString CrystalSystemName(int code)
{
    // Code 0 never matches, even if the table should hold a row for it.
    for (const CrystalSystemRec& system : CrystalSystemTable())
        if (system.systemCode == code && code != 0)
            return LoadResString(system.nameId);
    return {};
}

GroupInfoRec GroupInfoOf(const CSpacegroup& group)
{
    GroupInfoRec info;
    info.shortSymbol = group.GetSymbol(kSymbolShort);
    info.fullSymbol = group.GetSymbol(kSymbolFull);
    info.schoenflies = group.GetSymbol(kSymbolSchoenflies);
    info.systemName = CrystalSystemName(group.GetCrystalSystem());
    info.number = group.GetNumber();
    info.originChoice = group.GetOriginChoice(true);
    info.originSite = group.GetOriginText();
    group.GetOriginShift(&info.shift);
    // The shift is told from the origin shown to the other one.
    if (info.originChoice == 2)
        info.shift = Vector3(-info.shift.x, -info.shift.y, -info.shift.z);
    info.multiplicity = GroupMultiplicity(group);
    info.settingText = group.GetSettingText();
    info.alternative = group.IsAlternativeSetting();
    return info;
}
