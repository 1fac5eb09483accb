#include "model/cell_transform.h"

#include "crystal_fixture.h"
#include "model/rebuild_pipeline.h"
#include "model/record_arrays.h"

#include <gemmi/symmetry.hpp>
#include <gemmi/unitcell.hpp>

#include <cmath>
#include <vector>

using namespace crystal_fixture;

namespace {

void RebuildStructure(StructureRec& s)
{
    s.awaitingFirstPlot = 0;
    PlotStructure(&s, "test", false, true, false, true, false);
}

void MakeRockSaltCell(StructureRec& s)
{
    MakeCrystal(
        s, {5.64f, 5.64f, 5.64f, 90, 90, 90}, "F m -3 m", {{"Na1", "Na", 0, 0, 0}, {"Cl1", "Cl", 0.5f, 0.5f, 0.5f}});
    RebuildStructure(s);
}

struct Position {
    QString element;
    gemmi::Fractional f;
};

// The independent expectation: the library expands the asymmetric unit by its own space group, then carries the
// positions into the new basis (whose vectors are the rows of `p`) with its own change-of-basis operator.
std::vector<Position> ExpectedPositions(const Matrix3x3& p)
{
    const gemmi::SpaceGroup* group = gemmi::find_spacegroup_by_name("F m -3 m");
    EXPECT_NE(group, nullptr);
    const gemmi::UnitCell cell(5.64, 5.64, 5.64, 90, 90, 90);
    gemmi::Op change = gemmi::Op::identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            change.rot[i][j] = int(std::lround(p(j, i) * gemmi::Op::DEN));
    const gemmi::Op toNew = change.inverse();
    std::vector<Position> out;
    const std::pair<const char*, gemmi::Fractional> sites[] = {{"Na", {0, 0, 0}}, {"Cl", {0.5, 0.5, 0.5}}};
    for (const auto& [element, site] : sites) {
        std::vector<gemmi::Fractional> seen;
        for (const gemmi::Op& op : group->operations().all_ops_sorted()) {
            const auto x = op.apply_to_xyz({site.x, site.y, site.z});
            const auto y = toNew.apply_to_xyz({x[0], x[1], x[2]});
            const gemmi::Fractional f = gemmi::Fractional(y[0], y[1], y[2]).wrap_to_unit();
            bool known = false;
            for (const auto& q : seen)
                known = known
                    || (std::fabs(q.x - f.x) < 1e-4 && std::fabs(q.y - f.y) < 1e-4 && std::fabs(q.z - f.z) < 1e-4);
            if (!known) {
                seen.push_back(f);
                out.push_back({QString::fromLatin1(element), f});
            }
        }
    }
    return out;
}

double Wrap(double v)
{
    v -= std::floor(v);
    return v > 1 - 1e-4 ? 0 : v;
}

// The atoms of one unit cell (each site's first numInCell atoms) are the expected positions, each once.
void ExpectSameCellAtoms(const StructureRec& s, const std::vector<Position>& expected)
{
    std::vector<Position> atoms;
    for (int i = 0; i < s.numSites; ++i) {
        const SiteRec& site = s.sites[i];
        for (int k = 0; k < site.numInCell; ++k) {
            const AtomRec& atom = s.atoms[site.firstAtom + k];
            atoms.push_back({site.elements[0].GetSymbol(),
                gemmi::Fractional(Wrap(atom.fract[0]), Wrap(atom.fract[1]), Wrap(atom.fract[2]))});
        }
    }
    ASSERT_EQ(atoms.size(), expected.size());
    for (const Position& e : expected) {
        int matches = 0;
        for (const Position& a : atoms) {
            const double d[3] = {a.f.x - e.f.x, a.f.y - e.f.y, a.f.z - e.f.z};
            bool same = a.element == e.element;
            for (double v : d)
                same = same && (std::fabs(v) < 1e-4 || std::fabs(std::fabs(v) - 1) < 1e-4);
            matches += same;
        }
        EXPECT_EQ(matches, 1) << qPrintable(e.element) << " " << e.f.x << " " << e.f.y << " " << e.f.z;
    }
}

// The cell the library derives for the basis (rows of p) from its own orthogonalisation.
void ExpectCell(const StructureRec& s, const Matrix3x3& basisInConventional)
{
    gemmi::UnitCell cell(5.64, 5.64, 5.64, 90, 90, 90);
    gemmi::Op change = gemmi::Op::identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            change.rot[i][j] = int(std::lround(basisInConventional(j, i) * gemmi::Op::DEN));
    const gemmi::UnitCell expected = cell.changed_basis_backward(change, false);
    EXPECT_NEAR(s.a, expected.a, 1e-3);
    EXPECT_NEAR(s.b, expected.b, 1e-3);
    EXPECT_NEAR(s.c, expected.c, 1e-3);
    EXPECT_NEAR(s.alpha, expected.alpha, 1e-2);
    EXPECT_NEAR(s.beta, expected.beta, 1e-2);
    EXPECT_NEAR(s.gamma, expected.gamma, 1e-2);
}

} // namespace

// Rock salt's face-centred cube to its primitive rhombohedral cell (60 degrees, a over root 2, one formula unit)
// and back, each checked against the library's own expansion and change of basis.
TEST(CellTransform, FaceCentredCubeToPrimitiveAndBack)
{
    StructureRec s;
    MakeRockSaltCell(s);
    Matrix3x3 toPrimitive;
    ASSERT_TRUE(CentringToPrimitiveMatrix(u'F', toPrimitive));
    ApplyCellTransform(&s, toPrimitive);
    ExpectCell(s, toPrimitive);
    EXPECT_NEAR(s.alpha, 60, 1e-3);
    ExpectSameCellAtoms(s, ExpectedPositions(toPrimitive));
    EXPECT_EQ(s.numAtomsInCell, 2);
    EXPECT_TRUE(s.spacegroup.IsP1());

    Matrix3x3 back;
    ASSERT_TRUE(CentringMatrix(u'F', back));
    ApplyCellTransform(&s, back);
    ExpectCell(s, back * toPrimitive);
    EXPECT_NEAR(s.a, 5.64, 1e-3);
    EXPECT_NEAR(s.gamma, 90, 1e-3);
    ExpectSameCellAtoms(s, ExpectedPositions(Matrix3x3::Identity()));
    EXPECT_EQ(s.spacegroup.GetLatticeLetter(), u'F');
    EXPECT_EQ(s.numSites, 2) << "the rebuild keeps one site per centring orbit";
}

// The identity keeps every site once: the images on the far faces are the same sites.
TEST(CellTransform, IdentityKeepsEverySiteOnce)
{
    StructureRec s;
    MakeRockSaltCell(s);
    ApplyCellTransform(&s, Matrix3x3::Identity());
    ExpectSameCellAtoms(s, ExpectedPositions(Matrix3x3::Identity()));
    EXPECT_EQ(s.spacegroup.GetLatticeLetter(), u'F');
}

// Each centring is found on its own; a set that is both I- and F-centred reports F.
TEST(CellTransform, DetectLatticeType)
{
    auto sites = [](std::initializer_list<std::array<float, 3>> positions) {
        std::vector<SiteRec> out;
        for (const auto& p : positions) {
            SiteRec site;
            site.label = QStringLiteral("X1");
            site.elements[0] = QNTypes::CQNElement(QStringLiteral("C"));
            site.occupancies[0] = 1;
            std::copy(p.begin(), p.end(), site.fract);
            out.push_back(site);
        }
        return out;
    };
    struct Case {
        std::vector<SiteRec> sites;
        char16_t letter;
    };
    const Case cases[] = {
        {sites({{0, 0, 0}, {0.5f, 0.5f, 0.5f}}), u'I'},
        {sites({{0.1f, 0, 0}, {0.1f, 0.5f, 0.5f}}), u'A'},
        {sites({{0, 0.2f, 0}, {0.5f, 0.7f, 0}}), u'C'},
        {sites({{0, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}}), u'F'},
        // Simple cubic doubled: I and F at once; F wins.
        {sites({{0, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f},
             {0.5f, 0.5f, 0.5f}}),
            u'F'},
        {sites({{0, 0, 0}, {0.6666667f, 0.3333333f, 0.3333333f}, {0.3333333f, 0.6666667f, 0.6666667f}}), u'R'},
        {sites({{0, 0, 0}, {0.3f, 0.1f, 0}}), u'P'},
        // A position on the far face (1.0) matches its partner on the near face.
        {sites({{0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}}), u'I'},
    };
    for (const Case& c : cases) {
        char16_t letter = 0;
        EXPECT_TRUE(DetectLatticeType(c.sites.data(), static_cast<int>(c.sites.size()), letter));
        EXPECT_EQ(letter, c.letter) << char(c.letter);
    }
    char16_t letter = u'X';
    const std::vector<SiteRec> one = sites({{0, 0, 0}});
    EXPECT_FALSE(DetectLatticeType(one.data(), 1, letter));
    EXPECT_EQ(letter, 0);
}

TEST(CellTransform, LatticePointCheck)
{
    const float quarter = 0.25f;
    Matrix3x3 fPrimitive;
    ASSERT_TRUE(CentringToPrimitiveMatrix(u'F', fPrimitive));
    struct Case {
        char16_t letter;
        Matrix3x3 p;
        bool ok;
    };
    const Case cases[] = {
        {u'F', fPrimitive, true},
        {u'P', Matrix3x3(0.5f, 0, 0, 0, 1, 0, 0, 0, 1), false},
        {u'C', Matrix3x3(2, 0, 0, 0, 1, 0, 0, 0, 1), true},
        {u'R', Matrix3x3(2, 0, 0, 0, 1, 0, 0, 0, 1), true},
        {u'I', Matrix3x3(1.5f, 0, 0, 0, 1, 0, 0, 0, 1), false},
        {u'P', Matrix3x3(1.5f, 0, 0, 0, 1, 0, 0, 0, 1), false},
        {u'P', Matrix3x3(-1, 0, 0, 0, 1, 0, 0, 0, 1), false},
        {u'F', Matrix3x3(quarter, 0, 0, 0, 1, 0, 0, 0, 1), true},
        {u'Q', Matrix3x3::Identity(), false},
        // Rounding that leaves the determinant a hair below a whole number of lattice points is no refusal.
        {u'P', Matrix3x3(1.9999999f, 0, 0, 0, 1, 0, 0, 0, 1), true},
        {u'R', Matrix3x3(1.0f / 3.0f, 0, 0, 0, 1, 0, 0, 0, 1), true},
        {u'P', Matrix3x3(0.00001f, 0, 0, 0, 1, 0, 0, 0, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckTransformLatticePoints(c.letter, c.p), c.ok) << char(c.letter) << " " << c.p.m[0];
    Matrix3x3 change;
    ASSERT_TRUE(CentringChangeMatrix(u'C', u'C', change));
    EXPECT_EQ(change, Matrix3x3::Identity());
    ASSERT_TRUE(CentringChangeMatrix(u'P', u'I', change));
    Matrix3x3 i;
    ASSERT_TRUE(CentringMatrix(u'I', i));
    EXPECT_EQ(change, i);
    EXPECT_FALSE(CentringChangeMatrix(u'P', u'H', change));
}

TEST(CellTransform, LatticePlaneAxes)
{
    Matrix3x3 p;
    CharacteriseLatticePlane(u'P', 0, 0, 1, p);
    // a and b (in some order and sign) in the plane, c out of it, right-handed.
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(p(r, 2), 0);
        EXPECT_EQ(std::fabs(p(r, 0)) + std::fabs(p(r, 1)), 1);
    }
    EXPECT_EQ(std::fabs(p(2, 2)), 1);
    const float det = p(0, 0) * (p(1, 1) * p(2, 2) - p(1, 2) * p(2, 1))
        - p(0, 1) * (p(1, 0) * p(2, 2) - p(1, 2) * p(2, 0)) + p(0, 2) * (p(1, 0) * p(2, 1) - p(1, 1) * p(2, 0));
    EXPECT_GT(det, 0);

    Matrix3x3 positive, negative;
    CharacteriseLatticePlane(u'P', 1, 1, 1, positive);
    CharacteriseLatticePlane(u'P', -1, -1, -1, negative);
    EXPECT_EQ(positive, negative);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(positive(r, 0) + positive(r, 1) + positive(r, 2), 0) << "in the plane";

    EXPECT_THROW(CharacteriseLatticePlane(u'P', 0, 0, 0, p), CQNXCellXformNonPlanar);
}

// A 2 x 1 x 1 supercell: sites at half their x and half a cell on, a doubled, and a beta tensor scaled by the
// inverse counts on both sides.
TEST(CellTransform, Supercell)
{
    StructureRec s;
    MakeCrystal(s, {4, 5, 6, 90, 90, 90}, "P 1", {{"C1", "C", 0.2f, 0.3f, 0.4f}});
    s.sites[0].adpType = 3;
    const float beta[9] = {0.04f, 0.02f, 0.01f, 0.02f, 0.03f, 0.005f, 0.01f, 0.005f, 0.05f};
    std::copy(beta, beta + 9, s.sites[0].U);
    RebuildStructure(s);
    MakeSupercell(&s, 2, 1, 1);
    ASSERT_EQ(s.numSites, 2);
    EXPECT_FLOAT_EQ(s.a, 8);
    EXPECT_FLOAT_EQ(s.b, 5);
    const float xs[2] = {0.1f, 0.6f};
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(s.sites[i].fract[0], xs[i]);
        EXPECT_FLOAT_EQ(s.sites[i].fract[1], 0.3f);
        EXPECT_FLOAT_EQ(s.sites[i].U[0], 0.01f); // a quarter
        EXPECT_FLOAT_EQ(s.sites[i].U[1], 0.01f); // a half
        EXPECT_FLOAT_EQ(s.sites[i].U[4], 0.03f);
        EXPECT_FLOAT_EQ(s.sites[i].U[8], 0.05f);
    }
    MakeSupercell(&s, 0, 1, 1);
    EXPECT_EQ(s.numSites, 2);
}

// A C-centred crystal halves to its primitive cell, which detects no centring; the primitive cell taken back by
// the C centring matrix doubles and is "C 1".
TEST(CellTransform, CentredAndPrimitive)
{
    StructureRec s;
    MakeCrystal(s, {4, 6, 5, 90, 90, 90}, "C 1 2/m 1", {{"Cu1", "Cu", 0, 0, 0}, {"O1", "O", 0, 0.3f, 0.5f}});
    RebuildStructure(s);
    const int before = s.numAtomsInCell;
    Matrix3x3 toPrimitive;
    ASSERT_TRUE(CentringToPrimitiveMatrix(u'C', toPrimitive));
    ApplyCellTransform(&s, toPrimitive);
    EXPECT_EQ(s.numSites * 2, before);
    EXPECT_EQ(s.spacegroup.GetLatticeLetter(), u'P');
    Matrix3x3 back;
    ASSERT_TRUE(CentringMatrix(u'C', back));
    ApplyCellTransform(&s, back);
    int inCell = 0;
    for (int i = 0; i < s.numSites; ++i)
        inCell += s.sites[i].numInCell;
    EXPECT_EQ(inCell, before);
    EXPECT_EQ(s.spacegroup.GetLatticeLetter(), u'C');
}

// A matrix without a cell (two equal axes) is refused before anything changes.
TEST(CellTransform, SingularMatrixThrows)
{
    StructureRec s;
    MakeRockSaltCell(s);
    EXPECT_THROW(ApplyCellTransform(&s, Matrix3x3(1, 0, 0, 1, 0, 0, 0, 0, 1)), CQNXInvalidMatrix);
    EXPECT_EQ(s.spacegroup.GetLatticeLetter(), u'F');
    EXPECT_EQ(s.numSites, 2);
}

// A left-handed cell is refused with the old cell still in place.
TEST(CellTransform, NegativeDeterminantKeepsTheCell)
{
    StructureRec s;
    MakeRockSaltCell(s);
    const float before[6] = {s.a, s.b, s.c, s.alpha, s.beta, s.gamma};
    EXPECT_THROW(ApplyCellTransform(&s, Matrix3x3(2, 0, 0, 0, 1, 0, 0, 0, -1)), CQNXCellXformInvalidTensor);
    const float after[6] = {s.a, s.b, s.c, s.alpha, s.beta, s.gamma};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(after[i], before[i]) << i;
}

TEST(CellTransform, ExpansionLeavesP1AndHiddenCrystalsAlone)
{
    StructureRec p1;
    MakeCrystal(p1, {4, 4, 4, 90, 90, 90}, "P 1", {{"C1", "C", 0.1f, 0.2f, 0.3f}});
    RebuildStructure(p1);
    bool asked = true;
    EXPECT_TRUE(DiscardSymmetry(&p1, asked));
    EXPECT_FALSE(asked);

    StructureRec hidden;
    MakeRockSaltCell(hidden);
    for (int i = 0; i < hidden.numAtoms; ++i)
        hidden.atoms[i].visible = 0;
    ExpandStructureToP1(&hidden);
    EXPECT_EQ(hidden.numSites, 2);
    EXPECT_FALSE(hidden.spacegroup.IsP1());

    StructureRec salt;
    MakeRockSaltCell(salt);
    ExpandStructureToP1(&salt);
    EXPECT_EQ(salt.numSites, 8);
    EXPECT_TRUE(salt.spacegroup.IsP1());
}

TEST(CellTransform, ShiftOrigin)
{
    StructureRec s;
    MakeCrystal(s, {4, 4, 4, 90, 90, 90}, "P 1", {{"C1", "C", 0.5f, 0.5f, 0.5f}});
    RebuildStructure(s);
    ShiftOrigin(&s, 0.25f, 0, -0.5f);
    EXPECT_FLOAT_EQ(s.sites[0].fract[0], 0.25f);
    EXPECT_FLOAT_EQ(s.sites[0].fract[2], 1.0f);
    EXPECT_FLOAT_EQ(s.originShift[0], 0.25f);
    // The range moved with the origin (the rebuild then brings its start into the first cell).
    EXPECT_FLOAT_EQ(s.range[1] - s.range[0], 1.0f);
    EXPECT_FLOAT_EQ(std::fmod(s.range[0] + 1.0f, 1.0f), 0.75f);
    EXPECT_FLOAT_EQ(std::fmod(s.range[4] + 1.0f, 1.0f), 0.5f);
}
