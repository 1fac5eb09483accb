/*
 * Checks how many hydrogens AddMissingHydrogens adds to a molecule, where it puts and bonds them,
 * and which atoms it reports as fixed. The tests build a small molecule, run the completion on the
 * window that holds it and read the structure back. One passes the list of fixed atoms on to a
 * relaxation run, and another calls the point-based bond and lookup helpers directly. Where
 * allocations can be made to fail, a last test repeats one completion with the failure moved one
 * allocation further each round.
 */
#include "relax_window_support.h"

#include "model/failing_allocations.h"
#include "relax/hydrogen_completion.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace relax_test;

namespace {

// An atom's element is read through its site, and only the site's first element counts.
QString SymbolOf(const StructureRec& s, int atom)
{
    return s.sites[s.atoms[atom].site].elements[0].GetSymbol();
}

// The atoms of the element bonded to `atom`, as their view positions.
std::vector<std::array<float, 3>> BondedOf(const StructureRec& s, int atom, const char* element)
{
    std::vector<std::array<float, 3>> found;
    // The result keeps the order of the atom's bond list; the test of the provisional places
    // relies on that when it tells the two hydrogens apart by index.
    for (int k = 0; k < s.atoms[atom].numBonds; ++k) {
        const AtomRec& partner = s.atoms[s.atoms[atom].bonds[k]];
        if (SymbolOf(s, s.atoms[atom].bonds[k]) == QString::fromLatin1(element))
            found.push_back({partner.view[0], partner.view[1], partner.view[2]});
    }
    return found;
}

// Gives the lowest matching index, or -1 when there is none, so a caller that indexes with the
// result must know that such an atom exists.
int FindBySymbol(const StructureRec& s, const char* symbol)
{
    for (int i = 0; i < s.numAtoms; ++i)
        if (SymbolOf(s, i) == QString::fromLatin1(symbol))
            return i;
    return -1;
}

int CountSymbol(const StructureRec& s, const char* symbol)
{
    int count = 0;
    for (int i = 0; i < s.numAtoms; ++i)
        count += SymbolOf(s, i) == QString::fromLatin1(symbol) ? 1 : 0;
    return count;
}

} // namespace

TEST(HydrogenCompletion, ValenceRuleByTheFirstLetter)
{
    struct Case {
        const char* name;
        std::vector<MoleculeAtom> atoms;
        std::vector<std::pair<int, int>> bonds;
        // Expected for the whole molecule: the bonds a letter calls for (C 4, N and B 3, O 2) less
        // those present. Na counts as N by its first letter, so the chlorine row gives (4 - 1) +
        // (3 - 1) = 5.
        int hydrogens;
    };
    const Case cases[] = {
        {"methane carbon", {{"C", 0, 0, 0}, {"H", 1, 0, 0}, {"H", -1, 0, 0}, {"H", 0, 1, 0}, {"H", 0, -1, 0}},
            {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 0},
        {"chlorine counts as carbon", {{"Cl", 0, 0, 0}, {"Na", 2.5f, 0, 0}}, {{0, 1}}, 3 + 2},
        {"water oxygen with one hydrogen", {{"O", 0, 0, 0}, {"H", 0.96f, 0, 0}}, {{0, 1}}, 1},
        {"boron and nitrogen", {{"B", 0, 0, 0}, {"N", 1.6f, 0, 0}}, {{0, 1}}, 2 + 2},
        {"iron takes none", {{"Fe", 0, 0, 0}, {"S", 2.2f, 0, 0}}, {{0, 1}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelaxTestWindow window;
        StructureRec& s = window.structure;
        BuildStructure(s, c.atoms, c.bonds);
        const int before = s.numAtoms;
        std::vector<int32_t> fixed;
        // The result tells whether hydrogens were added, so a molecule that is already complete
        // gives false.
        EXPECT_EQ(AddMissingHydrogens(window, fixed), c.hydrogens > 0);
        EXPECT_EQ(s.numAtoms, before + c.hydrogens);
        if (c.hydrogens > 0) {
            // The fixed list holds as many entries as there were atoms before the call, which
            // leaves the new hydrogens free to move.
            EXPECT_EQ(fixed.size(), static_cast<size_t>(before));
            EXPECT_EQ(window.renders, 1);
        }
    }
}

TEST(HydrogenCompletion, TwoBondedCarbonGetsTwoHydrogensAtTheProvisionalPlaces)
{
    RelaxTestWindow window;
    StructureRec& s = window.structure;
    // Propane's skeleton; only the middle carbon is selected.
    BuildStructure(s, {{"C", 0, 0, 0}, {"C", 1.5f, 0.3f, 0.2f}, {"C", 3, 0, 0}}, {{0, 1}, {1, 2}});
    s.atoms[1].selected = 1;
    // The carbon's place is kept by value because the test does not count on its index surviving
    // the completion; it is looked up again by x and y below.
    const float x = s.atoms[1].view[0];
    const float y = s.atoms[1].view[1];
    const float z = s.atoms[1].view[2];
    std::vector<int32_t> fixed;
    ASSERT_TRUE(AddMissingHydrogens(window, fixed));
    // The middle carbon has two of its four bonds, so 3 + 2 = 5 atoms; the end carbons lack three
    // each but are not selected and get none.
    ASSERT_EQ(s.numAtoms, 5);
    EXPECT_EQ(CountSymbol(s, "H"), 2);
    // Every carbon stays fixed, the unselected ones included.
    ASSERT_EQ(fixed.size(), 3u);
    for (int32_t index : fixed)
        EXPECT_EQ(SymbolOf(s, index), "C");

    int middle = -1;
    for (int i = 0; i < s.numAtoms; ++i)
        if (s.atoms[i].view[0] == x && s.atoms[i].view[1] == y)
            middle = i;
    ASSERT_GE(middle, 0);
    const auto hydrogens = BondedOf(s, middle, "H");
    ASSERT_EQ(hydrogens.size(), 2u);
    // The offsets (-0.707, 0.707, 0) and (-0.707, -0.707, 0) are each about 1 long and at right
    // angles to each other.
    EXPECT_FLOAT_EQ(hydrogens[0][0], x - 0.707f);
    EXPECT_FLOAT_EQ(hydrogens[0][1], y + 0.707f);
    EXPECT_FLOAT_EQ(hydrogens[0][2], z);
    EXPECT_FLOAT_EQ(hydrogens[1][0], x - 0.707f);
    EXPECT_FLOAT_EQ(hydrogens[1][1], y - 0.707f);
    // Each hydrogen is bonded back to the carbon.
    const int h = FindBySymbol(s, "H");
    ASSERT_EQ(s.atoms[h].numBonds, 1);
    EXPECT_EQ(s.atoms[h].bonds[0], middle);
}

TEST(HydrogenCompletion, CompletedHydrogensRelaxWithTheRestFixed)
{
    RelaxTestWindow window;
    StructureRec& s = window.structure;
    BuildStructure(s, {{"O", 0, 0, 0}, {"H", 0.96f, 0, 0}}, {{0, 1}});
    std::vector<int32_t> fixed;
    ASSERT_TRUE(AddMissingHydrogens(window, fixed));
    ASSERT_EQ(fixed.size(), 2u);
    RelaxRunOptions options;
    options.seed = 4;
    options.stepLimit = 20000;
    ASSERT_TRUE(window.Start(fixed, options));
    ASSERT_TRUE(window.PumpUntilDone());
    ASSERT_EQ(window.finalAtoms.size(), 3u);
    // Comparing by the same index also checks that the run numbers its atoms as the structure
    // does.
    for (int32_t index : fixed) {
        EXPECT_EQ(window.finalAtoms[index].x, s.atoms[index].view[0]);
        EXPECT_EQ(window.finalAtoms[index].y, s.atoms[index].view[1]);
    }
}

TEST(HydrogenCompletion, CoincidentPointsAreNotBonded)
{
    StructureRec s;
    BuildStructure(s, {{"H", 1, 1, 1}, {"C", 1, 1, 1}}, {});
    const float point[3] = {s.atoms[0].view[0], s.atoms[0].view[1], s.atoms[0].view[2]};
    std::fflush(stderr);
    // Both atoms lie on this point, so the two ends of the bond cannot be told apart by place, and
    // neither atom may gain one.
    AddBondBetweenPoints(&s, point, u'C', point);
    EXPECT_EQ(s.atoms[0].numBonds, 0);
    EXPECT_EQ(s.atoms[1].numBonds, 0);
    // Apart, they are.
    const float apart[3] = {point[0] + 1, point[1], point[2]};
    // Moving only the view position is enough for the carbon to be found at its new place.
    s.atoms[1].view[0] = apart[0];
    AddBondBetweenPoints(&s, point, u'C', apart);
    EXPECT_EQ(s.atoms[0].numBonds, 1);
    int32_t index = -1;
    // An atom stands at this place, but it is a carbon, so asking for N must find nothing.
    EXPECT_FALSE(FindAtomAtPoint(&s, u'N', apart, index));
    // A point 0.00005 off still matches, so the lookup works within a tolerance and not by exact
    // equality.
    const float near[3] = {apart[0] + 0.00005f, apart[1], apart[2]};
    EXPECT_TRUE(FindAtomAtPoint(&s, u'C', near, index));
    EXPECT_EQ(index, 1);
}

#if LUMENIC_CAN_FAIL_ALLOCATIONS

namespace {

// What hydrogen completion may change of a molecule: its sites and atoms, their places and their bonds.
struct MoleculeShape {
    std::vector<QString> siteElements;
    std::vector<std::array<float, 3>> positions;
    std::vector<std::vector<int32_t>> bonds;
    // Compares member by member with exact floats, so even the smallest shift of an atom or a
    // changed bond order counts as a change.
    bool operator==(const MoleculeShape&) const = default;
};

MoleculeShape ShapeOf(const StructureRec& s)
{
    MoleculeShape shape;
    for (int i = 0; i < s.numSites; ++i)
        shape.siteElements.push_back(s.sites[i].elements[0].GetSymbol());
    for (int i = 0; i < s.numAtoms; ++i) {
        const AtomRec& atom = s.atoms[i];
        shape.positions.push_back({atom.view[0], atom.view[1], atom.view[2]});
        // A negative bond count is taken as zero; otherwise the end of the range would lie before
        // its start.
        shape.bonds.emplace_back(atom.bonds, atom.bonds + std::max(atom.numBonds, 0));
    }
    return shape;
}

} // namespace

// Running out of memory at any point either completes the molecule or gives false and leaves it as it was.
TEST(HydrogenCompletion, AFailedAllocationChangesNothing)
{
    bool completed = false;
    int failures = 0;
    // Each round lets `skipped` allocations succeed before one fails, on a newly built molecule.
    // The first round in which none fails ends the loop; the limit of 10000 keeps it from running
    // for ever.
    for (int skipped = 0; !completed && skipped < 10000; ++skipped) {
        RelaxTestWindow window;
        StructureRec& s = window.structure;
        BuildStructure(s, {{"C", 0, 0, 0}, {"O", 1.43f, 0, 0}}, {{0, 1}});
        const MoleculeShape before = ShapeOf(s);
        // The leftover entry makes it visible that a failed call empties the list.
        std::vector<int32_t> fixed = {7};
        bool added = false;
        {
            // Failures are armed only inside this block, so building the molecule and checking it
            // allocate normally.
            FailingAllocation failing(skipped);
            added = AddMissingHydrogens(window, fixed);
            // StopFailingAllocations tells whether an allocation was made to fail; if none was,
            // this round ran through undisturbed.
            completed = !StopFailingAllocations();
        }
        // A failure the model deals with itself (a polyhedron it does without, say) still completes the molecule.
        if (added) {
            // The carbon lacks 4 - 1 = 3 hydrogens and the oxygen 2 - 1 = 1, which makes 6 atoms.
            EXPECT_EQ(s.numAtoms, 2 + 3 + 1) << skipped;
            EXPECT_EQ(window.renders, 1) << skipped;
            continue;
        }
        EXPECT_FALSE(completed) << "nothing failed, yet no hydrogen was added";
        ++failures;
        EXPECT_TRUE(fixed.empty()) << skipped;
        EXPECT_TRUE(ShapeOf(s) == before) << "the molecule changed when allocation " << skipped << " failed";
        EXPECT_EQ(window.renders, 0) << skipped;
    }
    EXPECT_TRUE(completed);
    EXPECT_GE(failures, 2); // the list of fixed atoms and the new atoms at least
}

#endif
