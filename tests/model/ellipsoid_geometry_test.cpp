/*
 * Exercises the displacement-ellipsoid geometry from a site's parameters to the drawn outline:
 * semi-axes, the radius along a direction, the silhouette on the screen and the points around it.
 * NewSiteCrystal builds a one-site crystal whose parameters each test fills in, CartesianAxes
 * turns the resulting fractional axes into Angstrom, and ReferenceCartesianTensor gives an
 * independent answer for oblique cells. The outline tests work on plain vectors without a crystal.
 * Default values depend on the global preference store, which the last test expects to be absent,
 * creates, and removes again.
 */
#include "core/core_exceptions.h"
#include "core/linear_algebra.h"
#include "crystal_fixture.h"
#include "model/ellipsoid_geometry.h"
#include "prefs/preference_store.h"
#include "prefs/preferences.h"

#include <array>
#include <cmath>
#include <cstring>
#include <random>

using namespace crystal_fixture;

namespace {

constexpr float kScale50 = 1.5382f;

// The caller owns the returned crystal and wraps it in a unique_ptr. The tests use adpType 1 for
// Uiso, 2 for the U tensor and 3 for the beta form; the parameters themselves are left for the
// caller to fill in.
StructureRec* NewSiteCrystal(const CellInput& cell, int adpType)
{
    auto* s = new StructureRec;
    MakeCrystal(*s, cell, "P 1", {{"A1", "Fe", 0.2f, 0.3f, 0.4f}});
    s->hasADP = 1;
    s->display.ellipsoidScale = kScale50;
    s->sites[0].adpType = adpType;
    return s;
}

// The semi-axes in Cartesian Angstrom, through the cell matrix.
std::vector<Vector3> CartesianAxes(const StructureRec& s, const float axes[9])
{
    // Each group of three numbers is one semi-axis in fractions of the cell edges, so a
    // multiplication by the cell matrix gives its length and direction in Angstrom.
    Matrix3x3 cell;
    MakeCellMatrix(cell, s.a, s.b, s.c, s.alpha, s.beta, s.gamma);
    std::vector<Vector3> out;
    for (int i = 0; i < 3; ++i)
        out.push_back(cell * Vector3(axes[3 * i], axes[3 * i + 1], axes[3 * i + 2]));
    return out;
}

// U in the Cartesian frame computed in double, independently of the code under test: A D U D A^T.
void ReferenceCartesianTensor(const StructureRec& s, const double u[3][3], double out[3][3])
{
    const double rad = 3.14159265358979323846 / 180.0;
    const double ca = std::cos(s.alpha * rad), cb = std::cos(s.beta * rad), cg = std::cos(s.gamma * rad);
    const double sa = std::sin(s.alpha * rad);
    const double v = std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    // c along z, b in the yz plane.
    const double A[3][3] = {
        {s.a * v / sa, 0, 0}, {s.a * (cg - ca * cb) / sa, s.b * sa, 0}, {s.a * cb, s.b * ca, static_cast<double>(s.c)}};
    // Lengths of the reciprocal axes. They form the diagonal D, which cancels the cell edges in A:
    // with all angles at 90 degrees A D is the identity and the result is U itself.
    const double rec[3] = {
        std::sin(s.alpha * rad) / (s.a * v), std::sin(s.beta * rad) / (s.b * v), std::sin(s.gamma * rad) / (s.c * v)};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l)
                    sum += A[i][k] * rec[k] * u[k][l] * rec[l] * A[j][l];
            out[i][j] = sum;
        }
}

TEST(EllipsoidGeometry, IsotropicSiteHasEqualAxesAlongTheCartesianAxes)
{
    // Three different edges make sure that each fractional axis is divided by its own edge; back
    // in Angstrom all three must be sqrt(0.01) x 1.5382 = 0.15382 long.
    std::unique_ptr<StructureRec> s(NewSiteCrystal({5, 6, 7, 90, 90, 90}, 1));
    s->sites[0].Uiso = 0.01f;
    float axes[9];
    ComputeEllipsoidAxes(s.get(), 0, axes);
    const auto cart = CartesianAxes(*s, axes);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(cart[i][k], i == k ? 0.15382f : 0.0f, 1e-6f);
}

TEST(EllipsoidGeometry, AnisotropicAxesReproduceTheTensorInObliqueCells)
{
    const double u[3][3] = {{0.020, 0.004, -0.003}, {0.004, 0.012, 0.002}, {-0.003, 0.002, 0.030}};
    const CellInput cells[] = {{5, 6, 7, 90, 90, 90}, {5, 6, 7, 90, 105, 90}, {5, 6, 7, 80, 95, 100}};
    for (const CellInput& cell : cells) {
        for (int type : {2, 3}) {
            // The trace packs both loop variables into one number: 2105 means beta 105 with type
            // 2.
            SCOPED_TRACE(cell.beta + type * 1000);
            std::unique_ptr<StructureRec> s(NewSiteCrystal(cell, type));
            double expected[3][3];
            ReferenceCartesianTensor(*s, u, expected);
            // The beta form of the same tensor: beta_ij = 2 pi^2 a*_i a*_j U_ij.
            const double rad = 3.14159265358979323846 / 180.0;
            const double ca = std::cos(cell.alpha * rad), cb = std::cos(cell.beta * rad),
                         cg = std::cos(cell.gamma * rad);
            const double v = std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
            const double rec[3] = {std::sin(cell.alpha * rad) / (cell.a * v), std::sin(cell.beta * rad) / (cell.b * v),
                std::sin(cell.gamma * rad) / (cell.c * v)};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const double factor = type == 3 ? 2 * 9.869604401089358 * rec[i] * rec[j] : 1.0;
                    s->sites[0].U[3 * i + j] = static_cast<float>(u[i][j] * factor);
                }
            float axes[9];
            ComputeEllipsoidAxes(s.get(), 0, axes);
            const auto cart = CartesianAxes(*s, axes);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    // Each semi-axis is the scale times the root of an eigenvalue along its
                    // eigenvector, so the sum of their outer products gives back scale squared
                    // times U, whatever order or sign the axes come in. Perpendicularity is
                    // checked separately below because other, skewed triples of axes have the same
                    // sum.
                    double sum = 0;
                    for (const Vector3& axis : cart)
                        sum += static_cast<double>(axis[i]) * axis[j];
                    EXPECT_NEAR(sum, kScale50 * kScale50 * expected[i][j], 2e-5) << i << j;
                }
                // Principal axes are perpendicular.
                EXPECT_NEAR(cart[i].Dot(cart[(i + 1) % 3]), 0.0f, 1e-5f);
            }
        }
    }
}

TEST(EllipsoidGeometry, TensorsThatAreNotPositiveFallBackToTheDefault)
{
    // The second tensor has positive diagonal terms but eigenvalues 0.03, 0.01 and -0.01, so
    // looking at the diagonal alone would accept it.
    const float bad[][9] = {{0.01f, 0, 0, 0, -0.01f, 0, 0, 0, 0.01f}, // U22 below 0
        {0.01f, 0.02f, 0, 0.02f, 0.01f, 0, 0, 0, 0.01f}}; // negative determinant
    for (const auto& u : bad) {
        std::unique_ptr<StructureRec> s(NewSiteCrystal({5, 5, 5, 90, 90, 90}, 2));
        std::copy(u, u + 9, s->sites[0].U);
        float axes[9];
        ComputeEllipsoidAxes(s.get(), 0, axes);
        const float expected = SqrtF(DefaultUiso()) * kScale50 / 5.0f;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(axes[3 * i + k], i == k ? expected : 0.0f, 1e-6f);
    }
}

TEST(EllipsoidGeometry, RadiusAlongADirection)
{
    std::unique_ptr<StructureRec> s(NewSiteCrystal({5, 5, 5, 90, 90, 90}, 2));
    const float u[9] = {0.04f, 0, 0, 0, 0.01f, 0, 0, 0, 0.0025f};
    std::copy(u, u + 9, s->sites[0].U);
    s->display.ellipsoidScale = 1.0f;
    const float identity5[9] = {5, 0, 0, 0, 5, 0, 0, 0, 5};
    std::copy(identity5, identity5 + 9, s->orientation);
    s->numAtoms = 1;
    s->atoms = NewAtomArray(1, 0, 0, 0, s->numAtoms);
    AtomRec& atom = s->atoms[0];
    atom.site = 0;
    float axes[9];
    ComputeEllipsoidAxes(s.get(), 0, axes);
    // An atom stores the end points of its semi-axes, not the vectors, so its own position has to
    // be added to each axis.
    for (int i = 0; i < 9; ++i)
        atom.ellipsoidAxes[i] = atom.fract[i % 3] + axes[i];
    // Semi-axes 0.2, 0.1 and 0.05 Angstrom along x, y and z.
    EXPECT_NEAR(EllipsoidRadiusAlong(s.get(), 0, Vector3(1, 0, 0), false), 0.2f, 1e-5f);
    EXPECT_NEAR(EllipsoidRadiusAlong(s.get(), 0, Vector3(0, 3, 0), false), 0.1f, 1e-5f);
    // For a unit vector n the radius is 1 / sqrt(nx^2/a^2 + ny^2/b^2). With both components
    // 1/sqrt(2) that is sqrt(2) / sqrt(25 + 100), about 0.1265.
    const float diagonal = 1.0f / SqrtF(1.0f / 0.04f + 1.0f / 0.01f) * SqrtF(2.0f);
    EXPECT_NEAR(EllipsoidRadiusAlong(s.get(), 0, Vector3(1, 1, 0), false), diagonal, 1e-5f);
    EXPECT_NEAR(EllipsoidRadiusAlong(s.get(), 0, Vector3(0, 1, 0), true), 0.1f, 1e-4f);

    s->sites[0].ellipsoidAsSphere = 1;
    s->display.ellipsoidSphereRadius = 0.3f;
    EXPECT_FLOAT_EQ(EllipsoidRadiusAlong(s.get(), 0, Vector3(1, 0, 0), false), 0.3f);
    // The flag has to be cleared first: sqrt(0.09) at scale 1 is also 0.3, so a site still drawn
    // as a sphere would give the same number.
    s->sites[0].ellipsoidAsSphere = 0;
    s->sites[0].adpType = 1;
    s->sites[0].Uiso = 0.09f;
    EXPECT_FLOAT_EQ(EllipsoidRadiusAlong(s.get(), 0, Vector3(1, 0, 0), false), 0.3f);
    // A negative Uiso has no ellipsoid (its axes are drawn with no length): no radius, never NaN.
    s->sites[0].Uiso = -0.01f;
    // This differs from a tensor that is not positive, which takes the default Uiso instead.
    EXPECT_EQ(EllipsoidRadiusAlong(s.get(), 0, Vector3(1, 0, 0), false), 0.0f);
    ComputeEllipsoidAxes(s.get(), 0, axes);
    EXPECT_EQ(Vector3(axes[0], axes[1], axes[2]).Length(), 0.0f);
    s->hasADP = 0;
    EXPECT_EQ(EllipsoidRadiusAlong(s.get(), 0, Vector3(1, 0, 0), false), 0.0f);
}

TEST(EllipsoidGeometry, FittedEllipseRecoversItsAxes)
{
    const Vector3 c(1, 2, 0);
    const struct {
        float s1, s2, theta;
    } ellipses[] = {{2.0f, 1.0f, 0.5235988f}, {3.0f, 1.5f, 0.2f}, {1.0f, 0.5f, 0.0f}};
    for (const auto& e : ellipses) {
        // Three points of the ellipse at parameters 0.3, 1.4 and 2.6.
        Vector3 p[3];
        // About a known centre an ellipse has three unknowns, two lengths and an angle, so three
        // points fix it.
        const float t[3] = {0.3f, 1.4f, 2.6f};
        for (int k = 0; k < 3; ++k) {
            const float x = e.s1 * std::cos(t[k]), y = e.s2 * std::sin(t[k]);
            p[k] = c
                + Vector3(
                    x * std::cos(e.theta) - y * std::sin(e.theta), x * std::sin(e.theta) + y * std::cos(e.theta), 0);
        }
        float s1, s2, angle;
        FitCentredEllipse(p, c, s1, s2, angle);
        // The fit may name either axis first; compare the pair with the angle of the longer one.
        const float longer = std::max(s1, s2), shorter = std::min(s1, s2);
        const float longAngle = s1 >= s2 ? angle : angle + 1.5707964f;
        EXPECT_NEAR(longer, e.s1, 1e-4f);
        EXPECT_NEAR(shorter, e.s2, 1e-4f);
        // Compared through the sine because an axis has no sense: angles half a turn apart name
        // the same one.
        EXPECT_NEAR(std::sin(longAngle - e.theta), 0.0f, 1e-3f);
    }
}

TEST(EllipsoidGeometry, CircularOutlinesNeedNoAngle)
{
    const Vector3 c(0, 0, 0);
    const Vector3 circle[3] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {0.35355339f, 0.35355339f, 0}};
    float s1 = 0, s2 = 0, angle = 1;
    FitCentredEllipse(circle, c, s1, s2, angle);
    EXPECT_NEAR(s1, 0.5f, 1e-5f);
    EXPECT_NEAR(s2, 0.5f, 1e-5f);
    EXPECT_EQ(angle, 0.0f);

    // An ellipsoid drawn out along the view axis has a circular outline: seen down a 3-, 4- or 6-fold axis.
    const Vector3 prolate[3] = {{0.3f, 0, 0}, {0, 0.3f, 0}, {0, 0, 0.8f}};
    Vector3 p1, p2;
    EllipsoidSilhouette(prolate, c, p1, p2);
    EXPECT_NEAR(std::hypot(p1.x, p1.y), 0.3f, 1e-3f);
    EXPECT_NEAR(std::hypot(p2.x, p2.y), 0.3f, 1e-3f);
    EXPECT_TRUE(std::isfinite(p1.z) && std::isfinite(p2.z));

    const Vector3 sphere[3] = {{0.4f, 0, 0}, {0, 0.4f, 0}, {0, 0, 0.4f}};
    EllipsoidSilhouette(sphere, c, p1, p2);
    EXPECT_EQ(p1, Vector3(0.4f, 0, 0));
    EXPECT_EQ(p2, Vector3(0, 0.4f, 0));

    // Points on one line through the centre make the equations for the x^2, xy and y^2 terms
    // singular: their rows are (1, 0, 0), (4, 0, 0) and (9, 0, 0), so no ellipse is defined.
    const Vector3 collinear[3] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    EXPECT_THROW(FitCentredEllipse(collinear, c, s1, s2, angle), CQNXInvalidMatrix);
}

TEST(EllipsoidGeometry, EllipseRingFollowsTheScreenSize)
{
    StructureRec s;
    s.plotScale = 10;
    // Measured from c the semi-axes are 2 along x and 1 along y, which gives the divisor 4 in the
    // ellipse equation below. Eighty points make 20 per quarter turn, so indices 0, 20, 40 and 60
    // land on a, b and their opposite ends.
    const Vector3 c(1, 1, 1), a(3, 1, 1), b(1, 2, 1);
    const auto ring = EllipsePointsFromAxes(&s, a, b, c);
    ASSERT_EQ(ring.size(), 80u);
    EXPECT_EQ(ring[0], a);
    EXPECT_EQ(ring[20], b);
    EXPECT_EQ(ring[40], Vector3(-1, 1, 1));
    EXPECT_EQ(ring[60], Vector3(1, 0, 1));
    for (size_t i = 0; i < ring.size(); ++i) {
        const Vector3 d = ring[i] - c;
        EXPECT_NEAR(d.x * d.x / 4 + d.y * d.y, 1.0f, 1e-4f) << i;
        // Points go round in order: each step turns the same way.
        const Vector3 next = ring[(i + 1) % ring.size()] - c;
        EXPECT_GT(d.x * next.y - d.y * next.x, 0.0f) << i;
    }
    s.plotScale = 0.4f; // both semi-axes below a pixel
    // An ellipse too small to draw is reported as an empty ring, so a caller must not index the
    // result unchecked.
    EXPECT_TRUE(EllipsePointsFromAxes(&s, a, b, c).empty());
}

TEST(EllipsoidGeometry, OldAxesAreRescaledForSitesWithParameters)
{
    StructureRec s;
    MakeCrystal(s, {5, 5, 5, 90, 90, 90}, "P 1", {{"A", "Fe", 0, 0, 0}, {"B", "O", 0.5f, 0.5f, 0.5f}});
    s.hasADP = 1;
    s.display.ellipsoidScale = 4.0f;
    s.sites[0].adpType = 1;
    s.sites[1].adpType = 0;
    s.atoms = NewAtomArray(2, 0, 0, 0, s.numAtoms);
    for (int i = 0; i < 2; ++i) {
        s.sites[i].firstAtom = s.sites[i].lastAtom = i;
        std::copy(s.sites[i].fract, s.sites[i].fract + 3, s.atoms[i].fract);
        for (int k = 0; k < 9; ++k)
            s.atoms[i].ellipsoidAxes[k] = s.atoms[i].fract[k % 3] + (k % 4 == 0 ? 0.1f : 0.0f);
    }
    EXPECT_EQ(StructureRec::RescaleEllipsoidAxes(&s), 1);
    // The offset from the atom doubles from 0.1 to 0.2 under the scale of 4, while site B keeps
    // its 0.5 + 0.1.
    EXPECT_NEAR(s.atoms[0].ellipsoidAxes[0], 0.2f, 1e-6f);
    EXPECT_NEAR(s.atoms[0].ellipsoidAxes[1], 0.0f, 1e-6f);
    EXPECT_NEAR(s.atoms[1].ellipsoidAxes[0], 0.6f, 1e-6f) << "a site without parameters is left alone";
}

} // namespace

// The outline's half-widths searched along kept tilted directions must be exactly those of a search along each
// direction on its own: a flat, a needle, a turned and a lopsided ellipsoid, and one with an axis of no length.
TEST(EllipsoidGeometry, SilhouetteExtentsMatchTheSearchAlongEachDirection)
{
    const Vector3 cases[][3] = {
        {{0.3f, 0, 0}, {0, 0.2f, 0}, {0, 0, 0.1f}},
        {{0.05f, 0, 0}, {0, 0.05f, 0}, {0, 0, 0.9f}},
        {{0.21f, 0.13f, -0.08f}, {-0.09f, 0.17f, 0.04f}, {0.02f, 0.03f, 0.11f}},
        {{0.7f, 0.1f, 0.3f}, {-0.01f, 0.02f, 0.01f}, {0.1f, -0.3f, 0.12f}},
        {{0.4f, 0.2f, 0}, {0, 0, 0}, {0, 0.1f, 0.25f}},
    };
    // Built from the shared constant, since a diagonal rounded differently could change the last
    // bit and fail the exact comparison.
    const Vector3 diagonal(kSilhouetteDiagonal, kSilhouetteDiagonal, 0);
    for (const auto& u : cases) {
        float wx = -1, wy = -1, wd = -1;
        SilhouetteExtents(u, wx, wy, wd);
        EXPECT_EQ(wx, EllipsoidExtentAlong(u, Vector3(1, 0, 0)));
        EXPECT_EQ(wy, EllipsoidExtentAlong(u, Vector3(0, 1, 0)));
        EXPECT_EQ(wd, EllipsoidExtentAlong(u, diagonal));
        EXPECT_GT(wx, 0.0f);
    }
}

// The same bit for bit over many ellipsoids of every shape and turn, so that each of the lanes the search runs side
// by side is checked at both stages: random axes (some of no length, some hundreds of times the others) about
// random turns.
TEST(EllipsoidGeometry, SilhouetteExtentsMatchTheSearchForManyEllipsoids)
{
    std::mt19937 random(20261216);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> exponent(-3.0f, 1.0f);
    const Vector3 diagonal(kSilhouetteDiagonal, kSilhouetteDiagonal, 0);
    // The limit is tested once per trial, so a run can report a few more than five: four
    // mismatches plus three from one further trial make seven.
    int mismatches = 0;
    for (int trial = 0; trial < 20000 && mismatches < 5; ++trial) {
        Vector3 u[3];
        for (int i = 0; i < 3; ++i) {
            const Vector3 direction(unit(random), unit(random), unit(random));
            const float length = direction.Length();
            // Leaves out one axis in three of every eleven trials: trial 10 skips axis 1, since 10
            // + 1 = 11. The check on length also prevents a division by zero for a null direction.
            if (length > 0 && (trial + i) % 11 != 0)
                u[i] = direction * (std::pow(10.0f, exponent(random)) / length);
        }
        float wx = -1, wy = -1, wd = -1;
        SilhouetteExtents(u, wx, wy, wd);
        const float expected[3] = {EllipsoidExtentAlong(u, Vector3(1, 0, 0)), EllipsoidExtentAlong(u, Vector3(0, 1, 0)),
            EllipsoidExtentAlong(u, diagonal)};
        const float got[3] = {wx, wy, wd};
        for (int k = 0; k < 3; ++k) {
            // Compares bytes, because == would take 0 and -0 as equal and would call two identical
            // NaNs different.
            if (std::memcmp(&got[k], &expected[k], sizeof(float)) != 0) {
                ++mismatches;
                ADD_FAILURE() << "trial " << trial << " direction " << k << ": " << got[k] << " against "
                              << expected[k];
            }
        }
    }
}

// Sites without usable parameters (no type, an unknown type, a tensor that is not positive) take the preference
// "DefaultUiso" as it stands when the axes are computed, and 0.1 while there is no preference set.
TEST(EllipsoidGeometry, SitesWithoutUsableParametersTakeTheDefaultUisoPreference)
{
    struct Case {
        int adpType;
        float u22;
    };
    // The first two carry a usable tensor that must be ignored because the type does not ask for
    // it; using it would give sqrt(0.01) x 1.5382 / 5 = 0.030764. The third asks for the tensor,
    // but its U22 is negative.
    const Case cases[] = {{0, 0.01f}, {7, 0.01f}, {2, -0.01f}};
    // Each call builds a new crystal, so the axes are computed under the preference in force at
    // that moment. They are returned by value since the crystal is gone afterwards.
    const auto axesOf = [](const Case& c) {
        std::unique_ptr<StructureRec> s(NewSiteCrystal({5, 5, 5, 90, 90, 90}, c.adpType));
        const float u[9] = {0.01f, 0, 0, 0, c.u22, 0, 0, 0, 0.01f};
        std::copy(u, u + 9, s->sites[0].U);
        std::array<float, 9> axes;
        ComputeEllipsoidAxes(s.get(), 0, axes.data());
        return axes;
    };
    const auto expectIsotropic = [](const std::array<float, 9>& axes, float semiAxis, int adpType) {
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(axes[size_t(3 * i + k)], i == k ? semiAxis : 0.0f, 1e-6f) << adpType << i << k;
    };

    // A store left behind by another test would replace the built-in 0.1, so the test ends here
    // rather than check against the wrong default.
    ASSERT_EQ(g_pPreferences, nullptr);
    // sqrt(0.1) x 1.5382 / 5
    for (const Case& c : cases)
        expectIsotropic(axesOf(c), 0.0972843f, c.adpType);

    CPreferences::CreatePreferences(true);
    ASSERT_NE(g_pPreferences, nullptr);
    g_pPreferences->DefaultUiso.Set(0.04f);
    // sqrt(0.04) x 1.5382 / 5
    for (const Case& c : cases)
        expectIsotropic(axesOf(c), 0.061528f, c.adpType);
    // Changing the value in the same store must take effect at once, which rules out a default
    // remembered from the first computation.
    g_pPreferences->DefaultUiso.Set(0.25f);
    // sqrt(0.25) x 1.5382 / 5
    expectIsotropic(axesOf(cases[0]), 0.15382f, 0);
    // Puts the global back to none, the state this test itself requires at its start, and the
    // fallback of 0.1 applies again.
    ReplacePreferenceStore(nullptr);
    EXPECT_FLOAT_EQ(DefaultUiso(), 0.1f);
}
