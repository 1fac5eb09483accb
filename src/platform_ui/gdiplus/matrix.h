#pragma once

#include <QTransform>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

// A 3 x 2 affine matrix acting on row vectors: (x, y) -> (x m11 + y m21 + dx, x m12 + y m22 + dy).
// Prepend applies the new operation before the existing one, Append after it.
class Matrix {
public:
    Matrix() = default;
    Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
        : t_(m11, m12, m21, m22, dx, dy)
    {
    }
    explicit Matrix(const QTransform& t)
        : t_(t)
    {
    }

    Matrix* Clone() const { return new Matrix(t_); }
    Status Reset();
    Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    Status GetElements(REAL* m) const; // six values m11 m12 m21 m22 dx dy
    REAL OffsetX() const { return REAL(t_.dx()); }
    REAL OffsetY() const { return REAL(t_.dy()); }

    Status Translate(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status Rotate(REAL degrees, MatrixOrder order = MatrixOrderPrepend);
    Status RotateAt(REAL degrees, const PointF& centre, MatrixOrder order = MatrixOrderPrepend);
    Status Shear(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status Multiply(const Matrix* other, MatrixOrder order = MatrixOrderPrepend);
    Status Invert();
    Status TransformPoints(PointF* points, int count = 1) const;
    Status TransformVectors(PointF* points, int count = 1) const;

    bool IsIdentity() const { return t_.isIdentity(); }
    bool IsInvertible() const { return t_.isInvertible(); }
    bool Equals(const Matrix* other) const { return other && t_ == other->t_; }
    Status GetLastStatus()
    {
        Status s = last_;
        last_ = Ok;
        return s;
    }

    const QTransform& ToQt() const { return t_; }
    void SetQt(const QTransform& t) { t_ = t; }

private:
    void Combine(const QTransform& op, MatrixOrder order);
    QTransform t_;
    Status last_ = Ok;
};

} // namespace Gdiplus
