/*
 * Pins down the arithmetic of the 3x3 matrix and vector types: row-major storage, products acting
 * on column vectors, and outputs that may be the same object as an input. Much of it concerns
 * inversion, which comes in three forms that agree on invertible input and differ on singular
 * input. Invert3x3 sets the output to the identity and throws, Invert3x3Checked throws and leaves
 * the output alone, and Invert3x3OrIdentity returns the identity without throwing. Small integers
 * are used where results must match exactly, and tolerances where rounding is expected.
 */
#include "core/core_exceptions.h"
#include "core/matrix3x3.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

void ExpectNear(const Matrix3x3& a, const Matrix3x3& b, float tolerance)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

} // namespace

TEST(Matrix3x3, ProductActsOnColumnVectors)
{
    // The nine arguments are given row by row. The first entry of a * b is therefore row 0 of a
    // times column 0 of b: 1·0 + 2·(-1) + 3·0 = -2.
    const Matrix3x3 a(1, 2, 3, 4, 5, 6, 7, 8, 10);
    const Matrix3x3 b(0, 1, 0, -1, 0, 0, 0, 0, 2);
    EXPECT_EQ(a * b, Matrix3x3(-2, 1, 6, -5, 4, 12, -8, 7, 20));
    EXPECT_EQ(a * Vector3(1, 0, -1), Vector3(-2, -2, -3));
    // (A B) v = A (B v)
    EXPECT_EQ((a * b) * Vector3(1, 2, 3), a * (b * Vector3(1, 2, 3)));

    // The output may alias either operand.
    Matrix3x3 c = a;
    // Writing straight into the output would spoil this: once c.m[0] became -2, the next entry,
    // 1·1 + 2·0 + 3·0, would be computed from -2 instead of 1.
    Multiply3x3(c, b, c);
    EXPECT_EQ(c, a * b);
    c = b;
    Multiply3x3(a, c, c);
    EXPECT_EQ(c, a * b);
}

TEST(Matrix3x3, TransposeColumnsAndCopy)
{
    const Matrix3x3 a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    Matrix3x3 t = a;
    // In place, entries must be swapped in pairs. Copying the 4 over the 2 first would lose the 2
    // before it reached its new position.
    Transpose3x3(t, t);
    EXPECT_EQ(t, Matrix3x3(1, 4, 7, 2, 5, 8, 3, 6, 9));
    EXPECT_EQ(a.Column(1), Vector3(2, 5, 8));
    EXPECT_EQ(a.Row(2), Vector3(7, 8, 9));
    EXPECT_EQ(Matrix3x3::FromColumns(a.Column(0), a.Column(1), a.Column(2)), a);
    Matrix3x3 copy;
    Copy3x3(copy, a);
    EXPECT_EQ(copy, a);
}

// The nine values arrive bit for bit, the sign of a zero and the payload of a not-a-number included, and nothing
// beyond the ninth is written.
TEST(Matrix3x3, CopyMatrix3x3CopiesTheNineValuesBitForBit)
{
    const uint32_t bits[9] = {0x3F800000u, 0x80000000u, 0x7FC12345u, 0xFF800000u, 0x00000001u, 0xC0490FDBu, 0x7F7FFFFFu,
        0x3EAAAAABu, 0xBF000000u};
    float source[9];
    for (int i = 0; i < 9; ++i)
        source[i] = std::bit_cast<float>(bits[i]);
    // The tenth element is a guard. It must still hold 7 after the copy.
    float destination[10];
    for (float& v : destination)
        v = 7.0f;
    CopyMatrix3x3(destination, source);
    // Compared as integers, because as floats a not-a-number never equals itself and the two zeros
    // are equal whatever their sign.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(destination[i]), bits[i]) << "element " << i;
    EXPECT_EQ(destination[9], 7.0f);
}

TEST(Matrix3x3, AtChecksTheRange)
{
    Matrix3x3 a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // Indices count from zero, row first: (1, 2) is element 1·3 + 2 = 5, which holds 6.
    EXPECT_EQ(a.At(1, 2), 6.0f);
    a.At(2, 0) = -7;
    EXPECT_EQ(a.m[6], -7.0f);
    // Each pair is one step outside one bound. (0, 3) would give the flat index 3, which lies
    // inside the array, so row and column have to be checked separately.
    for (const auto& [r, c] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 3}}) {
        try {
            a.At(r, c);
            ADD_FAILURE() << r << "," << c;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid row or column index.");
        }
    }
}

TEST(Matrix3x3, InverseTimesSourceIsIdentity)
{
    const Matrix3x3 cases[] = {
        {2, 0, 0, 0, 4, 0, 0, 0, 8},
        {1, 2, 3, 0, 1, 4, 5, 6, 0},
        {0.3f, -1.7f, 2.2f, 4.1f, 0.9f, -0.4f, 1.5f, 2.5f, 3.5f},
        {5.43f, 0, 0, -2.715f, 4.7025f, 0, 0, 0, 13.1f},
    };
    for (const Matrix3x3& m : cases) {
        Matrix3x3 inverse;
        Invert3x3(m, inverse);
        ExpectNear(m * inverse, Matrix3x3::Identity(), 1e-5f);
        // Exact equality is intended: the three forms must give the same floats, not merely close
        // ones.
        EXPECT_EQ(Invert3x3OrIdentity(m), inverse);
        Matrix3x3 checked;
        Invert3x3Checked(m, checked);
        EXPECT_EQ(checked, inverse);
        // In place.
        Matrix3x3 same = m;
        Invert3x3(same, same);
        EXPECT_EQ(same, inverse);
    }
}

TEST(Matrix3x3, InverseUsesTheDoubleReciprocal)
{
    // det = 3 and adjugate entry 5: 5 × (1/3.0) rounded to float is 1.66666663, whereas the float reciprocal
    // would give 1.66666675.
    const Matrix3x3 m(1, 1, 0, 2, 5, 0, 0, 0, 1);
    Matrix3x3 inverse;
    Invert3x3(m, inverse);
    // The other entries follow the same way: -1 and -2 are the adjugate entries at 1 and 3, and
    // the last one is (1·5 - 1·2) · (1/3.0), which rounds to exactly 1.
    EXPECT_EQ(inverse.m[0], static_cast<float>(5.0 * (1.0 / 3.0)));
    EXPECT_NE(inverse.m[0], 5.0f * (1.0f / 3.0f));
    EXPECT_EQ(inverse.m[1], static_cast<float>(-1.0 * (1.0 / 3.0)));
    EXPECT_EQ(inverse.m[3], static_cast<float>(-2.0 * (1.0 / 3.0)));
    EXPECT_EQ(inverse.m[8], 1.0f);
    EXPECT_EQ(Invert3x3OrIdentity(m), inverse);
}

TEST(Matrix3x3, SingularMatrices)
{
    const Matrix3x3 singular[] = {
        {0, 0, 0, 1, 2, 3, 4, 5, 6}, // zero row
        {1, 2, 3, 2, 4, 6, 7, 8, 9}, // dependent rows
        {1, 0, 1, 2, 0, 2, 3, 0, 3}, // zero column
        {}, // zero matrix
    };
    for (const Matrix3x3& m : singular) {
        // Filled with nines so that an output that was written can be told from one left alone.
        Matrix3x3 out(9, 9, 9, 9, 9, 9, 9, 9, 9);
        try {
            Invert3x3(m, out);
            ADD_FAILURE() << "no exception";
        } catch (const CQNXInvalidMatrix& e) {
            EXPECT_EQ(e.Type(), kExceptionMessage);
            EXPECT_EQ(e.Code(), 0);
            EXPECT_EQ(e.StringId(), 21585u);
        }
        // The output is already the identity when the exception leaves Invert3x3, so a caller that
        // catches it still holds a usable matrix.
        EXPECT_EQ(out, Matrix3x3::Identity());

        Matrix3x3 untouched(9, 9, 9, 9, 9, 9, 9, 9, 9);
        EXPECT_THROW(Invert3x3Checked(m, untouched), CQNXInvalidMatrix);
        EXPECT_EQ(untouched, Matrix3x3(9, 9, 9, 9, 9, 9, 9, 9, 9));

        EXPECT_EQ(Invert3x3OrIdentity(m), Matrix3x3::Identity());
    }
}

TEST(Matrix3x3, NearSingularMatricesStillInvert)
{
    // Tiny but non-zero determinants are inverted, not refused.
    const Matrix3x3 tiny(1e-20f, 0, 0, 0, 1e-10f, 0, 0, 0, 1);
    // The determinant is 1e-20 · 1e-10 = 1e-30, still within float range. The first entry becomes
    // 1e-10 / 1e-30 = 1e20.
    Matrix3x3 inverse;
    Invert3x3(tiny, inverse);
    EXPECT_FLOAT_EQ(inverse.m[0], 1e20f);
    EXPECT_FLOAT_EQ(inverse.m[4], 1e10f);
    EXPECT_EQ(inverse.m[8], 1.0f);

    // Rows that differ by one part in 10^4: the inverse is large but exact enough to give the identity back.
    const Matrix3x3 close(1, 2, 3, 1, 2, 3.0001f, 0, 1, 5);
    // The determinant is 1·(10 - 3.0001) - 2·5 + 3·1 = -0.0001, so inverse entries reach about
    // 70000 and magnify the rounding of the input. That is why the tolerance is as wide as 2e-2.
    Invert3x3(close, inverse);
    ExpectNear(close * inverse, Matrix3x3::Identity(), 2e-2f);

    // A determinant that underflows in float is zero and refused.
    const Matrix3x3 underflow(1e-30f, 0, 0, 0, 1e-30f, 0, 0, 0, 1);
    // 1e-30 · 1e-30 is 1e-60, far below the smallest positive float.
    EXPECT_THROW(Invert3x3(underflow, inverse), CQNXInvalidMatrix);
    EXPECT_EQ(Invert3x3OrIdentity(underflow), Matrix3x3::Identity());
}

TEST(Matrix3x3, NotANumberDeterminant)
{
    const Matrix3x3 m(NAN, 0, 0, 0, 1, 0, 0, 0, 1);
    Matrix3x3 out;
    // A not-a-number compares unequal to zero, so a plain test for a zero determinant would let
    // this matrix through.
    EXPECT_THROW(Invert3x3(m, out), CQNXInvalidMatrix);
    EXPECT_EQ(out, Matrix3x3::Identity());
}

TEST(Vector3, ArithmeticAndNegation)
{
    Vector3 v(1, -2, 3);
    // The vector is negated in place and the same object is returned, hence the comparison of
    // addresses.
    EXPECT_EQ(&NegateVector3(v), &v);
    EXPECT_EQ(v, Vector3(-1, 2, -3));
    EXPECT_EQ(Vector3(1, 0, 0).Cross(Vector3(0, 1, 0)), Vector3(0, 0, 1));
    EXPECT_EQ(Vector3(1, 2, 3).Dot(Vector3(4, 5, 6)), 32.0f);
    EXPECT_EQ(Vector3(3, 4, 12).Length(), 13.0f);
    EXPECT_EQ(Vector3(1, 1, 0).Length(), static_cast<float>(std::sqrt(2.0)));
}
