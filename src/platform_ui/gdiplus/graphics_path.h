#pragma once

#include <QPainterPath>
#include <QString>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

class FontFamily;
class Matrix;
class Pen;
class StringFormat;

// A path of figures over QPainterPath. As in the drawing interface the renderer expects, lines, arcs and
// curves added while a figure is open join it (a line runs from its last point), while rectangles, ellipses,
// polygons and pies are closed figures of their own. Arc angles are in degrees, clockwise from the x axis,
// measured as directions from the ellipse's centre.
class GraphicsPath {
public:
    explicit GraphicsPath(FillMode mode = FillModeAlternate);
    GraphicsPath* Clone() const { return new GraphicsPath(*this); }

    Status Reset();
    FillMode GetFillMode() const { return fillMode_; }
    Status SetFillMode(FillMode mode);
    Status StartFigure();
    Status CloseFigure();
    Status CloseAllFigures();

    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLine(const PointF& a, const PointF& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
    Status AddLines(const PointF* points, INT count);
    Status AddLines(const Point* points, INT count);
    Status AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddArc(REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle)
    {
        return AddArc(RectF(x, y, w, h), startAngle, sweepAngle);
    }
    Status AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    Status AddBeziers(const PointF* points, INT count);
    Status AddRectangle(const RectF& rect);
    Status AddRectangles(const RectF* rects, INT count);
    Status AddEllipse(const RectF& rect);
    Status AddEllipse(REAL x, REAL y, REAL w, REAL h) { return AddEllipse(RectF(x, y, w, h)); }
    Status AddPolygon(const PointF* points, INT count);
    Status AddPolygon(const Point* points, INT count);
    Status AddPie(const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddPath(const GraphicsPath* other, bool connect);
    // The outlines of text of an em size (world units) laid out as Graphics::DrawString lays it out.
    Status AddString(const QString& text, INT length, const FontFamily* family, INT style, REAL emSize,
        const RectF& layout, const StringFormat* format);
    Status AddString(const QString& text, INT length, const FontFamily* family, INT style, REAL emSize,
        const PointF& origin, const StringFormat* format)
    {
        return AddString(text, length, family, style, emSize, RectF(origin.X, origin.Y, 0, 0), format);
    }

    Status Transform(const Matrix* matrix);
    // Bounds after an optional transform, grown by half the pen's width when a pen is given.
    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    INT GetPointCount() const { return INT(path_.elementCount()); }
    Status GetLastPoint(PointF* point) const;
    // Replaces the path by the outline of its stroke with the pen.
    Status Widen(const Pen* pen, const Matrix* matrix = nullptr);
    bool IsVisible(REAL x, REAL y) const;

    Status GetLastStatus()
    {
        Status s = last_;
        last_ = Ok;
        return s;
    }

    const QPainterPath& ToQt() const { return path_; }
    // Whether the path's last figure is still open.
    bool IsFigureOpen() const { return figureOpen_; }

private:
    Status Fail(Status s) { return last_ = s; }
    void JoinOrMove(const QPointF& p);
    Status AddLinesPath(const QPainterPath& lines);
    Status AddPolygonPath(const QPainterPath& polygon);

    QPainterPath path_;
    FillMode fillMode_ = FillModeAlternate;
    bool figureOpen_ = false;
    Status last_ = Ok;
};

// The points as a painter path of lines, closed when asked.
template <typename P> QPainterPath PointsPath(const P* points, INT count, bool close)
{
    QPainterPath path;
    if (!points || count < 1)
        return path;
    path.moveTo(points[0].ToQt());
    for (INT i = 1; i < count; ++i)
        path.lineTo(points[i].ToQt());
    if (close)
        path.closeSubpath();
    return path;
}

// Converts a clockwise arc given by ray angles on an ellipse into the painter's parametric, counter-clockwise
// start angle and sweep.
void ArcToPainterAngles(const QRectF& rect, double startAngle, double sweepAngle, double* qtStart, double* qtSweep);

} // namespace Gdiplus
