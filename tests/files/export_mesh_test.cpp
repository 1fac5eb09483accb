// The export's mesh builders and decisions: closed, outward-facing shapes, the division of round shapes, how
// bonds are cut into coloured pieces and which atoms each model style exports.
#include "export_test_support.h"

#include "files/collada_file.h"
#include "files/document_test_support.h"
#include "model/model_style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace {

using Edge = std::tuple<float, float, float, float, float, float>;

Edge EdgeOf(const Vector3& a, const Vector3& b)
{
    return {a.x, a.y, a.z, b.x, b.y, b.z};
}

// A closed surface whose polygons all wind one way: every edge, by position, is walked once in each direction;
// and the winding faces outward: the enclosed volume is positive.
void ExpectClosedOutward(const std::vector<std::vector<Vector3>>& polygons)
{
    std::map<Edge, int> edges;
    double volume = 0;
    for (const auto& polygon : polygons) {
        for (size_t k = 0; k < polygon.size(); ++k) {
            const Vector3& a = polygon[k];
            const Vector3& b = polygon[(k + 1) % polygon.size()];
            ++edges[EdgeOf(a, b)];
        }
        for (size_t t = 1; t + 1 < polygon.size(); ++t)
            volume += double(polygon[0].Dot(polygon[t].Cross(polygon[t + 1]))) / 6.0;
    }
    int unmatched = 0;
    for (const auto& [edge, count] : edges) {
        const auto& [ax, ay, az, bx, by, bz] = edge;
        const auto reverse = edges.find(Edge{bx, by, bz, ax, ay, az});
        if (count != 1 || reverse == edges.end() || reverse->second != 1)
            ++unmatched;
    }
    EXPECT_EQ(unmatched, 0);
    EXPECT_GT(volume, 0);
}

std::vector<std::vector<Vector3>> Triangles(const ExportMeshRec& mesh)
{
    std::vector<std::vector<Vector3>> out;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        out.push_back({mesh.positions[size_t(mesh.indices[i])], mesh.positions[size_t(mesh.indices[i + 1])],
            mesh.positions[size_t(mesh.indices[i + 2])]});
    return out;
}

// The side quads and the two caps of one segment of a cylinder: each segment is a closed piece of its own.
std::vector<std::vector<Vector3>> CylinderSegment(const ExportMeshRec& mesh, int k)
{
    std::vector<std::vector<Vector3>> out;
    const int n = mesh.sides, m = mesh.segments;
    auto at = [&](size_t i) { return mesh.positions[size_t(mesh.indices[i])]; };
    for (size_t q = size_t(4 * n * k); q < size_t(4 * n * (k + 1)); q += 4)
        out.push_back({at(q), at(q + 1), at(q + 2), at(q + 3)});
    for (int cap = 0; cap < 2; ++cap) {
        out.emplace_back();
        for (int i = 0; i < n; ++i)
            out.back().push_back(at(size_t(4 * n * m + 2 * n * k + n * cap + i)));
    }
    return out;
}

struct Fixture {
    StructureRec s;
    CQNCOLLADAFile exporter;
    Fixture()
    {
        exporttest::Preferences();
        s.plotScale = 5;
        s.model = ModelCodeOf(ModelStyle::BallAndStick);
        exporter.SetStructure(&s);
    }
};

TEST(ExportMesh, EllipsoidsAreClosedAndFaceOutward)
{
    Fixture f;
    const Vector3 c(1, 2, 3);
    struct Case {
        const char* name;
        Vector3 p1, p2, p3;
        bool twoColour, checker, cut;
    } const cases[] = {
        {"sphere", c + Vector3(1, 0, 0), c + Vector3(0, 1, 0), c + Vector3(0, 0, 1), false, false, false},
        {"tilted ellipsoid", c + Vector3(1.2f, 0.3f, 0), c + Vector3(-0.1f, 0.4f, 0.2f), c + Vector3(0, -0.15f, 0.6f),
            false, false, false},
        {"octant cut", c + Vector3(1.2f, 0.3f, 0), c + Vector3(-0.1f, 0.4f, 0.2f), c + Vector3(0, -0.15f, 0.6f), false,
            false, true},
        {"three-axis checker", c + Vector3(1, 0, 0), c + Vector3(0, 1, 0), c + Vector3(0, 0, 1), true, true, false},
    };
    ExportMeshRec mesh;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ExportShapeRec shape;
        shape.p1 = k.p1;
        shape.p2 = k.p2;
        shape.p3 = k.p3;
        shape.centre = c;
        shape.twoColour = k.twoColour;
        shape.threeAxisChecker = k.checker;
        shape.octantCut = k.cut;
        f.exporter.BuildEllipsoidMesh(shape, mesh);
        ExpectClosedOutward(Triangles(mesh));
        EXPECT_EQ(mesh.positions.size(), mesh.normals.size());
        EXPECT_EQ(mesh.colourBits.size(), k.twoColour ? mesh.indices.size() : 0u);
        if (k.twoColour) {
            int ones = 0;
            for (uint8_t bit : mesh.colourBits)
                ones += bit;
            EXPECT_EQ(ones * 2, int(mesh.colourBits.size())); // the checker colours half the sphere
        }
    }
}

// At a plot scale of 5 pixels per Angstrom a unit sphere has 8 segments: rings of 1, 8, 16, 8 and 1 points.
TEST(ExportMesh, SphereDivisionFollowsThePlotScale)
{
    Fixture f;
    ExportShapeRec shape;
    shape.p1 = Vector3(1, 0, 0);
    shape.p2 = Vector3(0, 1, 0);
    shape.p3 = Vector3(0, 0, 1);
    ExportMeshRec mesh;
    f.exporter.BuildEllipsoidMesh(shape, mesh);
    EXPECT_EQ(mesh.positions.size(), 34u);
    EXPECT_EQ(mesh.indices.size(), 3u * 64u);
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        EXPECT_NEAR(mesh.positions[i].Length(), 1.0f, 1e-5f);

    f.s.plotScale = 100; // 100 pixels for the radius: finer, to the quality's limit
    EXPECT_EQ(f.exporter.EllipsoidSegmentCount(1), 44);
    EXPECT_EQ(f.exporter.SideCount(1), 41);
    f.s.plotScale = 1000; // 1000 pixels for the radius: a step of the quality's 15 pixels, 418 of them
    EXPECT_EQ(f.exporter.SideCount(1), 418);
    EXPECT_EQ(f.exporter.EllipsoidSegmentCount(1), 420);
    f.s.plotScale = 1;
    EXPECT_EQ(f.exporter.SideCount(1), 3);
    exporttest::Preferences().COLLADADebugResolution.Set(true);
    EXPECT_EQ(f.exporter.EllipsoidSegmentCount(50), 8);
    EXPECT_EQ(f.exporter.SideCount(50), 3);
    exporttest::Preferences().COLLADADebugResolution.Set(false);
}

// Huge spheres (a sphere-size setting of 1000 or 1e6) and ellipsoid axes are divided no finer than a bound far
// beyond any real sphere, so the mesh of one shape stays bounded instead of growing with the square of the radius.
TEST(ExportMesh, HugeRadiiAreDividedNoFinerThanABound)
{
    Fixture f;
    f.s.plotScale = 40;
    EXPECT_EQ(f.exporter.EllipsoidSegmentCount(100), 1676) << "a radius of 4000 pixels is still divided in full";
    const int bound = f.exporter.EllipsoidSegmentCount(1.0e3f);
    EXPECT_GT(bound, 1676);
    EXPECT_LE(bound, 4096);
    for (const float radius : {1.0e6f, 1.0e30f, INFINITY}) {
        EXPECT_EQ(f.exporter.EllipsoidSegmentCount(radius), bound) << radius;
        EXPECT_LE(f.exporter.SideCount(radius), bound) << radius;
    }
    EXPECT_EQ(f.exporter.EllipsoidSegmentCount(NAN), 4);
    EXPECT_EQ(f.exporter.SideCount(NAN), 3);

    const Vector3 c(1, 2, 3);
    ExportShapeRec shape;
    shape.centre = c;
    shape.p1 = c + Vector3(1.0e6f, 0, 0);
    shape.p2 = c + Vector3(0, 0.5f, 0);
    shape.p3 = c + Vector3(0, 0, 0.5f);
    ExportMeshRec mesh;
    f.exporter.BuildEllipsoidMesh(shape, mesh);
    // Rings of 8, 16, ... points up to the equator and back: about 2 x 8 x (bound / 4)^2 / 2 positions.
    const size_t quarter = size_t(bound / 4);
    EXPECT_LE(mesh.positions.size(), 8 * quarter * quarter + 2);
    EXPECT_GT(mesh.positions.size(), 4 * quarter * quarter);
    EXPECT_EQ(mesh.positions.size(), mesh.normals.size());
}

// A framed polyhedron's edges take the frame's colour as the front of the depth cue gives it, its opacity counted
// once; a front faded to nothing exports no edges.
TEST(ExportMesh, PolyhedronEdgeTakesTheFrameColourOfTheFront)
{
    Fixture f;
    InstallExportLook();
    AddSite(f.s, "Ti1", "Ti", 0, 0, 0, 0);
    f.s.sites[0].pstyl = 7;
    f.s.numSpheres = 1;
    f.s.spheres = NewSphereArray(1);
    f.s.spheres[0].color = QNGraphics::CColor(0xFF336699u);
    int made = 0;
    f.s.atoms = NewAtomArray(1, 0, 0, 0, made);
    f.s.numAtoms = made;
    f.s.atoms[0].site = 0;
    f.s.atoms[0].sphere = 0;
    f.s.display.polyFrameStyle = 4; // black
    f.s.display.useDepthCueing = 1;
    DepthCueRec& ramp = f.s.display.depthCue;
    ramp.depthPlateauUpper = 0.6f;
    ramp.depthBaseUpper = 0.8f;
    ramp.depthPlateauLower = 0.4f;
    ramp.depthBaseLower = 0.2f;
    ramp.depthOpacityLower = 1;
    const struct {
        float front;
        bool exported;
        uint32_t edge;
    } cases[] = {{1.0f, true, 0xFF000000u}, {0.5f, true, 0x7F000000u}, {0.0f, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.front);
        ramp.depthOpacityUpper = c.front;
        QNGraphics::CColor edge;
        ASSERT_EQ(f.exporter.PolyEdgeColor(0, &edge), c.exported);
        if (c.exported) {
            EXPECT_EQ(edge.GetValue(), c.edge);
        }
    }
}

TEST(ExportMesh, CylindersAreClosedWithOneRingPerSegmentEnd)
{
    Fixture f;
    ExportMeshRec mesh;
    const int n = f.exporter.BuildCylinderMesh(0, Vector3(0, 0, 0), Vector3(3, 0, 0), 0, 0.5f, 4, mesh, false);
    EXPECT_EQ(mesh.positions.size(), size_t(n * 5));
    EXPECT_EQ(mesh.normals.size(), size_t(n * 4 + 2));
    EXPECT_EQ(mesh.indices.size(), size_t(6 * n * 4));
    // Along x the first perpendicular is (-e.z, 0, e.x): the first ring point lies above the start on z.
    EXPECT_EQ(mesh.positions[0], Vector3(0, 0, 0.5f));
    EXPECT_EQ(mesh.normals[size_t(4 * n)], Vector3(-1, 0, 0));
    for (int k = 0; k < 4; ++k)
        ExpectClosedOutward(CylinderSegment(mesh, k));

    // An end radius equal to the cylinder's keeps the end; a larger one moves it inside the atom's surface.
    f.exporter.BuildCylinderMesh(0.5f, Vector3(0, 0, 0), Vector3(3, 0, 0), 1.0f, 0.5f, 1, mesh, false);
    EXPECT_FLOAT_EQ(mesh.positions[0].x, 0.0f);
    EXPECT_NEAR(mesh.positions[1].x, 3.0f - std::cos(std::asin(0.5f)) * 0.9f, 1e-5f);

    f.exporter.BuildCylinderMesh(0, Vector3(1, 1, 1), Vector3(1, 1, 1), 0, 0.5f, 1, mesh, false);
    for (const Vector3& p : mesh.positions)
        EXPECT_EQ(p, Vector3(1, 1, 1));
}

TEST(ExportMesh, ConeIsClosedAndFacesOutward)
{
    Fixture f;
    ExportMeshRec mesh;
    const int n = f.exporter.BuildConeMesh(0.6f, Vector3(0, 1, 0), Vector3(0.5f, 3, 1), mesh);
    EXPECT_EQ(mesh.positions.size(), size_t(n + 1));
    EXPECT_EQ(mesh.normals.size(), size_t(n + 2));
    std::vector<std::vector<Vector3>> polygons;
    for (int i = 0; i < n; ++i)
        polygons.push_back({mesh.positions[size_t(mesh.indices[size_t(3 * i)])],
            mesh.positions[size_t(mesh.indices[size_t(3 * i + 1)])], mesh.positions[size_t(n)]});
    polygons.emplace_back();
    for (int i = 0; i < n; ++i)
        polygons.back().push_back(mesh.positions[size_t(mesh.indices[size_t(3 * n + i)])]);
    ExpectClosedOutward(polygons);
}

// The bond styles of the picture, cut into the pieces and coloured halves that the export writes.
// A bond record starts with no atoms, style 0, both colours opaque black and every other field 0, also when it
// is started again after use.
TEST(ExportBonds, ARecordStartsWithNoAtomsAndOpaqueBlackColours)
{
    ExportBondRec fresh;
    ExportBondRec used;
    used.atomA = 3;
    used.atomB = 7;
    used.style = 5;
    used.color1 = QNGraphics::CColor(0x80123456u);
    used.color2 = QNGraphics::CColor(0u);
    used.radius = used.radiusA = used.radiusB = 0.5f;
    for (int k = 0; k < 3; ++k)
        used.posA[k] = used.posB[k] = 1.5f;
    used.segments = 4;
    InitExportBondRec(used);
    for (const ExportBondRec* bond : {&fresh, &used}) {
        EXPECT_EQ(bond->atomA, -1);
        EXPECT_EQ(bond->atomB, -1);
        EXPECT_EQ(bond->style, 0);
        EXPECT_EQ(bond->color1.GetValue(), 0xFF000000u);
        EXPECT_EQ(bond->color2.GetValue(), 0xFF000000u);
        EXPECT_EQ(bond->radius, 0.0f);
        EXPECT_EQ(bond->radiusA, 0.0f);
        EXPECT_EQ(bond->radiusB, 0.0f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(bond->posA[k], 0.0f);
            EXPECT_EQ(bond->posB[k], 0.0f);
        }
        EXPECT_EQ(bond->segments, 0);
    }
}

TEST(ExportBonds, StylesBecomePiecesAndHalves)
{
    std::unique_ptr<StructureRec> s = exporttest::DrawnExample(QStringLiteral("RockSalt.qndf"), 1);
    ASSERT_TRUE(s);
    s->numBondSpecs = 0; // every bond takes the structure's own style
    s->numCustomBonds = 0;
    s->display.bondColor1 = QNGraphics::CColor(0xFF204080u); // banded styles need two colours
    s->display.bondColor2 = QNGraphics::CColor(0xFFC0C0C0u);
    struct Case {
        int style;
        int segments; // -1: even, at least 2
        bool secondHalf;
    } const cases[] = {{1, 1, false}, {3, 2, true}, {5, 8, true}, {2, 1, false}, {4, -1, false}, {6, -1, false}};
    CQNCOLLADAFile exporter;
    exporter.SetStructure(s.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        s->display.bondStyle = c.style;
        exporter.BuildExportLists();
        ASSERT_FALSE(exporter.Bonds().empty());
        for (const ExportBondRec& bond : exporter.Bonds()) {
            EXPECT_LT(bond.atomA, bond.atomB);
            EXPECT_EQ(bond.style, c.style);
            if (c.segments > 0)
                EXPECT_EQ(bond.segments, c.segments);
            else
                EXPECT_TRUE(bond.segments >= 2 && bond.segments % 2 == 0) << bond.segments;
            EXPECT_TRUE(bond.HalfExists(0));
            EXPECT_EQ(bond.HalfCount() == 2 && bond.HalfExists(1), c.secondHalf);
        }
    }
    // A space-filling picture has no bonds.
    s->model = ModelCodeOf(ModelStyle::SpaceFilling);
    exporter.BuildExportLists();
    EXPECT_TRUE(exporter.Bonds().empty());
}

// In the stick model an atom with one stick is only the stick's end; one with more is a joint of stick size.
TEST(ExportAtoms, StickEndsVanishAndJointsShrink)
{
    std::unique_ptr<StructureRec> s = exporttest::DrawnExample(QStringLiteral("Benzene.qnmf"), 5);
    ASSERT_TRUE(s);
    CQNCOLLADAFile exporter;
    exporter.SetStructure(s.get());
    exporter.BuildExportLists();
    const float joint = s->display.stickCentreRadFrac * s->display.stickRadFrac * s->minAtomRadius;
    int ends = 0, joints = 0;
    for (int a = 0; a < s->numAtoms; ++a) {
        if (!s->atoms[a].visible)
            continue;
        const int bonds = exporter.ExportedBondCount(a);
        EXPECT_EQ(exporter.IsAtomExported(a), bonds != 1) << a;
        ends += bonds == 1;
        if (bonds > 1) {
            ExportShapeRec shape;
            exporter.AtomShape(a, shape);
            EXPECT_NEAR((shape.p1 - shape.centre).Length(), joint, 1e-5f);
            ++joints;
        }
    }
    EXPECT_EQ(ends, 6); // the hydrogens
    EXPECT_EQ(joints, 6);
}

TEST(ExportPolyhedra, OctahedraAreClosedWithTwelveEdges)
{
    std::unique_ptr<StructureRec> s = exporttest::DrawnExample(QStringLiteral("Rutile.qndf"), 3);
    ASSERT_TRUE(s);
    CQNCOLLADAFile exporter;
    exporter.SetStructure(s.get());
    exporter.BuildExportLists();
    ASSERT_FALSE(exporter.PolyCentres().empty());
    ExportMeshRec mesh;
    std::vector<std::pair<int, int>> edges;
    for (int centre : exporter.PolyCentres()) {
        ASSERT_TRUE(exporter.BuildPolyhedronMesh(centre, mesh));
        EXPECT_EQ(mesh.positions.size(), 6u);
        EXPECT_EQ(mesh.normals.size(), mesh.faceSizes.size());
        std::vector<std::vector<Vector3>> faces;
        size_t at = 0;
        for (int size : mesh.faceSizes) {
            faces.emplace_back();
            for (int k = 0; k < size; ++k)
                faces.back().push_back(mesh.positions[size_t(mesh.indices[at++])]);
        }
        ExpectClosedOutward(faces);
        CQNCOLLADAFile::BuildPolyhedronEdges(mesh, edges);
        EXPECT_EQ(edges.size(), 12u);
        EXPECT_TRUE(std::is_sorted(edges.begin(), edges.end()));
    }
}

// A flat polyhedron turned away from the viewer is turned round, and gets a back face over the same corners.
TEST(ExportPolyhedra, SingleFaceFacesTheViewerAndHasABack)
{
    StructureRec s;
    exporttest::MakeOneFacePolyhedron(s);
    CQNCOLLADAFile exporter;
    exporter.SetStructure(&s);
    ExportMeshRec mesh;
    ASSERT_TRUE(exporter.BuildPolyhedronMesh(0, mesh));
    ASSERT_EQ(mesh.faceSizes, (std::vector<int>{3, 3}));
    ASSERT_EQ(mesh.normals.size(), 2u);
    EXPECT_NEAR(mesh.normals[0].z, 1.0f, 1e-6f);
    EXPECT_NEAR(mesh.normals[1].z, -1.0f, 1e-6f);
    EXPECT_EQ(mesh.positions.size(), 3u);
    // Front: counter-clockwise seen from +z; back: the same corners the other way round.
    const Vector3 a = mesh.positions[size_t(mesh.indices[0])], b = mesh.positions[size_t(mesh.indices[1])],
                  c = mesh.positions[size_t(mesh.indices[2])];
    EXPECT_GT((b - a).Cross(c - a).z, 0);
    EXPECT_EQ(std::vector<int>(mesh.indices.begin() + 3, mesh.indices.end()),
        (std::vector<int>{mesh.indices[2], mesh.indices[1], mesh.indices[0]}));
}

} // namespace
