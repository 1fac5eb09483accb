#pragma once

#include "core/vector3.h"

// Nine floats stored row by row: element (r, c) is at index 3r + c. The matrix acts on column vectors,
// (M v)_r = sum over c of M(r, c) v_c.
struct Matrix3x3 {
    float m[9] = {};

    constexpr Matrix3x3() = default;
    constexpr Matrix3x3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8}
    {
    }

    static constexpr Matrix3x3 Identity() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }
    // The matrix whose columns are c0, c1, c2.
    static constexpr Matrix3x3 FromColumns(const Vector3& c0, const Vector3& c1, const Vector3& c2)
    {
        return {c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z};
    }

    // Unchecked element access.
    float& operator()(int row, int column) { return m[3 * row + column]; }
    float operator()(int row, int column) const { return m[3 * row + column]; }

    // Range-tested element access: a row or column outside 0..2 throws std::invalid_argument
    // "Invalid row or column index.".
    float& At(int row, int column);
    float At(int row, int column) const;

    Vector3 Column(int column) const { return {m[column], m[3 + column], m[6 + column]}; }
    Vector3 Row(int row) const { return {m[3 * row], m[3 * row + 1], m[3 * row + 2]}; }
    void SetColumn(int column, const Vector3& v);

    // output = this × other, summed over k = 0, 1, 2 in float; output may be either operand. Returns output.
    Matrix3x3& Multiply(const Matrix3x3& other, Matrix3x3& output) const;
    Matrix3x3 operator*(const Matrix3x3& other) const;
    // M v, each component summed over the columns in order, in float.
    Vector3 operator*(const Vector3& v) const;

    Matrix3x3 Transposed() const;

    bool operator==(const Matrix3x3&) const = default;
};

// Copies the nine 32-bit values of a matrix stored row by row, bit for bit (a not-a-number keeps its payload).
void CopyMatrix3x3(float destination[9], const float source[9]);
void Copy3x3(Matrix3x3& destination, const Matrix3x3& source);
// output = first × second; returns output (which may be either operand).
Matrix3x3& Multiply3x3(const Matrix3x3& first, const Matrix3x3& second, Matrix3x3& output);
// output(r, c) = source(c, r); output may be the source.
void Transpose3x3(const Matrix3x3& source, Matrix3x3& output);

// The inverse through the adjugate: cofactors and determinant in float, the reciprocal of the determinant in
// double, each element rounded to float. A zero (or not-a-number) determinant sets output to the identity and
// throws CQNXInvalidMatrix. output may be the source.
void Invert3x3(const Matrix3x3& source, Matrix3x3& output);
// Throws CQNXInvalidMatrix, leaving output untouched, when the determinant (expanded along row 0) is 0;
// otherwise output = Invert3x3OrIdentity(source).
void Invert3x3Checked(const Matrix3x3& source, Matrix3x3& output);
// The same inverse, or the identity when the determinant is 0. Never fails.
Matrix3x3 Invert3x3OrIdentity(const Matrix3x3& source);

// The cofactor matrix, Cof(r, c) = (-1)^(r+c) × minor(r, c), each a float difference of two float products.
Matrix3x3 Cofactors3x3(const Matrix3x3& source);
// The determinant expanded along row 0 with the cofactors above, in float.
float Determinant3x3(const Matrix3x3& source);

// Multiplies x, y and z by -1 in place; returns the vector.
Vector3& NegateVector3(Vector3& v);
