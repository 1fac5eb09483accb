// A polyhedron made from a selection: refusal of too small a selection, where the centre site and its atoms go,
// the three ways of bonding the centre, and the centre of a crystal site asked for outside the cell.
#include <gtest/gtest.h>

#include "failing_allocations.h"
#include "model/crystal_fixture.h"
#include "model/model_globals.h"
#include "model/model_test_support.h"
#include "model/polyhedron_from_selection.h"
#include "model/record_arrays.h"
#include "model/symmetry_expansion.h"
#include "model/view_molecule.h"

#include <vector>

using model_test::BuildViewMolecule;
using model_test::Element;
using model_test::kFe;
using model_test::kNa;
using model_test::kO;

namespace {

std::vector<int> BondsOf(const StructureRec& s, int atom)
{
    const AtomRec& a = s.atoms[atom];
    std::vector<int> bonds(a.bonds, a.bonds + a.numBonds);
    std::sort(bonds.begin(), bonds.end());
    return bonds;
}

// Fe bonded to the first O; both O atoms selected, 2.0 and 2.1 Angstrom either side of the origin.
void FeAndTwoOxygens(StructureRec& s)
{
    BuildViewMolecule(s, {{kFe, 0, 5, 0, 0xFF888888u}, {kO, 2.0f, 0, 0, 0xFFFF0000u}, {kO, -2.1f, 0, 0, 0xFFFF0000u}});
    LinkAtoms(&s, 0, 1);
    s.atoms[1].selected = s.atoms[2].selected = 1;
}

} // namespace

TEST(PolyhedronFromSelection, TooFewAtomsAreRefusedWithNothingChanged)
{
    StructureRec s;
    FeAndTwoOxygens(s);
    s.atoms[2].selected = 0;
    const float origin[3] = {};
    EXPECT_THROW(
        MakePolyhedronFromAtoms(&s, 1, origin, Element(kNa), "Na1", false, kPolyBondsToSelection), CQNXCantMakePoly);
    EXPECT_EQ(s.numSites, 3);
    EXPECT_EQ(s.numAtoms, 3);
    EXPECT_EQ(s.numSpheres, 3);
    EXPECT_EQ(s.numBondSpecs, 0);
    EXPECT_EQ(BondsOf(s, 0), (std::vector<int>{1}));
    try {
        MakePolyhedronFromAtoms(&s, 0, origin, Element(kNa), "Na1", false, kPolyBondsToSelection);
        ADD_FAILURE() << "no selection accepted";
    } catch (const CQNXCantMakePoly& e) {
        EXPECT_EQ(e.StringId(), 23031u);
        EXPECT_EQ(e.Type(), 2);
        EXPECT_EQ(e.Headline(), QString("Insufficient atoms selected to create polyhedron."));
    }
}

TEST(PolyhedronFromSelection, CentreSiteGoesInElementOrderAndIndicesFollow)
{
    StructureRec s;
    FeAndTwoOxygens(s);
    const float origin[3] = {};
    MakePolyhedronFromAtoms(&s, 2, origin, Element(kNa), "Na1", false, kPolyBondsToSelection);
    // Fe < Na < O by element code: the centre becomes site and atom 1, the oxygens move to 2 and 3.
    ASSERT_EQ(s.numSites, 4);
    ASSERT_EQ(s.numAtoms, 4);
    EXPECT_EQ(s.sites[1].elements[0], Element(kNa));
    EXPECT_EQ(s.sites[1].label.GetText(), QString("Na1"));
    EXPECT_EQ(s.sites[1].sphere, 3);
    EXPECT_EQ(s.spheres[3].element, Element(kNa));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.atoms[i].site, i);
        EXPECT_EQ(s.sites[i].firstAtom, i);
    }
    EXPECT_TRUE(s.atoms[2].selected && s.atoms[3].selected);
    EXPECT_EQ(BondsOf(s, 0), (std::vector<int>{2})); // Fe still bonded to the same oxygen
    EXPECT_EQ(BondsOf(s, 1), (std::vector<int>{2, 3})); // the centre to the selection
    EXPECT_EQ(s.numAtomsInCell, 4);
}

TEST(PolyhedronFromSelection, SpecificationsSpanTheSelectedDistances)
{
    StructureRec s;
    FeAndTwoOxygens(s);
    gDefaultCustomBond.style = 9;
    const float origin[3] = {};
    MakePolyhedronFromAtoms(&s, 2, origin, Element(kNa), "Na1", false, kPolyBondsBySpecification);
    ASSERT_EQ(s.numBondSpecs, 1);
    const BondSpecRec& spec = s.bondSpecs[0];
    EXPECT_EQ(spec.elementFrom, Element(kNa));
    EXPECT_EQ(spec.elementTo, Element(kO));
    EXPECT_NEAR(spec.Bmin, 1.999f, 1e-5f);
    EXPECT_NEAR(spec.Bmax, 2.101f, 1e-5f);
    EXPECT_EQ(spec.style, 9);
    EXPECT_EQ(BondsOf(s, 1), (std::vector<int>{2, 3}));
    FillDefaultRecords(DefaultRecordSettings());
}

TEST(PolyhedronFromSelection, FullSpecificationTableKeepsItsEntries)
{
    StructureRec s;
    FeAndTwoOxygens(s);
    s.numBondSpecs = StructureRec::kMaxBondSpecs;
    const float origin[3] = {};
    MakePolyhedronFromAtoms(&s, 2, origin, Element(kNa), "Na1", false, kPolyBondsBySpecification);
    EXPECT_EQ(s.numBondSpecs, StructureRec::kMaxBondSpecs);
    EXPECT_EQ(s.numSites, 4);
}

TEST(PolyhedronFromSelection, EquivalentBondsOnAMoleculeOnlyAddTheCentre)
{
    StructureRec s;
    FeAndTwoOxygens(s);
    const float origin[3] = {};
    MakePolyhedronFromAtoms(&s, 2, origin, Element(kNa), "Na1", false, kPolyBondsToEquivalents);
    EXPECT_EQ(s.numSites, 4);
    EXPECT_TRUE(BondsOf(s, 1).empty());
}

TEST(PolyhedronFromSelection, CrystalCentreAskedForOutsideTheCell)
{
    StructureRec s;
    crystal_fixture::MakeCrystal(s, {5, 5, 5, 90, 90, 90}, "P -1", {{"O1", "O", 0.5f, 0.5f, 0.5f}});
    ExpandSymmetry(&s);
    ASSERT_TRUE(SetCellRepeats(&s, 1, 1, 1));
    // The centroid of a selection across the cell face lies at x = -0.25; inversion makes atoms at 0.75 and
    // 0.25 of which neither is at -0.25. The centre is the one at the position brought into the cell.
    for (const bool showAll : {false, true}) {
        SCOPED_TRACE(showAll);
        StructureRec t;
        t = s;
        const float position[3] = {-0.25f, 0.5f, 0.5f};
        const int centre = AddPolyhedronCentreSite(&t, position, Element(kFe), "Fe1", showAll);
        ASSERT_EQ(t.numSites, 2);
        const SiteRec& site = t.sites[0]; // Fe before O
        EXPECT_FLOAT_EQ(site.fract[0], 0.75f);
        ASSERT_EQ(site.lastAtom - site.firstAtom + 1, 2);
        ASSERT_GE(centre, site.firstAtom);
        ASSERT_LE(centre, site.lastAtom);
        EXPECT_FLOAT_EQ(t.atoms[centre].fract[0], 0.75f);
        EXPECT_TRUE(t.atoms[centre].visible);
        const int other = centre == site.firstAtom ? site.lastAtom : site.firstAtom;
        EXPECT_FLOAT_EQ(t.atoms[other].fract[0], 0.25f);
        EXPECT_EQ(t.atoms[other].visible != 0, showAll);
        EXPECT_EQ(t.atoms[2].site, 1); // the oxygen after the new site
    }
}

#if LUMENIC_CAN_FAIL_ALLOCATIONS
// Running out of memory anywhere on the way leaves the structure as it was: no sphere that no site uses.
TEST(PolyhedronFromSelection, AFailedAllocationAddsNoCentrePart)
{
    bool completed = false;
    int failures = 0;
    for (int skipped = 0; !completed && skipped < 10000; ++skipped) {
        StructureRec s;
        FeAndTwoOxygens(s);
        const int spheres = s.numSpheres, sites = s.numSites, atoms = s.numAtoms;
        const float origin[3] = {};
        bool failed = false;
        {
            FailingAllocation failing(skipped);
            try {
                AddPolyhedronCentreSite(&s, origin, Element(kNa), "Na1", false);
            } catch (...) {
                failed = true;
            }
            completed = !StopFailingAllocations();
        }
        if (failed) {
            ++failures;
            EXPECT_EQ(s.numSpheres, spheres) << skipped;
            EXPECT_EQ(s.numSites, sites) << skipped;
            EXPECT_EQ(s.numAtoms, atoms) << skipped;
        } else {
            EXPECT_EQ(s.numSpheres, spheres + 1) << skipped;
        }
    }
    EXPECT_TRUE(completed);
    EXPECT_GE(failures, 3); // the sphere, the sites and the atoms at least
}
#endif

TEST(PolyhedronFromSelection, FindsAnAtomNearAViewPoint)
{
    StructureRec s;
    FeAndTwoOxygens(s);
    int index = -1;
    const float near[3] = {1.95f, 0.05f, -0.05f};
    EXPECT_TRUE(FindAtomAtPosition(&s, near, index));
    EXPECT_EQ(index, 1);
    const float between[3] = {0, 0, 0};
    EXPECT_FALSE(FindAtomAtPosition(&s, between, index));
}
