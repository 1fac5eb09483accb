/*
 * Checks the lattice letters listed for each crystal system against the spacegroup table they must
 * agree with, and the list that holds a browser's selection. The first test derives the expected
 * letters by walking every spacegroup row once per system, so a letter missing from one side shows
 * up. The other tests cover lookup by system code and the initial state and capacity of the list.
 */
#include "spacegroup/crystal_systems.h"

#include "spacegroup/spacegroup_table.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::set<char> Letters(const QByteArray& text)
{
    return {text.begin(), text.end()};
}

// The letters each row offers are exactly those of the table's settings of its system.
TEST(CrystalSystems, LettersAgreeWithTheSpacegroupTable)
{
    for (const CrystalSystemRec& rec : CrystalSystemTable()) {
        SCOPED_TRACE(rec.systemCode);
        std::set<char> standard;
        std::set<char> all;
        for (int row = 0; row < kSpacegroupRowCount; ++row) {
            if (CrystalSystemFromIndex(row) != rec.systemCode) {
                continue;
            }
            const SpacegroupRec& sg = SpacegroupRow(row);
            all.insert(sg.fullSymbol[0]);
            // Rows without a Schoenflies symbol count only towards allLetters, so an alternative
            // setting can add a letter there but not to standardLetters.
            if (sg.schoenflies[0] != '\0') {
                standard.insert(sg.fullSymbol[0]);
            }
        }
        EXPECT_EQ(Letters(rec.allLetters), all);
        EXPECT_EQ(Letters(rec.standardLetters), standard);
        // The set comparison above would accept a repeated letter, since "PP" gives the same set
        // as "P"; equal sizes rule that out.
        EXPECT_EQ(rec.allLetters.size(), qsizetype(all.size()));
        EXPECT_TRUE(rec.name.isEmpty());
    }
}

TEST(CrystalSystems, LookupByCode)
{
    const CrystalSystemRec* rhombohedral = FindCrystalSystem(6);
    ASSERT_NE(rhombohedral, nullptr);
    EXPECT_EQ(rhombohedral->nameId, 6816u);
    EXPECT_EQ(rhombohedral->standardLetters, QByteArray("R"));
    EXPECT_EQ(rhombohedral->allLetters, QByteArray("R"));
    EXPECT_EQ(FindCrystalSystem(5)->allLetters, QByteArray("PR"));
    EXPECT_EQ(FindCrystalSystem(1)->allLetters, QByteArray("PABCIF"));
    EXPECT_EQ(FindCrystalSystem(0), nullptr);
    EXPECT_EQ(FindCrystalSystem(9), nullptr);
}

TEST(CrystalSystems, ListStartsAsP1Entries)
{
    EXPECT_EQ(SpacegroupList().size(), 231u);
    for (const SpacegroupListItem& item : SpacegroupList()) {
        EXPECT_TRUE(item.text.isEmpty());
        EXPECT_TRUE(item.group == CSpacegroup());
    }
    // The largest selection a browser can make fits: orthorhombic P rows.
    int orthorhombicP = 0;
    for (int row = 0; row < kSpacegroupRowCount; ++row) {
        orthorhombicP += CrystalSystemFromIndex(row) == 3 && SpacegroupRow(row).fullSymbol[0] == 'P';
    }
    EXPECT_EQ(orthorhombicP, 130);
}

} // namespace
