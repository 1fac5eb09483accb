/*
 * Implements 3x3 float matrix access, products and inverses. The inverses, cofactors and
 * determinant all start from MakeAdjugate, and ScaleAdjugate finishes an inverse once its caller
 * has dealt with a zero determinant. The inversion functions differ in how they answer that zero:
 * by an exception, the identity or both.
 */
#include "core/matrix3x3.h"

#include "core/core_exceptions.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

void CheckIndex(int row, int column)
{
    if (row < 0 || row > 2 || column < 0 || column > 2)
        throw std::invalid_argument("Invalid row or column index.");
}

// The adjugate (transposed cofactors) and the determinant of a matrix, all in float. The cofactors of row 0
// are the ones the determinant is expanded with.
struct Adjugate {
    float adj[9];
    float det;
};

// The sign of each cofactor is folded into the order of its subtraction. For the diagonal matrix
// 2, 4, 5, c00 is 20 and det is 40, so ScaleAdjugate yields 20 / 40 = 0.5 as the first element.
Adjugate MakeAdjugate(const Matrix3x3& s)
{
    const float* m = s.m;
    const float c00 = m[4] * m[8] - m[7] * m[5];
    const float c01 = m[5] * m[6] - m[3] * m[8];
    const float c02 = m[7] * m[3] - m[4] * m[6];
    const float c10 = m[2] * m[7] - m[1] * m[8];
    const float c11 = m[0] * m[8] - m[2] * m[6];
    const float c12 = m[1] * m[6] - m[0] * m[7];
    const float c20 = m[1] * m[5] - m[2] * m[4];
    const float c21 = m[2] * m[3] - m[0] * m[5];
    const float c22 = m[0] * m[4] - m[1] * m[3];
    // Listing the cofactors column by column performs the transposition.
    Adjugate a{{c00, c10, c20, c01, c11, c21, c02, c12, c22}, 0.0f};
    a.det = c00 * m[0] + c01 * m[1] + c02 * m[2];
    return a;
}

// Each adjugate entry times the double reciprocal of the determinant, rounded to float.
Matrix3x3 ScaleAdjugate(const Adjugate& a)
{
    // Callers must rule out a zero determinant first.
    const double r = 1.0 / static_cast<double>(a.det);
    Matrix3x3 out;
    for (int i = 0; i < 9; ++i)
        out.m[i] = static_cast<float>(static_cast<double>(a.adj[i]) * r);
    return out;
}

} // namespace

float& Matrix3x3::At(int row, int column)
{
    CheckIndex(row, column);
    return m[3 * row + column];
}

float Matrix3x3::At(int row, int column) const
{
    CheckIndex(row, column);
    return m[3 * row + column];
}

// The column is not range-tested and must be 0, 1 or 2.
void Matrix3x3::SetColumn(int column, const Vector3& v)
{
    m[column] = v.x;
    m[3 + column] = v.y;
    m[6 + column] = v.z;
}

Matrix3x3& Matrix3x3::Multiply(const Matrix3x3& other, Matrix3x3& output) const
{
    // The product is built in a local so that output may be this matrix or other; writing in place
    // would overwrite elements still to be read.
    Matrix3x3 product;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            product.m[3 * r + c]
                = m[3 * r] * other.m[c] + m[3 * r + 1] * other.m[3 + c] + m[3 * r + 2] * other.m[6 + c];
    }
    output = product;
    return output;
}

Matrix3x3 Matrix3x3::operator*(const Matrix3x3& other) const
{
    Matrix3x3 out;
    return Multiply(other, out);
}

Vector3 Matrix3x3::operator*(const Vector3& v) const
{
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
        m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

Matrix3x3 Matrix3x3::Transposed() const
{
    return {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]};
}

void CopyMatrix3x3(float destination[9], const float source[9])
{
    std::memmove(destination, source, 9 * sizeof(float)); // the two may be one matrix
}

void Copy3x3(Matrix3x3& destination, const Matrix3x3& source)
{
    CopyMatrix3x3(destination.m, source.m);
}

Matrix3x3& Multiply3x3(const Matrix3x3& first, const Matrix3x3& second, Matrix3x3& output)
{
    return first.Multiply(second, output);
}

void Transpose3x3(const Matrix3x3& source, Matrix3x3& output)
{
    output = source.Transposed();
}

void Invert3x3(const Matrix3x3& source, Matrix3x3& output)
{
    const Adjugate a = MakeAdjugate(source);
    // The negated comparison also catches a not-a-number determinant. Output is set before the
    // throw, so a caller that catches the exception holds a valid identity matrix.
    if (!(std::fabs(static_cast<double>(a.det)) > 0.0)) {
        output = Matrix3x3::Identity();
        throw CQNXInvalidMatrix(kExceptionMessage, 0, 130);
    }
    output = ScaleAdjugate(a);
}

void Invert3x3Checked(const Matrix3x3& source, Matrix3x3& output)
{
    const float* m = source.m;
    // The determinant is tested before output is touched, so the old contents survive the
    // exception.
    const float det
        = (m[4] * m[8] - m[5] * m[7]) * m[0] - (m[3] * m[8] - m[6] * m[5]) * m[1] + (m[3] * m[7] - m[6] * m[4]) * m[2];
    if (det == 0.0f)
        throw CQNXInvalidMatrix(kExceptionMessage, 0, 141);
    output = Invert3x3OrIdentity(source);
}

Matrix3x3 Invert3x3OrIdentity(const Matrix3x3& source)
{
    const Adjugate a = MakeAdjugate(source);
    // A not-a-number determinant does not equal 0 and goes on to ScaleAdjugate, unlike in
    // Invert3x3.
    if (static_cast<double>(a.det) == 0.0)
        return Matrix3x3::Identity();
    return ScaleAdjugate(a);
}

Matrix3x3 Cofactors3x3(const Matrix3x3& source)
{
    const Adjugate a = MakeAdjugate(source);
    Matrix3x3 adjugate;
    for (int i = 0; i < 9; ++i)
        adjugate.m[i] = a.adj[i];
    // Transposing the adjugate back gives the cofactors in their own row and column places.
    return adjugate.Transposed();
}

float Determinant3x3(const Matrix3x3& source)
{
    return MakeAdjugate(source).det;
}

Vector3& NegateVector3(Vector3& v)
{
    v.x *= -1.0f;
    v.y *= -1.0f;
    v.z *= -1.0f;
    return v;
}
