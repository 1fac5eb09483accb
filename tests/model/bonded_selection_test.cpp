#include "model/bonded_selection.h"

#include "model_test_support.h"

#include <numeric>
#include <set>

using namespace model_test;

namespace {

// A molecule of `n` atoms with the given bonds, everything visible and nothing selected.
void BuildBonded(StructureRec& s, int n, std::initializer_list<std::pair<int, int>> bonds)
{
    s.isMolecule = 1;
    BuildAtomsOnOwnSites(s, n);
    for (const auto& [a, b] : bonds) {
        AddBondToAtom(s.atoms[a], b);
        AddBondToAtom(s.atoms[b], a);
    }
}

std::set<int> Selected(const StructureRec& s)
{
    std::set<int> out;
    for (int i = 0; i < s.numAtoms; ++i)
        if (s.atoms[i].selected)
            out.insert(i);
    return out;
}

} // namespace

// A chain 0-1-2-3-4 and a pair 5-6.
TEST(BondedSelection, ExtendingStopsAtHiddenAtomsAndHiddenSites)
{
    struct Case {
        const char* name;
        int hiddenAtom;
        int hiddenSite;
        std::set<int> selected;
        int added;
    };
    const Case cases[] = {
        {"everything visible", -1, -1, {0, 1, 2, 3, 4}, 4},
        {"atom 2 hidden", 2, -1, {0, 1}, 1},
        {"site of atom 3 hidden", -1, 3, {0, 1, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StructureRec s;
        BuildBonded(s, 7, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 6}});
        if (c.hiddenAtom >= 0)
            s.atoms[c.hiddenAtom].visible = 0;
        if (c.hiddenSite >= 0)
            s.sites[c.hiddenSite].visible = 0;
        s.atoms[0].selected = 1;
        EXPECT_EQ(ExtendSelectionOverBonds(&s), c.added);
        EXPECT_EQ(Selected(s), c.selected);
    }
}

TEST(BondedSelection, ExtendingFromAnAtomWithoutVisibleNeighboursAddsNothing)
{
    StructureRec s;
    BuildBonded(s, 3, {{0, 1}});
    s.atoms[1].visible = 0;
    s.atoms[0].selected = 1;
    EXPECT_EQ(ExtendSelectionOverBonds(&s), 0);
    EXPECT_EQ(Selected(s), std::set<int>{0});
    StructureRec empty;
    EXPECT_EQ(ExtendSelectionOverBonds(&empty), 0);
}

TEST(BondedSelection, NeighboursAreOneBondAwayAndMayBeHidden)
{
    StructureRec s;
    BuildBonded(s, 6, {{0, 1}, {1, 2}, {0, 3}, {4, 5}});
    s.atoms[3].visible = 0;
    s.atoms[0].selected = 1;
    s.atoms[4].selected = 1;
    // Before: 0 and 4; added: 1, 3 (hidden) and 5; 2 is two bonds away.
    EXPECT_EQ(SelectBondedNeighbours(&s), 5);
    EXPECT_EQ(Selected(s), (std::set<int>{0, 1, 3, 4, 5}));
    // Atoms selected by the call do not spread further within it.
    EXPECT_EQ(SelectBondedNeighbours(&s), 6);
    EXPECT_EQ(Selected(s), (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST(BondedSelection, ComponentIsCollectedDepthFirstOverVisibleAtoms)
{
    StructureRec s;
    // 0 bonds to 1 and 4; 1 to 2 and 3; 4 to 5 (hidden) which bonds to 6; 7 stands apart.
    BuildBonded(s, 8, {{0, 1}, {0, 4}, {1, 2}, {1, 3}, {4, 5}, {5, 6}});
    s.atoms[5].visible = 0;
    std::vector<int32_t> indices(static_cast<size_t>(s.numAtoms), -1);
    indices[0] = 0;
    int count = 1;
    CollectBondedComponent(&s, 0, indices.data(), count);
    ASSERT_EQ(count, 5);
    EXPECT_EQ(std::vector<int32_t>(indices.begin(), indices.begin() + count), (std::vector<int32_t>{0, 1, 2, 3, 4}));

    // Atoms already in the array are not taken again, nor walked through.
    indices.assign(indices.size(), -1);
    indices[0] = 2;
    indices[1] = 1;
    count = 2;
    CollectBondedComponent(&s, 2, indices.data(), count);
    EXPECT_EQ(count, 2);
}

TEST(BondedSelection, ALongChainIsCollectedWhole)
{
    constexpr int kAtoms = 300000;
    StructureRec s;
    BuildBonded(s, kAtoms, {});
    for (int i = 0; i + 1 < kAtoms; ++i) {
        AddBondToAtom(s.atoms[i], i + 1);
        AddBondToAtom(s.atoms[i + 1], i);
    }
    std::vector<int32_t> indices(static_cast<size_t>(kAtoms), -1);
    indices[0] = 0;
    int count = 1;
    CollectBondedComponent(&s, 0, indices.data(), count);
    ASSERT_EQ(count, kAtoms);
    std::vector<int32_t> expected(static_cast<size_t>(kAtoms));
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(indices, expected);
}
