/*
 * Owns the crystal-system table and the browser's list as function-local statics, built on first
 * use and handed out by reference, so a change made through one call is seen by the next.
 */
#include "spacegroup/crystal_systems.h"

std::array<CrystalSystemRec, kCrystalSystemCount>& CrystalSystemTable()
{
    static std::array<CrystalSystemRec, kCrystalSystemCount> table = {{
        {kTriclinic, 6818, QString(), "P", "PABCIF"},
        {kMonoclinic, 6814, QString(), "PC", "PABCI"},
        {kOrthorhombic, 6815, QString(), "PACIF", "PABCIF"},
        {kTetragonal, 6817, QString(), "PI", "PI"},
        {kTrigonalHexagonalAxes, 6819, QString(), "PR", "PR"},
        {kTrigonalRhombohedralAxes, 6816, QString(), "R", "R"},
        {kHexagonal, 6813, QString(), "P", "P"},
        {kCubic, 6812, QString(), "PIF", "PIF"},
    }};
    return table;
}

CrystalSystemRec* FindCrystalSystem(int systemCode)
{
    // Iterating by reference matters: the pointer returned leads into the shared table, not to a
    // copy that dies with the loop.
    for (CrystalSystemRec& rec : CrystalSystemTable()) {
        if (rec.systemCode == systemCode) {
            return &rec;
        }
    }
    return nullptr;
}

std::array<SpacegroupListItem, kSpacegroupListSize>& SpacegroupList()
{
    static std::array<SpacegroupListItem, kSpacegroupListSize> list;
    return list;
}
