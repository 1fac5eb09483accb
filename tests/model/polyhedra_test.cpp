#include "model/polyhedra.h"

#include "geometry_test_support.h"
#include "model/bond_search.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace geometry_test;

namespace {

std::vector<int> Face(const PolyhedronRec* poly, int f)
{
    const PolyFaceRec& face = poly->Faces()[f];
    return std::vector<int>(face.vertices, face.vertices + face.numVertices);
}

struct PolyDeleter {
    void operator()(PolyhedronRec* p) const { FreePolyhedron(p); }
};
using PolyPtr = std::unique_ptr<PolyhedronRec, PolyDeleter>;

// A centre atom (atom 0, element Ti) with ligand atoms (O) at the given offsets, each ligand bonded to it.
std::unique_ptr<StructureRec> MakeComplex(const std::vector<Vector3>& ligands, Vector3 centre = {})
{
    auto s = MakeMolecule({{"Ti", centre}});
    StructureRec& r = *s;
    const int n = static_cast<int>(ligands.size()) + 1;
    SiteRec* sites = NewSiteArray(n);
    AtomSphereRec* spheres = NewSphereArray(n);
    int count = 0;
    AtomRec* atoms = NewAtomArray(n, 0, 0, 0, count);
    sites[0] = r.sites[0];
    spheres[0] = r.spheres[0];
    atoms[0] = r.atoms[0];
    r.atoms[0] = AtomRec();
    for (int i = 1; i < n; ++i) {
        sites[i].elements[0] = El("O");
        sites[i].occupancies[0] = 1;
        sites[i].label = QStringLiteral("O%1").arg(i);
        sites[i].firstAtom = sites[i].lastAtom = i;
        sites[i].numInCell = 1;
        sites[i].sphere = i;
        sites[i].CN = 1;
        spheres[i].element = El("O");
        atoms[i].site = atoms[i].sphere = i;
        const Vector3 p = centre + ligands[static_cast<size_t>(i - 1)];
        atoms[i].view[0] = p.x;
        atoms[i].view[1] = p.y;
        atoms[i].view[2] = p.z;
    }
    FreeSiteArray(&r);
    FreeSphereArray(&r);
    FreeAtomArray(&r);
    r.sites = sites;
    r.spheres = spheres;
    r.atoms = atoms;
    r.numSites = r.numSpheres = r.numAtoms = r.numAtomsInCell = n;
    for (int i = 1; i < n; ++i)
        LinkAtoms(&r, 0, i);
    r.sites[0].CN = n - 1;
    for (int i = 1; i < n; ++i)
        r.sites[i].CN = 1;
    return s;
}

float Dist(const StructureRec& s, int i, int j)
{
    const float* p = s.atoms[i].view;
    const float* q = s.atoms[j].view;
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

const std::vector<Vector3> kOctahedron = {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, -2}};

std::vector<Vector3> CubeCorners()
{
    std::vector<Vector3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    return corners;
}

TEST(Polyhedra, OctahedronHasEightTrianglesOnSixVertices)
{
    auto s = MakeComplex(kOctahedron);
    DefinePolyhedra(s.get());
    const PolyhedronRec* poly = s->atoms[0].polyPtr;
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->centreAtom, 0);
    EXPECT_EQ(poly->nVert, 6);
    ASSERT_EQ(poly->nFaces, 8);
    std::set<std::vector<int>> distinct;
    for (int f = 0; f < poly->nFaces; ++f) {
        std::vector<int> face = Face(poly, f);
        ASSERT_EQ(face.size(), 3u);
        // Every edge of a face joins neighbouring corners, never opposite ones.
        for (int e = 0; e < 3; ++e)
            EXPECT_NEAR(Dist(*s, face[e], face[(e + 1) % 3]), 2 * std::sqrt(2.0f), 1e-5);
        std::sort(face.begin(), face.end());
        distinct.insert(face);
    }
    EXPECT_EQ(distinct.size(), 8u);
    std::vector<int32_t> vertices = GetPolyhedronVertices(poly);
    std::sort(vertices.begin(), vertices.end());
    EXPECT_EQ(vertices, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST(Polyhedra, CubeFacesAreQuadranglesInCyclicOrder)
{
    auto s = MakeComplex(CubeCorners());
    DefinePolyhedra(s.get());
    const PolyhedronRec* poly = s->atoms[0].polyPtr;
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->nVert, 8);
    ASSERT_EQ(poly->nFaces, 6);
    for (int f = 0; f < poly->nFaces; ++f) {
        const std::vector<int> face = Face(poly, f);
        ASSERT_EQ(face.size(), 4u);
        for (int e = 0; e < 4; ++e)
            EXPECT_NEAR(Dist(*s, face[e], face[(e + 1) % 4]), 2.0f, 1e-5) << "face " << f; // an edge, not a diagonal
    }
    EXPECT_TRUE(IsPolyhedronFullyVisible(s.get(), poly));
    s->atoms[3].visible = 0;
    EXPECT_FALSE(IsPolyhedronFullyVisible(s.get(), poly));
}

TEST(Polyhedra, TriangleAndSquareWithTheCentreInAndOffTheirPlane)
{
    // Three ligands in one plane with the centre: one face in bond order, without a hull search; with the centre
    // off their plane, a tetrahedron that includes the centre.
    auto triangle = MakeComplex({{2, 0, 0}, {0, 2, 0}, {-2, -2, 0}});
    DefinePolyhedra(triangle.get());
    ASSERT_NE(triangle->atoms[0].polyPtr, nullptr);
    EXPECT_EQ(triangle->atoms[0].polyPtr->nFaces, 1);
    EXPECT_EQ(Face(triangle->atoms[0].polyPtr, 0), (std::vector<int>{1, 2, 3}));
    auto pyramid = MakeComplex({{2, 0, -0.5f}, {0, 2, -0.5f}, {-2, -2, -0.5f}});
    DefinePolyhedra(pyramid.get());
    ASSERT_NE(pyramid->atoms[0].polyPtr, nullptr);
    EXPECT_EQ(pyramid->atoms[0].polyPtr->nFaces, 4);
    EXPECT_EQ(pyramid->atoms[0].polyPtr->nVert, 4);

    const std::vector<Vector3> square = {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}};
    struct Case {
        float offset;
        int faces, vertices;
    } cases[] = {{0.0f, 1, 4}, {0.05f, 1, 4}, {0.5f, 5, 5}};
    for (const Case& k : cases) {
        std::vector<Vector3> ligands = square;
        for (Vector3& l : ligands)
            l.z -= k.offset; // the centre sits `offset` above the square
        auto s = MakeComplex(ligands);
        DefinePolyhedra(s.get());
        const PolyhedronRec* poly = s->atoms[0].polyPtr;
        ASSERT_NE(poly, nullptr) << k.offset;
        EXPECT_EQ(poly->nFaces, k.faces) << k.offset;
        EXPECT_EQ(poly->nVert, k.vertices) << k.offset;
        EXPECT_EQ(CentreOutOfLigandPlane(s.get(), 0), k.offset > 0.1f);
        // The square face goes round: consecutive corners are 2 sqrt 2 apart.
        for (int f = 0; f < poly->nFaces; ++f) {
            const std::vector<int> face = Face(poly, f);
            if (face.size() != 4)
                continue;
            for (int e = 0; e < 4; ++e)
                EXPECT_NEAR(Dist(*s, face[e], face[(e + 1) % 4]), 2 * std::sqrt(2.0f), 1e-5);
        }
        if (k.vertices == 5) {
            const std::vector<int32_t> vertices = GetPolyhedronVertices(poly);
            EXPECT_NE(std::find(vertices.begin(), vertices.end(), 0), vertices.end()); // the centre is the apex
        }
    }
}

TEST(Polyhedra, OverlappingLigandsAreWarnedAboutAndLeftOut)
{
    std::vector<Vector3> ligands = kOctahedron;
    ligands.push_back({2.05f, 0, 0});
    auto s = MakeComplex(ligands);
    RecordingReporter log;
    std::vector<int32_t> all;
    for (int i = 1; i <= 7; ++i)
        all.push_back(i);
    PolyPtr poly(MakePolyhedron(s.get(), 7, all.data()));
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->nVert, 6);
    EXPECT_EQ(poly->nFaces, 8);
    EXPECT_TRUE(log.Logged(QStringLiteral("overlapping atoms: O1 (1) and O7 (7)")));
    for (int f = 0; f < poly->nFaces; ++f) {
        const std::vector<int> face = Face(poly.get(), f);
        EXPECT_EQ(std::find(face.begin(), face.end(), 7), face.end());
    }
    EXPECT_NE(std::find(log.colours.begin(), log.colours.end(), kLogWarningArgb), log.colours.end());

    // An atom exactly on another (-0 is 0) is named after the first atom at that position, the other ligand.
    std::vector<Vector3> doubled = kOctahedron;
    doubled.push_back({2, -0.0f, 0});
    doubled.push_back({0, -2, 0});
    auto twins = MakeComplex(doubled);
    std::vector<int32_t> eight = {1, 2, 3, 4, 5, 6, 7, 8};
    PolyPtr twinPoly(MakePolyhedron(twins.get(), 8, eight.data()));
    ASSERT_NE(twinPoly, nullptr);
    EXPECT_EQ(twinPoly->nVert, 6);
    EXPECT_TRUE(log.Logged(QStringLiteral("overlapping atoms: O1 (1) and O1 (1)")));
    EXPECT_TRUE(log.Logged(QStringLiteral("overlapping atoms: O4 (4) and O4 (4)")));

    // Points that are no atom's position are named by their coordinates.
    std::vector<Vector3> points = {{0, 0, 0}, {0.01f, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    int distinct = 0;
    PolyPtr hull(BuildConvexHull(s.get(), points, distinct));
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(distinct, 4);
    EXPECT_EQ(hull->nFaces, 4);
    EXPECT_TRUE(log.Logged(QStringLiteral("overlapping atoms at (0.0000 0.0000 0.0000) and (0.0100 0.0000 0.0000)")));
}

TEST(Polyhedra, HullFailuresGiveNoPolyhedron)
{
    RecordingReporter log;
    // Four ligands on one line span no face.
    auto line = MakeComplex({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4.5f, 0, 0}});
    std::vector<int32_t> all = {1, 2, 3, 4};
    EXPECT_EQ(MakePolyhedron(line.get(), 4, all.data()), nullptr);
    EXPECT_TRUE(log.Logged(QStringLiteral("Polyhedral creation failed")));
    // Evenly spaced ligands on a line leave no third point to span a plane with.
    auto even = MakeComplex({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    EXPECT_FALSE(CentreOutOfLigandPlane(even.get(), 0));
    EXPECT_TRUE(log.Logged(QStringLiteral("All points in the plane are colinear!")));
    // Vertex numbers outside the atom array.
    const int32_t bad[] = {1, 2, 99};
    EXPECT_EQ(MakePolyhedron(line.get(), 3, bad), nullptr);
}

TEST(Polyhedra, LigandsInsideATetrahedronOfFartherLigandsAreDropped)
{
    // Distances all differ: a short ligand inside the tetrahedron of the centre and the three axis ligands goes.
    auto s = MakeComplex({{2.2f, 0, 0}, {0, 2.1f, 0}, {0, 0, 2.0f}, {-1.9f, 0, 0}, {0.3f, 0.3f, 0.3f}});
    std::vector<int32_t> out;
    ASSERT_TRUE(SelectPolyhedronLigands(s.get(), s->atoms[0].view, s->atoms[0].numBonds, s->atoms[0].bonds, out));
    EXPECT_EQ(out, (std::vector<int32_t>{1, 2, 3, 4})); // farthest first

    // Equidistant ligands are all kept, as are four or fewer.
    auto octahedron = MakeComplex(kOctahedron);
    ASSERT_TRUE(
        SelectPolyhedronLigands(octahedron.get(), octahedron->atoms[0].view, 6, octahedron->atoms[0].bonds, out));
    EXPECT_EQ(out.size(), 6u);
    auto few = MakeComplex({{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0.1f, 0.1f, 0.1f}});
    ASSERT_TRUE(SelectPolyhedronLigands(few.get(), few->atoms[0].view, 4, few->atoms[0].bonds, out));
    EXPECT_EQ(out, (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(Polyhedra, OnlyAtomsWhoseBondCountMatchesTheirSiteGetOne)
{
    auto s = MakeComplex(kOctahedron);
    s->sites[0].CN = 7;
    DefinePolyhedra(s.get());
    EXPECT_EQ(s->atoms[0].polyPtr, nullptr);
    s->sites[0].CN = 6;
    DefinePolyhedra(s.get());
    EXPECT_NE(s->atoms[0].polyPtr, nullptr);
    // A rebuild replaces the polyhedron (the old one is freed, not leaked or kept).
    s->sites[0].CN = 2;
    DefinePolyhedra(s.get());
    EXPECT_EQ(s->atoms[0].polyPtr, nullptr);
}

TEST(PolyhedronStyles, ComputedDefaultsAndUserChoices)
{
    // Ti centre (CN 6) with O corners (CN 1): Ti gets a shaded polyhedron, O nothing of its own.
    struct Case {
        int centreStyle;
        int expectedCentre;
    } cases[] = {{-1, 14}, {0, 0}, {1, 1}, {5, 5}, {6, 6}, {10, 10}, {11, 11}, {3, 3}};
    for (const Case& k : cases) {
        auto s = MakeComplex(kOctahedron);
        s->sites[0].pstyl = k.centreStyle;
        s->sites[1].pstyl = 14; // a polyhedron style on a corner site with CN < 3 is reset
        s->sites[2].pstyl = 5; // a user's choice stays
        DefinePolyhedra(s.get());
        EXPECT_EQ(s->sites[0].pstyl, k.expectedCentre) << k.centreStyle;
        EXPECT_EQ(s->atoms[0].polyPtr->style, k.centreStyle) << "the polyhedron takes the style it was made with";
        EXPECT_EQ(s->sites[1].pstyl, 0);
        EXPECT_EQ(s->sites[2].pstyl, 5);
        bool isVertex = false, own = true;
        TestPolyhedralCentre(s.get(), 1, isVertex, own);
        EXPECT_TRUE(isVertex);
        EXPECT_FALSE(own);
    }

    // A chain of C bonded to C: bonds to its own site give line bonds.
    auto chain = MakeMolecule({{"C", {0, 0, 0}}, {"C", {1.5f, 0, 0}}});
    chain->sites[1].label = chain->sites[0].label;
    chain->atoms[1].site = 0;
    chain->sites[0].lastAtom = 1;
    chain->sites[0].CN = 1;
    chain->sites[1].CN = 0;
    LinkAtoms(chain.get(), 0, 1);
    chain->sites[0].CN = 1;
    chain->sites[0].pstyl = -1;
    chain->sites[1].pstyl = -1;
    AssignSitePolyhedronStyles(chain.get());
    EXPECT_EQ(chain->sites[0].pstyl, 10);
    EXPECT_EQ(chain->sites[1].pstyl, 1); // no coordination: the atom
}

TEST(PolyhedronStyles, SiteLevelTestWhenNoBondedAtomIsVisible)
{
    // Rock salt without drawn bonds: the sites are tested through the bond specifications.
    auto s = MakeRockSalt(5.64f);
    SetSpec(*s, 0, "Na", "Cl", 0, 3.0f);
    bool nothing = false;
    ASSERT_TRUE(SearchCoordination(s.get(), nothing));
    s->sites[1].CN = 4; // pretend Cl is less coordinated than Na
    bool isVertex = false, own = false;
    TestPolyhedralCentre(s.get(), 1, isVertex, own);
    EXPECT_TRUE(isVertex);
    EXPECT_FALSE(own);
    const std::vector<int> bonded = FindBondedSites(s.get(), 1);
    EXPECT_EQ(bonded, (std::vector<int>{0, 0, 0, 0})); // at most CN entries

    SetSpec(*s, 1, "Na", "Na", 0, 4.0f);
    TestPolyhedralCentre(s.get(), 0, isVertex, own);
    EXPECT_TRUE(own);
    EXPECT_EQ(s->sites[0].pstyl, 5); // found bonded to its own element
}

TEST(SavedPolyhedra, RestoredOnTheAtomsBondsOrRefused)
{
    auto s = MakeComplex(kOctahedron); // bond list of atom 0: 1..6
    SavedPolyhedronRec saved;
    saved.style = 9;
    saved.faceCounts[0] = 1; // one triangle
    saved.faceCounts[1] = 1; // one quadrangle
    saved.ligands = {0, 2, 4, 0, 2, 1, 3};
    RecordingReporter log;
    ConsoleAlerts alerts;
    PolyPtr poly(RestoreSavedPolyhedron(s.get(), 0, saved));
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->nFaces, 2);
    EXPECT_EQ(Face(poly.get(), 0), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(Face(poly.get(), 1), (std::vector<int>{1, 3, 2, 4}));
    EXPECT_EQ(poly->style, 9);
    EXPECT_EQ(poly->centreAtom, 0);
    // Only five of the six bonded atoms are used: the count is corrected and the file named as faulty.
    EXPECT_EQ(poly->nVert, 5);
    EXPECT_TRUE(log.Logged(QStringLiteral("The polyhedron around atom 0 (Ti1) was incorrectly saved.")));
    EXPECT_TRUE(alerts.Take().isEmpty());

    // Ligands 7 and 6 of an atom with six bonds: no polyhedron and an alert for each bad number. A record with
    // fewer ligand numbers than its counts promise: one alert for what is missing.
    const QString alert = QStringLiteral("Lumenic : [5a65:0000:024e] : Error in bond reference. "
                                         "(Invalid polyhedron saved for atom 0 (Ti1).)");
    const struct {
        std::vector<uint8_t> ligands;
        int alerts;
    } badRecords[] = {{{0, 7, 6, 0, 1, 2, 3}, 2}, {{0, 1, 2}, 1}};
    for (const auto& record : badRecords) {
        ConsoleAlerts bad;
        saved.ligands = record.ligands;
        EXPECT_EQ(RestoreSavedPolyhedron(s.get(), 0, saved), nullptr);
        EXPECT_EQ(RestoreSavedPolyhedron(s.get(), 42, saved), nullptr); // no such atom: nothing to say
        EXPECT_EQ(bad.Take(), QStringList(record.alerts, alert));
    }
}

} // namespace
