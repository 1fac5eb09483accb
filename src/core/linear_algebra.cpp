/*
 * Computes angles, rounded values, eigenvectors and the matrices that relate a cell's fractional
 * coordinates to Cartesian ones. The scalar wrappers at the top serve the geometric functions
 * below them. CellTrig feeds the two cell-matrix builders, while Metric supplies lengths and cross
 * products to the two orientation functions, which assemble axis columns and invert them with
 * Invert3x3. No state is kept between calls, but JacobiEigen3 uses its input matrix as working
 * storage.
 */
#include "core/linear_algebra.h"

#include "core/shared_constants.h"

#include <cfloat>
#include <climits>
#include <cmath>

float SinF(float radians)
{
    return static_cast<float>(std::sin(static_cast<double>(radians)));
}

float CosF(float radians)
{
    return static_cast<float>(std::cos(static_cast<double>(radians)));
}

float AcosF(float value)
{
    return static_cast<float>(std::acos(static_cast<double>(value)));
}

float AtanF(float value)
{
    return static_cast<float>(std::atan(static_cast<double>(value)));
}

// For -30.25 the whole part is -30 and f is -0.25, so w is -30.25 and the result 329.75.
float WrapAngle360(float angle)
{
    // The whole part modulo 360 is exact in double for every float, where an int could overflow.
    const double whole = std::trunc(static_cast<double>(angle));
    double n = std::fmod(std::fabs(whole), 360.0);
    if (angle < 0.0f)
        n = -n;
    const float f = angle - static_cast<float>(whole);
    float w = static_cast<float>(n) + f;
    if (w < 0.0f)
        w += 360.0f;
    // A tiny negative angle such as -1e-9 rounds to exactly 360 when 360 is added, so this test
    // must follow the addition.
    if (w >= 360.0f)
        return 0.0f;
    return w;
}

bool IsInRange(int lo, int x, int hi)
{
    return lo <= x && x <= hi;
}

int RoundHalfAway(float x)
{
    if (std::isnan(x))
        return 0;
    // The limits are ±2^31 because INT_MAX has no exact float. Floats close to them have no
    // fraction, so the step of 1 below cannot overflow.
    if (x >= 2147483648.0f)
        return INT_MAX;
    if (x < -2147483648.0f)
        return INT_MIN;
    const float whole = std::trunc(x);
    int i = static_cast<int>(whole);
    // The fraction keeps the sign of x: 2.5 truncates to 2 and becomes 3, -2.5 truncates to -2 and
    // becomes -3.
    if (std::fabs(x - whole) >= 0.5f)
        i += x > 0.0f ? 1 : -1;
    return i;
}

// Uses the law of cosines on the side lengths. Sides 3, 4 and 5 give n = 9 + 16 - 25 = 0 and
// therefore 90 degrees.
void AngleAtVertex(
    const Vector3& p1, const Vector3& p2, const Vector3& p3, float& angle, float& d12, float& d23, float& d13)
{
    d12 = (p1 - p2).Length();
    d23 = (p2 - p3).Length();
    d13 = (p3 - p1).Length();
    const double a = d12;
    const double b = d23;
    const double c = d13;
    const double perimeter = a + b + c;
    // Three coincident points have no angle; they count as P2 on an end point.
    if (perimeter == 0.0 || std::fabs((a + b - c) / perimeter) < 1e-5) {
        angle = 180.0f;
        return;
    }
    const double n = a * a + b * b - c * c;
    const double m = 2.0 * a * b;
    // Rounding can push n just above m when p1 and p3 lie in the same direction from p2; acos
    // would then return not-a-number.
    if (n > m)
        angle = 0.0f;
    else
        angle = static_cast<float>(std::acos(n / m) * kRadToDeg);
}

float LineAngle(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    if (dx == 0.0f)
        return dy > 0.0f ? kHalfPiF : kHalfPiF * 3.0f;
    // Without this case a line along +x would reach kTwoPiF - t with t = 0 and give 2π instead of
    // 0.
    if (dy == 0.0f)
        return dx > 0.0f ? 0.0f : kPiF;
    // t is the acute angle to the x axis, which the signs of dx and dy then place in a quadrant:
    // dx = -1, dy = 1 gives t = π/4 and the result 3π/4.
    const float t = AtanF(std::fabs(dy / dx));
    if (dx > 0.0f)
        return dy > 0.0f ? t : kTwoPiF - t;
    return dy > 0.0f ? kPiF - t : kPiF + t;
}

float AngleBetweenVectors(const Matrix3x3& m, const Vector3& u, const Vector3& w)
{
    const Vector3 mu = m * u;
    const Vector3 mw = m * w;
    const float lu = mu.Length();
    // Written as a negated comparison so that a not-a-number length is rejected along with zero.
    if (!(lu > 0.0f))
        return -FLT_MAX;
    const float lw = mw.Length();
    if (!(lw > 0.0f))
        return -FLT_MAX;
    const float c = mu.Dot(mw) / (lw * lu);
    // Rounding can carry the cosine of parallel vectors slightly past ±1, outside the domain of
    // acos.
    if (c > 1.0f)
        return 0.0f;
    if (c < -1.0f)
        return 180.0f;
    return AcosF(c) * kRadToDegF;
}

namespace {

// One Jacobi rotation step on a pair of elements.
void Rotate(float& x, float& y, float sigma, float tau)
{
    // Both old values are saved first because each result needs both. With sigma the sine and tau
    // = sine / (1 + cosine), x becomes cosine * x - sine * y, written as a small correction to x.
    const float gx = x;
    const float hy = y;
    x = gx - sigma * (hy + gx * tau);
    y = hy + sigma * (gx - hy * tau);
}

} // namespace

void JacobiEigen3(Matrix3x3& a, float eigenvalues[3], Matrix3x3& eigenvectors)
{
    constexpr int kMaxSweeps = 50;
    constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    Matrix3x3& v = eigenvectors;
    v = Matrix3x3::Identity();
    float* d = eigenvalues;
    // b holds the diagonal as of the start of the sweep, z sums the changes made during it, and d
    // is the running diagonal that the rotations read.
    float b[3];
    float z[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i)
        b[i] = d[i] = a.At(i, i);

    for (int n = 0; n < kMaxSweeps; ++n) {
        const float sum = std::fabs(a.At(0, 1)) + std::fabs(a.At(0, 2)) + std::fabs(a.At(1, 2));
        if (sum == 0.0f)
            return;
        // The first four sweeps rotate only the larger elements; from the fifth on, any nonzero
        // element qualifies.
        const float threshold = n < 4 ? 0.2f * sum / 9.0f : 0.0f;
        for (const auto& pair : kPairs) {
            const int p = pair[0];
            const int q = pair[1];
            const float apq = a.At(p, q);
            const float g = 100.0f * std::fabs(apq);
            // Values are held in float variables so that the tests of negligibility compare floats.
            const float dp = std::fabs(d[p]);
            const float dq = std::fabs(d[q]);
            const float dpg = dp + g;
            const float dqg = dq + g;
            // An element so small that adding 100 times its size changes neither diagonal value is
            // set to zero, which lets the sum above reach exactly 0.
            if (n > 4 && dpg == dp && dqg == dq) {
                a.At(p, q) = 0.0f;
                continue;
            }
            if (!(std::fabs(apq) > threshold))
                continue;
            float h = d[q] - d[p];
            const float absH = std::fabs(h);
            const float hg = absH + g;
            float t;
            // When h dwarfs apq, theta is huge and t tends to 1 / (2 theta), which is apq / h. h
            // cannot be 0 here, since g is positive.
            if (hg == absH) {
                t = apq / h;
            } else {
                const float theta = 0.5f * h / apq;
                // The smaller root of t² + 2 theta t - 1 = 0 keeps the rotation within 45 degrees.
                // Equal diagonals 2 and 2 with apq = 1 give theta = 0 and t = 1, hence eigenvalues
                // 1 and 3.
                t = static_cast<float>(1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta)));
                if (theta < 0.0f)
                    t = -t;
            }
            const float c = 1.0f / SqrtF(t * t + 1.0f);
            const float sigma = t * c;
            const float tau = static_cast<float>(sigma / (1.0 + c));
            h = t * apq;
            z[p] -= h;
            z[q] += h;
            d[p] -= h;
            d[q] += h;
            a.At(p, q) = 0.0f;
            // The three loops visit the other elements of rows and columns p and q through the
            // upper triangle only. For the pair (0, 2) just the middle loop runs, on a(0, 1) and
            // a(1, 2).
            for (int j = 0; j < p; ++j)
                Rotate(a.At(j, p), a.At(j, q), sigma, tau);
            for (int j = p + 1; j < q; ++j)
                Rotate(a.At(p, j), a.At(j, q), sigma, tau);
            for (int j = q + 1; j < 3; ++j)
                Rotate(a.At(p, j), a.At(q, j), sigma, tau);
            for (int j = 0; j < 3; ++j)
                Rotate(v.At(j, p), v.At(j, q), sigma, tau);
        }
        for (int i = 0; i < 3; ++i) {
            // Rebuilding d from b plus the summed changes once a sweep limits the rounding error
            // gathered by the single updates.
            b[i] += z[i];
            d[i] = b[i];
            z[i] = 0.0f;
        }
    }
}

namespace {

// Sines and cosines of the cell angles (given in degrees) and the cosine of the reciprocal angle γ*.
struct CellTrig {
    float cosA, sinA, cosB, sinB, cosG, sinG, cosGStar, sinGStar;

    CellTrig(float alpha, float beta, float gamma)
    {
        const float al = alpha * kDegToRadF;
        const float be = beta * kDegToRadF;
        const float ga = gamma * kDegToRadF;
        cosA = CosF(al);
        sinA = SinF(al);
        cosB = CosF(be);
        sinB = SinF(be);
        cosG = CosF(ga);
        sinG = SinF(ga);
        // alpha and beta must have nonzero sines. With both at 90 and gamma at 120 degrees this is
        // 0.5, so γ* is 60 degrees.
        cosGStar = (cosA * cosB - cosG) / (sinA * sinB);
        sinGStar = SinF(AcosF(cosGStar));
    }
};

} // namespace

void MakeCellMatrix(Matrix3x3& out, float a, float b, float c, float alpha, float beta, float gamma)
{
    const CellTrig t(alpha, beta, gamma);
    out = Matrix3x3(a * t.sinB * t.sinGStar, 0.0f, 0.0f, //
        -a * t.sinB * t.cosGStar, b * t.sinA, 0.0f, //
        a * t.cosB, b * t.cosA, c);
}

void MakeReciprocalCellMatrix(Matrix3x3& out, float a, float b, float c, float alpha, float beta, float gamma)
{
    const CellTrig t(alpha, beta, gamma);
    const float cosBStar = (t.cosG * t.cosA - t.cosB) / (t.sinG * t.sinA);
    const float sinBStar = SinF(AcosF(cosBStar));
    out = Matrix3x3(a, b * t.cosGStar, c * cosBStar, //
        0.0f, b * t.sinGStar, -c * sinBStar * t.cosA, //
        0.0f, 0.0f, c * sinBStar * t.sinA);
}

void LatticePlaneNormal(const Matrix3x3& g, const Vector3& hkl, Vector3& out)
{
    const float volume = SqrtF(Determinant3x3(g));
    Vector3 n = (Cofactors3x3(g) * hkl) * -(1.0f / volume);
    if (n.Dot(hkl) < 0.0f)
        NegateVector3(n);
    out = n;
}

namespace {

// Lengths and cross products of fractional vectors in the metric of a cell.
struct Metric {
    // Held by reference, so the tensor must outlive the Metric.
    const Matrix3x3& g;
    float volume;

    explicit Metric(const Matrix3x3& tensor)
        : g(tensor)
        , volume(SqrtF(Determinant3x3(tensor)))
    {
    }
    float Length(const Vector3& u) const { return SqrtF(u.Dot(g * u)); }
    Vector3 Unit(const Vector3& u) const { return u / Length(u); }
    // g turns both fractional vectors into reciprocal components; their plain cross product over
    // the volume is again a fractional vector.
    Vector3 Cross(const Vector3& u, const Vector3& w) const { return (g * u).Cross(g * w) * (1.0f / volume); }
};

} // namespace

void OrientAlongDirection(const Vector3& d, const Matrix3x3& g, Matrix3x3& out)
{
    const Metric metric(g);
    const Vector3 t = -d / metric.Length(d);
    const Vector3 gt = g * t;
    // Either choice has a zero dot product with gt and is thus perpendicular to t in the cell's
    // metric. The second serves when gt.x is near 0, where the first could vanish.
    const Vector3 p
        = std::fabs(static_cast<double>(gt.x)) > 1e-5 ? Vector3(-gt.y, gt.x, 0.0f) : Vector3(0.0f, gt.z, -gt.y);
    const Vector3 q = metric.Unit(p);
    const Vector3 r = metric.Cross(q, t);
    // The columns are the view axes in fractional components, so the inverse takes fractional to
    // view coordinates. r = q × t makes the frame right-handed.
    Invert3x3(Matrix3x3::FromColumns(r, q, t), out);
}

void OrientAlongDirections(const Vector3& d1, const Vector3& d2, const Matrix3x3& g, Matrix3x3& out)
{
    const float apart = std::fabs(d1.x - d2.x) + std::fabs(d1.y - d2.y) + std::fabs(d1.z - d2.z);
    float s = apart;
    // s ends up small when the components of d1 and d2 nearly match or nearly cancel; the cross
    // product of such a pair would give no usable x axis.
    if (static_cast<double>(apart) > 0.01)
        s = std::fabs(d1.x + d2.x) + std::fabs(d1.y + d2.y) + std::fabs(d1.z + d2.z);
    if (static_cast<double>(s) < 0.01) {
        OrientAlongDirection(d1, g, out);
        return;
    }
    const Metric metric(g);
    const Vector3 t = -d1 / metric.Length(d1);
    const Vector3 u = metric.Unit(d2);
    const Vector3 x = metric.Unit(metric.Cross(u, t));
    // t × (u × t) is the part of u perpendicular to t, which puts d2 on the +y side.
    const Vector3 y = metric.Cross(t, x);
    Invert3x3(Matrix3x3::FromColumns(x, y, t), out);
}
