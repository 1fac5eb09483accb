/*
 * Wraps QTransform, which shares this class's row-vector layout, so elements pass through without
 * transposing. Operations that compose with the current matrix build a QTransform and hand it to
 * Combine, which settles the order. Only Multiply and Invert record a failure in last_; the const
 * methods just return theirs.
 */
#include "platform_ui/gdiplus/matrix.h"

namespace Gdiplus {

void Matrix::Combine(const QTransform& op, MatrixOrder order)
{
    // With row vectors the left factor acts first. op may be t_ itself when a matrix is multiplied
    // by itself; the product is complete before it is assigned.
    t_ = order == MatrixOrderPrepend ? op * t_ : t_ * op;
}

Status Matrix::Reset()
{
    t_.reset();
    return Ok;
}

Status Matrix::SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
{
    t_.setMatrix(m11, m12, 0, m21, m22, 0, dx, dy, 1);
    return Ok;
}

Status Matrix::GetElements(REAL* m) const
{
    if (!m)
        return InvalidParameter;
    m[0] = REAL(t_.m11());
    m[1] = REAL(t_.m12());
    m[2] = REAL(t_.m21());
    m[3] = REAL(t_.m22());
    m[4] = REAL(t_.dx());
    m[5] = REAL(t_.dy());
    return Ok;
}

Status Matrix::Translate(REAL dx, REAL dy, MatrixOrder order)
{
    Combine(QTransform::fromTranslate(dx, dy), order);
    return Ok;
}

Status Matrix::Scale(REAL sx, REAL sy, MatrixOrder order)
{
    Combine(QTransform::fromScale(sx, sy), order);
    return Ok;
}

Status Matrix::Rotate(REAL degrees, MatrixOrder order)
{
    QTransform r;
    r.rotate(degrees);
    Combine(r, order);
    return Ok;
}

Status Matrix::RotateAt(REAL degrees, const PointF& c, MatrixOrder order)
{
    QTransform r;
    // QTransform's own calls prepend, so the last one acts first: c moves to the origin, then the
    // turn, then back. For c = (10, 0) and 90 degrees, (11, 0) becomes (1, 0), (0, 1) and finally
    // (10, 1).
    r.translate(c.X, c.Y);
    r.rotate(degrees);
    r.translate(-c.X, -c.Y);
    Combine(r, order);
    return Ok;
}

Status Matrix::Shear(REAL sx, REAL sy, MatrixOrder order)
{
    Combine(QTransform(1, sy, sx, 1, 0, 0), order);
    return Ok;
}

Status Matrix::Multiply(const Matrix* other, MatrixOrder order)
{
    if (!other)
        return last_ = InvalidParameter;
    Combine(other->t_, order);
    return Ok;
}

Status Matrix::Invert()
{
    bool ok = false;
    QTransform inverse = t_.inverted(&ok);
    // inverted() yields the identity for a singular matrix, so t_ is replaced only after this
    // check.
    if (!ok)
        return last_ = InvalidParameter;
    t_ = inverse;
    return Ok;
}

Status Matrix::TransformPoints(PointF* points, int count) const
{
    if (!points || count < 0)
        return InvalidParameter;
    for (int i = 0; i < count; ++i) {
        QPointF p = t_.map(points[i].ToQt());
        points[i] = PointF(REAL(p.x()), REAL(p.y()));
    }
    return Ok;
}

Status Matrix::TransformVectors(PointF* points, int count) const
{
    if (!points || count < 0)
        return InvalidParameter;
    for (int i = 0; i < count; ++i) {
        const double x = points[i].X, y = points[i].Y;
        // dx and dy are left out: a vector has no position, so translation must not change it.
        points[i] = PointF(REAL(x * t_.m11() + y * t_.m21()), REAL(x * t_.m12() + y * t_.m22()));
    }
    return Ok;
}

} // namespace Gdiplus
