/*
 * Checks the angle helpers, the eigenvalue solver for symmetric 3x3 matrices, and the matrices
 * that relate crystal cells to Cartesian and view coordinates. Results are mostly tested through
 * properties and not stored numbers: axis lengths and angles, residuals, perpendicularity, and
 * whether an orientation is a proper rotation. The same set of cells runs through the cell, plane
 * and orientation tests, with the metric tensor as input to the last two and the cell matrix as an
 * independent way to measure their output.
 */
#include "core/linear_algebra.h"
#include "core/shared_constants.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <random>

namespace {

// Edge lengths followed by the angles in degrees; alpha lies between b and c, beta between a and
// c, gamma between a and b.
struct Cell {
    float a, b, c, alpha, beta, gamma;
};

// From the unit cube to a cell with three unequal oblique angles. The last one matters most, since
// errors in the off-diagonal terms can vanish when angles are 90°.
const Cell kCells[] = {
    {1, 1, 1, 90, 90, 90},
    {5.43f, 5.43f, 5.43f, 90, 90, 90},
    {3.2f, 3.2f, 5.2f, 90, 90, 120},
    {7.1f, 9.3f, 4.4f, 90, 104.5f, 90},
    {5.1f, 6.7f, 8.9f, 73.2f, 81.4f, 66.9f},
};

Matrix3x3 CellMatrix(const Cell& c)
{
    Matrix3x3 m;
    MakeCellMatrix(m, c.a, c.b, c.c, c.alpha, c.beta, c.gamma);
    return m;
}

// The product AᵀA holds the dot products of the cell axes, so it describes lengths and angles
// without fixing how the cell is turned in space.
Matrix3x3 MetricTensor(const Cell& c)
{
    const Matrix3x3 a = CellMatrix(c);
    return a.Transposed() * a;
}

// Works in double precision so that the measurement adds little rounding error of its own to the
// float result under test.
double AngleDeg(const Vector3& u, const Vector3& w)
{
    const double dot = double(u.x) * w.x + double(u.y) * w.y + double(u.z) * w.z;
    const double lu = std::sqrt(double(u.x) * u.x + double(u.y) * u.y + double(u.z) * u.z);
    const double lw = std::sqrt(double(w.x) * w.x + double(w.y) * w.y + double(w.z) * w.z);
    return std::acos(dot / (lu * lw)) * 180.0 / kPi;
}

// Orientation O of a cell: O A⁻¹ must be a proper rotation (Cartesian to view coordinates).
void ExpectRotation(const Matrix3x3& orientation, const Matrix3x3& cell)
{
    const Matrix3x3 r = orientation * Invert3x3OrIdentity(cell);
    // A matrix times its transpose is the identity for mirror images too; the determinant of +1
    // below rules those out.
    const Matrix3x3 rrt = r * r.Transposed();
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(rrt.m[i], Matrix3x3::Identity().m[i], 2e-5f) << i;
    EXPECT_NEAR(Determinant3x3(r), 1.0f, 2e-5f);
}

} // namespace

// The result lies from 0 up to but not including 360, so 360 itself gives 0. Several turns are
// removed at once: -725.25 plus 1080 gives 354.75.
TEST(Angles, WrapAngle360)
{
    const std::pair<float, float> cases[] = {{725.25f, 5.25f}, {-0.5f, 359.5f}, {-360.0f, 0.0f}, {360.0f, 0.0f},
        {0.0f, 0.0f}, {359.75f, 359.75f}, {-725.25f, 354.75f}, {1e10f, std::fmod(1e10f, 360.0f)}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(WrapAngle360(in), out) << in;
}

// Halves go away from zero, so -2.5 gives -3. Values beyond int are clamped and NaN gives 0,
// because converting them directly is undefined in C++. The value 2147483520 is the largest float
// below 2^31 and must pass without clamping.
TEST(Angles, RoundHalfAwayAndRange)
{
    const std::pair<float, int> cases[]
        = {{2.5f, 3}, {-2.5f, -3}, {2.49f, 2}, {-0.5f, -1}, {0.49f, 0}, {-0.49f, 0}, {7.0f, 7}, {1e12f, INT_MAX},
            {-1e12f, INT_MIN}, {NAN, 0}, {2147483520.0f, 2147483520}, {-2147483648.0f, INT_MIN}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(RoundHalfAway(in), out) << in;
    // The tested value is the middle argument, and both limits belong to the range.
    EXPECT_TRUE(IsInRange(1, 1, 3));
    EXPECT_TRUE(IsInRange(1, 3, 3));
    EXPECT_FALSE(IsInRange(1, 4, 3));
    EXPECT_FALSE(IsInRange(1, 0, 3));
}

// The angle is taken at the second point, and the distances follow in the order 1-2, 2-3, 1-3. If
// the vertex coincides with the first point there is no angle to measure and 180 is returned. When
// the first and third points coincide the angle is 0 and d13 is 0.
TEST(Angles, AngleAtVertex)
{
    struct Case {
        Vector3 p1, p2, p3;
        float angle, d12, d23, d13;
    };
    const float r2 = std::sqrt(2.0f);
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 180, 1, 1, 2},
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 90, 1, 1, r2},
        {{1, 0, 0}, {1, 0, 0}, {3, 4, 0}, 180, 0, 2 * std::sqrt(5.0f), 2 * std::sqrt(5.0f)},
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 0, 1, 1, 0},
        {{2, 0, 0}, {0, 0, 0}, {1, 1.7320508f, 0}, 60, 2, 2, 2},
        {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}, 180, 0, 0, 0},
    };
    for (const Case& c : cases) {
        float angle = -1, d12 = -1, d23 = -1, d13 = -1;
        AngleAtVertex(c.p1, c.p2, c.p3, angle, d12, d23, d13);
        EXPECT_NEAR(angle, c.angle, 1e-4f);
        EXPECT_FLOAT_EQ(d12, c.d12);
        EXPECT_FLOAT_EQ(d23, c.d23);
        EXPECT_FLOAT_EQ(d13, c.d13);
    }
}

// Angles run from 0 to 2π starting at the positive x axis, with positive y at π/2, so (1,-1) gives
// 2π - π/4. A line of zero length has no direction and gives 3π/2, the same as one towards
// negative y.
TEST(Angles, LineAngle)
{
    struct Case {
        float x2, y2, expected;
    };
    const Case cases[] = {
        {0, 0, kHalfPiF * 3},
        {0, 2, kHalfPiF},
        {0, -2, kHalfPiF * 3},
        {3, 0, 0},
        {-3, 0, kPiF},
        {1, 1, kPiF / 4},
        {1, -1, kTwoPiF - kPiF / 4},
        {-1, 1, kPiF - kPiF / 4},
        {-1, -1, kPiF + kPiF / 4},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(LineAngle(0, 0, c.x2, c.y2), c.expected) << c.x2 << "," << c.y2;
    EXPECT_EQ(LineAngle(0, 0, 0, 0), 4.71238899f);
    // Only the difference of the points matters, taken from the first to the second: (4,5) - (5,5)
    // points to negative x.
    EXPECT_EQ(LineAngle(5, 5, 4, 5), kPiF);
}

TEST(Angles, AngleBetweenVectors)
{
    const Matrix3x3 id = Matrix3x3::Identity();
    EXPECT_EQ(AngleBetweenVectors(id, {1, 0, 0}, {-1, 0, 0}), 180.0f);
    EXPECT_EQ(AngleBetweenVectors(id, {1, 0, 0}, {2, 0, 0}), 0.0f);
    EXPECT_NEAR(AngleBetweenVectors(id, {1, 0, 0}, {0, 3, 0}), 90.0f, 1e-5f);
    // A zero vector has no angle, and -FLT_MAX marks that case since it cannot be mistaken for a
    // result between 0 and 180.
    EXPECT_EQ(AngleBetweenVectors(id, {0, 0, 0}, {1, 0, 0}), -FLT_MAX);
    EXPECT_EQ(AngleBetweenVectors(id, {1, 0, 0}, {0, 0, 0}), -FLT_MAX);
    // Measured after the matrix: the hexagonal axes a and b are 120° apart.
    const Matrix3x3 hex = CellMatrix({3.2f, 3.2f, 5.2f, 90, 90, 120});
    EXPECT_NEAR(AngleBetweenVectors(hex, {1, 0, 0}, {0, 1, 0}), 120.0f, 1e-4f);
}

// The eigenvalues come back in the order of the diagonal, not sorted. The 9s in v show that the
// solver sets the eigenvector matrix itself and does not need it initialised.
TEST(JacobiEigen3, DiagonalMatrixIsAlreadyDecomposed)
{
    Matrix3x3 a(3, 0, 0, 0, -1, 0, 0, 0, 7);
    float d[3];
    Matrix3x3 v(9, 9, 9, 9, 9, 9, 9, 9, 9);
    JacobiEigen3(a, d, v);
    EXPECT_EQ(d[0], 3.0f);
    EXPECT_EQ(d[1], -1.0f);
    EXPECT_EQ(d[2], 7.0f);
    EXPECT_EQ(v, Matrix3x3::Identity());
}

TEST(JacobiEigen3, ResidualsOfSymmetricMatrices)
{
    std::vector<Matrix3x3> inputs = {
        {2, 1, 0, 1, 2, 0, 0, 0, 3}, {4, 1, 2, 1, 5, 3, 2, 3, 6},
        {1, 1, 1, 1, 1, 1, 1, 1, 1}, // rank one, repeated eigenvalue 0
        {0.01f, 0.002f, -0.001f, 0.002f, 0.015f, 0.003f, -0.001f, 0.003f, 0.02f}, // thermal displacements
        {-2, 0.5f, 0, 0.5f, -2, 0.5f, 0, 0.5f, -2}, {1, 1e-7f, 0, 1e-7f, 1, 0, 0, 0, 1}, // nearly degenerate
    };
    // The fixed seed makes the 50 random matrices the same on each run, so a failure can be
    // repeated.
    std::mt19937 random(4);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int i = 0; i < 50; ++i) {
        Matrix3x3 m;
        for (int r = 0; r < 3; ++r) {
            // Starting at the diagonal and writing both mirrored elements keeps the matrix
            // symmetric, which the solver requires.
            for (int c = r; c < 3; ++c)
                m(r, c) = m(c, r) = value(random);
        }
        inputs.push_back(m);
    }
    for (const Matrix3x3& input : inputs) {
        // The solver overwrites part of its argument, so it gets a copy and the checks below use
        // the untouched input.
        Matrix3x3 a = input;
        float d[3];
        Matrix3x3 v;
        JacobiEigen3(a, d, v);
        for (int k = 0; k < 3; ++k) {
            const Vector3 column = v.Column(k);
            EXPECT_NEAR(column.Length(), 1.0f, 1e-5f);
            // For an eigenvector, A v equals λ v, so the difference must vanish. This pairs column
            // k of v with d[k]; swapped eigenvalues would fail here even if both sets were right.
            const Vector3 residual = input * column - column * d[k];
            EXPECT_LT(residual.Length(), 1e-5f) << "eigenvalue " << d[k];
            for (int j = k + 1; j < 3; ++j)
                EXPECT_NEAR(column.Dot(v.Column(j)), 0.0f, 1e-5f);
        }
        // The diagonal and the lower triangle are kept, the upper triangle is used up.
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c <= r; ++c)
                EXPECT_EQ(a(r, c), input(r, c));
        }
        // The sum of the eigenvalues equals the trace of the matrix, which catches a value that is
        // lost or counted twice.
        EXPECT_NEAR(d[0] + d[1] + d[2], input(0, 0) + input(1, 1) + input(2, 2), 1e-5f);
    }
}

TEST(CellMatrix, CubicIsIdentityAndColumnsKeepTheCell)
{
    const Matrix3x3 unit = CellMatrix({1, 1, 1, 90, 90, 90});
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(unit.m[i], Matrix3x3::Identity().m[i], 1e-7f);
    // cos 90° in float stands below the diagonal.
    EXPECT_NE(unit(1, 0), 0.0f);

    for (const Cell& cell : kCells) {
        // The tolerance on lengths scales with the edge because float rounding grows with the
        // value, while angles use a fixed limit in degrees.
        const Matrix3x3 m = CellMatrix(cell);
        EXPECT_NEAR(m.Column(0).Length(), cell.a, 1e-5f * cell.a);
        EXPECT_NEAR(m.Column(1).Length(), cell.b, 1e-5f * cell.b);
        EXPECT_NEAR(m.Column(2).Length(), cell.c, 1e-5f * cell.c);
        EXPECT_NEAR(AngleDeg(m.Column(1), m.Column(2)), cell.alpha, 1e-3);
        EXPECT_NEAR(AngleDeg(m.Column(0), m.Column(2)), cell.beta, 1e-3);
        EXPECT_NEAR(AngleDeg(m.Column(0), m.Column(1)), cell.gamma, 1e-3);
        // c along z, b in the yz plane.
        EXPECT_EQ(m(0, 2), 0.0f);
        EXPECT_EQ(m(1, 2), 0.0f);
        EXPECT_EQ(m(0, 1), 0.0f);
    }
}

// The lengths passed in become the column lengths directly, whereas the angles are those of the
// direct cell and have to be converted. For the hexagonal cell, gamma of 120° gives cos γ* = (0·0
// + 0.5) / (1·1), so the reciprocal angle is 60°. The zeros checked at the end put the first axis
// along x and the second in the xy plane.
TEST(CellMatrix, ReciprocalAxes)
{
    for (const Cell& cell : kCells) {
        Matrix3x3 m;
        MakeReciprocalCellMatrix(m, cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma);
        EXPECT_NEAR(m.Column(0).Length(), cell.a, 1e-5f * cell.a);
        EXPECT_NEAR(m.Column(1).Length(), cell.b, 1e-5f * cell.b);
        EXPECT_NEAR(m.Column(2).Length(), cell.c, 1e-5f * cell.c);
        // The columns are the reciprocal axes: their angles are those of the reciprocal cell.
        const double al = cell.alpha * kDegToRad, be = cell.beta * kDegToRad, ga = cell.gamma * kDegToRad;
        const double alphaStar
            = std::acos((std::cos(be) * std::cos(ga) - std::cos(al)) / (std::sin(be) * std::sin(ga))) * kRadToDeg;
        const double betaStar
            = std::acos((std::cos(ga) * std::cos(al) - std::cos(be)) / (std::sin(ga) * std::sin(al))) * kRadToDeg;
        const double gammaStar
            = std::acos((std::cos(al) * std::cos(be) - std::cos(ga)) / (std::sin(al) * std::sin(be))) * kRadToDeg;
        EXPECT_NEAR(AngleDeg(m.Column(1), m.Column(2)), alphaStar, 1e-3);
        EXPECT_NEAR(AngleDeg(m.Column(0), m.Column(2)), betaStar, 1e-3);
        EXPECT_NEAR(AngleDeg(m.Column(0), m.Column(1)), gammaStar, 1e-3);
        EXPECT_EQ(m(1, 0), 0.0f);
        EXPECT_EQ(m(2, 0), 0.0f);
        EXPECT_EQ(m(2, 1), 0.0f);
    }
}

TEST(LatticePlaneNormal, PerpendicularToThePlane)
{
    Vector3 n;
    const float edge = 4.0f;
    // With edge 4 the metric tensor has 16 on the diagonal and the volume is 64, so the normal of
    // (1,0,0) is 64/16 = 4 along the first axis. The result is in cell coordinates and scales with
    // the indices, keeping their sign.
    LatticePlaneNormal(Matrix3x3(edge * edge, 0, 0, 0, edge * edge, 0, 0, 0, edge * edge), {1, 0, 0}, n);
    EXPECT_EQ(n, Vector3(edge, 0, 0));
    LatticePlaneNormal(Matrix3x3(edge * edge, 0, 0, 0, edge * edge, 0, 0, 0, edge * edge), {0, 0, -2}, n);
    EXPECT_EQ(n, Vector3(0, 0, -2 * edge));

    const Vector3 planes[] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, -1, 2}, {3, 2, 1}, {-1, 0, 1}};
    for (const Cell& cell : kCells) {
        const Matrix3x3 a = CellMatrix(cell);
        const Matrix3x3 g = MetricTensor(cell);
        // The determinant of the metric tensor is the square of the cell volume.
        const float volume = SqrtF(Determinant3x3(g));
        for (const Vector3& hkl : planes) {
            LatticePlaneNormal(g, hkl, n);
            EXPECT_GT(n.Dot(hkl), 0.0f);
            const Vector3 cartesian = a * n;
            // Two independent vectors in the plane h·u = 0 are perpendicular to the normal.
            const Vector3 in1 = hkl.Cross({1, 0, 0}).LengthSquared() > 0 ? hkl.Cross({1, 0, 0}) : hkl.Cross({0, 1, 0});
            // A cross product with hkl always satisfies h·u = 0. For hkl (1,0,0) the product with
            // the x direction is zero, so the y direction is used there instead.
            const Vector3 in2 = hkl.Cross(in1);
            const float scale = cartesian.Length();
            EXPECT_NEAR(cartesian.Dot(a * in1) / (scale * (a * in1).Length()), 0.0f, 1e-5f);
            EXPECT_NEAR(cartesian.Dot(a * in2) / (scale * (a * in2).Length()), 0.0f, 1e-5f);
            // Its length is V / d(hkl), where 1/d² = hᵀ G⁻¹ h.
            const Vector3 gih = Invert3x3OrIdentity(g) * hkl;
            const float expected = volume * SqrtF(hkl.Dot(gih));
            EXPECT_NEAR(scale, expected, 1e-4f * expected);
        }
    }
}

TEST(Orientation, AlongOneDirection)
{
    const Vector3 directions[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {1, -2, 3}, {0, 1, -1}};
    for (const Cell& cell : kCells) {
        const Matrix3x3 a = CellMatrix(cell);
        const Matrix3x3 g = MetricTensor(cell);
        for (const Vector3& d : directions) {
            // The orientation acts on cell coordinates directly, so it combines the step to
            // Cartesian axes with the rotation; ExpectRotation divides the first part out again.
            Matrix3x3 o;
            OrientAlongDirection(d, g, o);
            ExpectRotation(o, a);
            // d is carried to -z.
            const Vector3 view = o * d;
            // Dividing by the true length of the direction turns the components into cosines, so
            // one tolerance fits cells of different size.
            const float length = (a * d).Length();
            EXPECT_NEAR(view.x / length, 0.0f, 1e-5f);
            EXPECT_NEAR(view.y / length, 0.0f, 1e-5f);
            EXPECT_NEAR(view.z / length, -1.0f, 1e-5f);
        }
    }
}

// The first direction fixes the line of sight and the second the remaining turn about it. The
// second need not be perpendicular to the first, as with [1,1,1] and [0,0,1], so its view vector
// may have a z part; only x must vanish and y be positive.
TEST(Orientation, AlongTwoDirections)
{
    struct Case {
        Vector3 d1, d2;
    };
    const Case cases[] = {{{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}}, {{1, 1, 1}, {0, 0, 1}},
        {{1, -2, 3}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}}};
    for (const Cell& cell : kCells) {
        const Matrix3x3 a = CellMatrix(cell);
        const Matrix3x3 g = MetricTensor(cell);
        for (const Case& c : cases) {
            Matrix3x3 o;
            OrientAlongDirections(c.d1, c.d2, g, o);
            ExpectRotation(o, a);
            const Vector3 view = o * c.d1;
            const float length = (a * c.d1).Length();
            EXPECT_NEAR(view.z / length, -1.0f, 1e-5f);
            // d2 points up on the screen.
            const Vector3 up = o * c.d2;
            EXPECT_NEAR(up.x / (a * c.d2).Length(), 0.0f, 1e-5f);
            EXPECT_GT(up.y, 0.0f);
        }
        // Parallel and antiparallel directions fall back to the single direction.
        Matrix3x3 single, both;
        // A parallel second direction cannot fix the turn about the line of sight. The comparison
        // is exact, so the fallback must give the very same matrix as the call with one direction.
        OrientAlongDirection({1, 2, 3}, g, single);
        OrientAlongDirections({1, 2, 3}, {1, 2, 3}, g, both);
        EXPECT_EQ(both, single);
        OrientAlongDirections({1, 2, 3}, {-1, -2, -3}, g, both);
        EXPECT_EQ(both, single);
    }
}
