#include "model/guest_insertion.h"

#include "../core/stderr_capture.h"
#include "core/console_mode.h"
#include "failing_allocations.h"
#include "model/ellipsoid_geometry.h"
#include "model_test_support.h"

#include <cmath>

using namespace model_test;

namespace {

constexpr uint16_t kC = 0x4300;

void SetDiagonal(float m[9], float d)
{
    for (int i = 0; i < 9; ++i)
        m[i] = i % 4 == 0 ? d : 0;
}

// A crystal host of one Fe site, view = 2 x fractional, plot centre (1, 1, 1).
void BuildHost(StructureRec& host)
{
    BuildCrystal(host, {{kFe, 1, 0.5f}});
    SetDiagonal(host.orientation, 2);
    host.plotCentre[0] = host.plotCentre[1] = host.plotCentre[2] = 1;
    host.spheres[0].radius = 1.0f;
}

// A guest molecule C, O, C along view x at 0, 1, 2 (its own orientation the identity), bonds 0-1, 1-2, 0-2.
void BuildGuest(StructureRec& guest)
{
    BuildMolecule(guest, {kC, kO, kC});
    SetDiagonal(guest.orientation, 1);
    for (int i = 0; i < 3; ++i) {
        guest.atoms[i].view[1] = 5;
        guest.spheres[i].radius = 0.7f;
    }
    auto bond = [&](int a, int b) {
        AddBondToAtom(guest.atoms[a], b);
        AddBondToAtom(guest.atoms[b], a);
    };
    bond(0, 1);
    bond(1, 2);
    bond(0, 2);
}

} // namespace

// The guest's centroid lands on the host's plot centre, its shape kept in view space; the sites take the host
// fractional coordinates of the moved atoms.
TEST(GuestInsertion, CrystalHostTakesTheGuestSitesAtThePlotCentre)
{
    StructureRec host, guest;
    BuildHost(host);
    host.atoms[0].selected = 1;
    BuildGuest(guest);
    ASSERT_TRUE(InsertStructureSites(&host, &guest));
    ASSERT_EQ(host.numSites, 4);
    EXPECT_FALSE(host.atoms[0].selected);
    const float expectedX[3] = {0, 1, 2};
    for (int k = 0; k < 3; ++k) {
        const SiteRec& site = host.sites[1 + k];
        EXPECT_EQ(site.firstAtom, 1 + k);
        EXPECT_EQ(site.lastAtom, 1 + k);
        EXPECT_FLOAT_EQ(guest.atoms[k].view[0], expectedX[k]);
        EXPECT_FLOAT_EQ(guest.atoms[k].view[1], 1);
        EXPECT_FLOAT_EQ(site.fract[0], expectedX[k] / 2);
        EXPECT_FLOAT_EQ(site.fract[1], 0.5f);
    }
}

TEST(GuestInsertion, SingleAtomGuestSitsOnThePlotCentre)
{
    StructureRec host, guest;
    BuildHost(host);
    BuildMolecule(guest, {kO});
    SetDiagonal(guest.orientation, 1);
    guest.atoms[0].view[0] = 7;
    guest.atoms[0].view[2] = -3;
    ASSERT_TRUE(InsertStructureSites(&host, &guest));
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FLOAT_EQ(guest.atoms[0].view[axis], 1);
        EXPECT_FLOAT_EQ(host.sites[1].fract[axis], 0.5f);
    }
}

// A guest sphere within 0.05 Angstrom of a host sphere (same element, style and colour) reuses it.
TEST(GuestInsertion, SpheresAreSharedWithinTheRadiusTolerance)
{
    for (const auto& [radius, shared] : {std::pair{1.04f, true}, std::pair{1.05f, false}, std::pair{0.96f, true}}) {
        StructureRec host, guest;
        BuildHost(host);
        BuildMolecule(guest, {kFe, kFe});
        SetDiagonal(guest.orientation, 1);
        guest.spheres[0].radius = radius;
        guest.spheres[1].radius = radius;
        guest.spheres[1].color = QNGraphics::CColor(0xFF123456u);
        ASSERT_TRUE(InsertStructureSites(&host, &guest));
        EXPECT_EQ(host.sites[1].sphere, shared ? 0 : 1) << radius;
        EXPECT_EQ(host.numSpheres, shared ? 2 : 3) << radius;
        EXPECT_NE(host.sites[2].sphere, 0) << "another colour";
    }
}

TEST(GuestInsertion, BondSpecificationsMerge)
{
    auto spec = [](uint16_t a, uint16_t b, float bmax) {
        BondSpecRec r;
        r.elementFrom = Element(a);
        r.elementTo = Element(b);
        r.Bmax = bmax;
        return r;
    };
    for (const auto& [hostMax, expected] : {std::pair{1.4f, 1.5f}, std::pair{1.6f, 1.6f}}) {
        StructureRec host, guest;
        BuildHost(host);
        BuildGuest(guest);
        host.bondSpecs[host.numBondSpecs++] = spec(kO, kC, hostMax);
        guest.bondSpecs[guest.numBondSpecs++] = spec(kC, kO, 1.5f);
        guest.bondSpecs[guest.numBondSpecs++] = spec(kC, kC, 1.6f);
        ASSERT_TRUE(InsertStructureSites(&host, &guest));
        ASSERT_EQ(host.numBondSpecs, 2);
        EXPECT_FLOAT_EQ(host.bondSpecs[0].Bmax, expected);
        EXPECT_EQ(host.bondSpecs[1].elementFrom, Element(kC));
        EXPECT_EQ(host.bondSpecs[1].elementTo, Element(kC));
    }
}

// A full table keeps its 100 entries; the guest's extra specification is left out.
TEST(GuestInsertion, FullBondTableIsNotOverrun)
{
    StructureRec host, guest;
    BuildHost(host);
    BuildGuest(guest);
    host.numBondSpecs = StructureValuesRec::kMaxBondSpecs;
    guest.bondSpecs[0].elementFrom = Element(kC);
    guest.bondSpecs[0].elementTo = Element(kC);
    guest.numBondSpecs = 1;
    ASSERT_TRUE(InsertStructureSites(&host, &guest));
    EXPECT_EQ(host.numBondSpecs, StructureValuesRec::kMaxBondSpecs);
}

// A molecule host gets the guest's atoms selected, their bonds and polyhedra renumbered, its own atoms
// unselected; the guest keeps nothing it would free twice.
TEST(GuestInsertion, MoleculeHostTakesAtomsBondsAndPolyhedra)
{
    StructureRec host, guest;
    BuildMolecule(host, {kFe, kFe});
    SetDiagonal(host.orientation, 1);
    host.atoms[1].selected = 1;
    BuildGuest(guest);
    guest.atoms[1].polyPtr = MakePolyhedron(1, {{0, 2}});
    guest.atoms[1].hasVectors = 1;
    ASSERT_TRUE(InsertMoleculeAtoms(&host, &guest));
    ASSERT_EQ(host.numAtoms, 5);
    ASSERT_EQ(host.numSites, 5);
    EXPECT_FALSE(host.atoms[0].selected);
    EXPECT_FALSE(host.atoms[1].selected);
    for (int k = 2; k < 5; ++k) {
        EXPECT_TRUE(host.atoms[k].selected);
        EXPECT_EQ(host.atoms[k].site, k);
    }
    EXPECT_EQ(Bonds(host.atoms[2]), (std::vector<int>{3, 4})) << "guest bond 0-2 is host bond 2-4";
    EXPECT_FALSE(host.atoms[3].hasVectors);
    const PolyhedronRec* poly = host.atoms[3].polyPtr;
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->centreAtom, 3);
    EXPECT_EQ(FaceVertices(poly, 0), (std::vector<int>{2, 4}));
    EXPECT_EQ(guest.atoms[1].polyPtr, nullptr);
    EXPECT_EQ(guest.atoms[0].bonds, nullptr);
    // Centroid of the guest (1, 5, 0) onto the host's plot centre (0, 0, 0).
    EXPECT_FLOAT_EQ(host.atoms[2].view[0], -1);
    EXPECT_FLOAT_EQ(host.atoms[2].view[1], 0);
    EXPECT_FLOAT_EQ(host.atoms[4].fract[0], 1);
}

// Without displacement data in the guest, a host that has some gives the new atoms isotropic axes of the
// default Uiso along the view axes.
TEST(GuestInsertion, HostWithDisplacementDataGetsDefaultAxes)
{
    StructureRec host, guest;
    BuildMolecule(host, {kFe});
    SetDiagonal(host.orientation, 2);
    host.hasADP = 1;
    BuildMolecule(guest, {kO});
    SetDiagonal(guest.orientation, 1);
    ASSERT_TRUE(InsertMoleculeAtoms(&host, &guest));
    const float d = DefaultUiso();
    const AtomRec& a = host.atoms[1];
    EXPECT_FLOAT_EQ(a.ellipsoidAxes[0], d / 2);
    EXPECT_FLOAT_EQ(a.ellipsoidAxes[1], 0);
    EXPECT_FLOAT_EQ(a.ellipsoidAxes[4], d / 2);
    EXPECT_FLOAT_EQ(a.ellipsoidAxes[8], d / 2);
}

TEST(GuestInsertion, Refusals)
{
    StructureRec host, guest;
    BuildHost(host);
    BuildGuest(guest);
    guest.numAtoms = 2; // fewer atoms than sites
    EXPECT_FALSE(InsertStructureSites(&host, &guest));
    EXPECT_EQ(host.numSites, 1);
    guest.numAtoms = 3;
    // A crystal host has more atoms than sites: not a molecule host.
    host.numAtoms = 2;
    EXPECT_FALSE(InsertMoleculeAtoms(&host, &guest));
    host.numAtoms = 1;
    EXPECT_EQ(host.numSites, 1);
}

#if LUMENIC_CAN_FAIL_ALLOCATIONS
// Running out of memory at any point leaves every host site with its atom, an empty host included.
TEST(GuestInsertion, AFailedAllocationLeavesNoSiteWithoutItsAtom)
{
    for (const int hostAtoms : {0, 1}) {
        SCOPED_TRACE(testing::Message() << hostAtoms << " host atoms");
        bool completed = false;
        int failures = 0;
        for (int skipped = 0; !completed && skipped < 10000; ++skipped) {
            StructureRec host, guest;
            if (hostAtoms > 0)
                BuildMolecule(host, {kFe});
            host.isMolecule = 1;
            SetDiagonal(host.orientation, 2);
            BuildGuest(guest);
            bool failed = false;
            {
                FailingAllocation failing(skipped);
                try {
                    InsertMoleculeAtoms(&host, &guest);
                } catch (...) {
                    failed = true;
                }
                completed = !StopFailingAllocations();
            }
            if (failed) {
                ++failures;
                EXPECT_EQ(host.numSites, host.numAtoms) << skipped;
            }
        }
        EXPECT_TRUE(completed);
        EXPECT_GE(failures, 2); // the sites and the atoms at least
    }
}
#endif

// Once placed, a guest without displacement data in a host that has some is drawn with default ellipsoids, and
// the user is told so; every other combination goes by without a word.
TEST(GuestInsertion, AGuestWithoutDisplacementDataInAHostWithSomeIsReported)
{
    const struct {
        uint8_t hostADP;
        uint8_t guestADP;
        bool told;
    } cases[] = {{1, 0, true}, {1, 1, false}, {0, 0, false}, {0, 1, false}};
    const bool console = gConsoleMode;
    gConsoleMode = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "host " << int(c.hostADP) << ", guest " << int(c.guestADP));
        StructureRec host, guest;
        BuildMolecule(host, {kFe});
        SetDiagonal(host.orientation, 2);
        host.hasADP = c.hostADP;
        BuildMolecule(guest, {kO});
        SetDiagonal(guest.orientation, 1);
        guest.hasADP = c.guestADP;
        ASSERT_TRUE(InsertMoleculeAtoms(&host, &guest));
        StderrCapture alerts;
        EXPECT_EQ(ReportGuestMissingADPs(&host, &guest), c.told);
        const QString written = alerts.Take();
        if (c.told) {
            EXPECT_TRUE(written.contains(QStringLiteral("[5a81:0000:"))
                && written.contains(
                    QStringLiteral("The molecule you are placing does not have thermal ellipsoid data.")))
                << written.toStdString();
        } else {
            EXPECT_TRUE(written.isEmpty()) << written.toStdString();
        }
    }
    EXPECT_FALSE(ReportGuestMissingADPs(nullptr, nullptr));
    gConsoleMode = console;
}
