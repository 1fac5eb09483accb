/*
 * Builds small bonded structures by hand, runs the selection and component functions on them and
 * compares the atoms they report with lists read off the bond graph. Atom i sits on site i, so
 * hiding an atom and hiding a site can be tried separately on the same chain. The last test leaves
 * selection aside: a snapshot taken before some edits must bring the old contents back while the
 * structure keeps its guid.
 */
#include "model/bonded_selection.h"

#include "model/structure_snapshot.h"
#include "model_test_support.h"

#include <numeric>

using namespace model_test;

namespace {

// A molecule of n atoms (atom i is site i) with bonds between the given pairs.
void BuildBonded(StructureRec& s, int n, const std::vector<std::pair<int, int>>& bonds)
{
    s.isMolecule = 1;
    BuildAtomsOnOwnSites(s, n);
    for (const auto& [a, b] : bonds) {
        // Bonds are held per atom, so each pair is entered at both ends. Without the second entry
        // a walk could not go from 0 to 5, as that pair is written {5, 0}.
        AddBondToAtom(s.atoms[a], b);
        AddBondToAtom(s.atoms[b], a);
    }
}

std::vector<int> Selected(const StructureRec& s)
{
    std::vector<int> out;
    for (int i = 0; i < s.numAtoms; ++i)
        if (s.atoms[i].selected)
            out.push_back(i);
    return out;
}

// A chain 0-1-2-3-4 and an atom 5 bonded to 0.
const std::vector<std::pair<int, int>> kChain = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 0}};

} // namespace

TEST(BondedSelection, ExtendingStopsAtHiddenAtomsAndHiddenSites)
{
    struct Case {
        int hiddenAtom; // -1: none
        int hiddenSite;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {-1, -1, {0, 1, 2, 3, 4, 5}}, {2, -1, {0, 1, 5}}, // the chain is cut at a hidden atom
        {-1, 3, {0, 1, 2, 5}}, // and at an atom of a hidden site
    };
    for (const Case& c : cases) {
        StructureRec s;
        BuildBonded(s, 6, kChain);
        if (c.hiddenAtom >= 0)
            s.atoms[c.hiddenAtom].visible = 0;
        if (c.hiddenSite >= 0)
            s.sites[c.hiddenSite].visible = 0;
        s.atoms[1].selected = 1;
        // The return value counts newly selected atoms, without the start atom: 5 of 6 with
        // nothing hidden, 2 for {0, 1, 5}.
        EXPECT_EQ(ExtendSelectionOverBonds(&s), static_cast<int>(c.selected.size()) - 1);
        EXPECT_EQ(Selected(s), c.selected);
    }
}

TEST(BondedSelection, NeighboursAreOneBondAwayWhetherShownOrNot)
{
    StructureRec s;
    BuildBonded(s, 6, kChain);
    s.atoms[2].visible = 0;
    s.atoms[1].selected = 1;
    // Here the count takes in atom 1, which was selected already. Atom 5 has to wait for the next
    // call, because each call goes one bond from the selection it was given.
    EXPECT_EQ(SelectBondedNeighbours(&s), 3);
    EXPECT_EQ(Selected(s), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(SelectBondedNeighbours(&s), 5); // 0 brings 5, 2 brings 3
    EXPECT_EQ(Selected(s), (std::vector<int>{0, 1, 2, 3, 5}));
}

TEST(BondedSelection, ComponentIsDepthFirstFromTheStartAndSkipsHiddenAtoms)
{
    StructureRec s;
    BuildBonded(s, 6, kChain);
    // The order matters: the branch through 0 is finished with 5 before 2 is visited. Breadth
    // first would give 1, 0, 2, 5, 3, 4.
    EXPECT_EQ(CollectBondedComponent(&s, 1), (std::vector<int32_t>{1, 0, 5, 2, 3, 4}));
    s.atoms[3].visible = 0;
    EXPECT_EQ(CollectBondedComponent(&s, 1), (std::vector<int32_t>{1, 0, 5, 2}));
    // A hidden start atom still starts its component.
    s.atoms[1].visible = 0;
    EXPECT_EQ(CollectBondedComponent(&s, 1), (std::vector<int32_t>{1, 0, 5, 2}));
    // Index 6 is one past the last atom.
    EXPECT_TRUE(CollectBondedComponent(&s, 6).empty());
}

TEST(BondedSelection, AComponentAsLongAsAFrameworkIsCollected)
{
    // An unbranched chain makes the walk as deep as it has atoms, so a collector calling itself
    // once per atom could exhaust the stack.
    constexpr int kAtoms = 300000;
    std::vector<std::pair<int, int>> chain;
    for (int i = 1; i < kAtoms; ++i)
        chain.emplace_back(i - 1, i);
    StructureRec s;
    BuildBonded(s, kAtoms, chain);
    std::vector<int32_t> expected(kAtoms);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(CollectBondedComponent(&s, 0), expected);
}

TEST(StructureSnapshot, RestoreBringsBackTheContentsAndKeepsTheIdentity)
{
    StructureRec s;
    BuildBonded(s, 3, {{0, 1}});
    s.title = QStringLiteral("window title");
    s.range[1] = 2;
    s.guid = CUuid(QStringLiteral("7e1c04a9-3f58-4d21-9a6e-c2b5d8f01374"));
    const CUuid guid = s.guid;
    ASSERT_FALSE(guid.IsNil());
    CStructureSnapshot snapshot(s);
    s.atoms[2].visible = 0;
    s.range[1] = 5;
    AddBondToAtom(s.atoms[2], 0);
    // The copy itself belongs to no window: it has no identity to give back.
    snapshot.Restore(s);
    EXPECT_TRUE(snapshot.IsRestored());
    EXPECT_EQ(s.numAtoms, 3);
    EXPECT_EQ(s.atoms[2].visible, 1);
    EXPECT_EQ(s.range[1], 2);
    EXPECT_EQ(Bonds(s.atoms[0]), std::vector<int>{1});
    EXPECT_EQ(s.guid, guid);
    EXPECT_EQ(s.title, QStringLiteral("window title"));
}
