#pragma once

// Many small triangles, each filled in one colour and outlined in another, through the painter of a graphics with
// its pen and brush made once and only their colours changed: the graphics' own FillPolygon and DrawPolygon build
// a path, a pen and a brush for every call, which for the thousands of facets of a lit ellipsoid costs far more
// than their pixels. The pixels are those of FillPolygon then DrawPolygon of the three corners with a solid pen
// `outlineWidth` world units wide, under the graphics' state when the painter is made.
#include <QBrush>
#include <QPen>

#include "platform_ui/gdiplus/graphics.h"

class CFacetPainter {
public:
    // Ready unless the graphics has no painter to give (a locked bitmap): the caller then draws through the
    // graphics. No other call may be made on the graphics while this draws.
    CFacetPainter(Gdiplus::Graphics* graphics, float outlineWidth);
    // Gives the painter back the pen and brush it had.
    ~CFacetPainter();
    CFacetPainter(const CFacetPainter&) = delete;
    CFacetPainter& operator=(const CFacetPainter&) = delete;

    bool Ready() const { return painter_ != nullptr; }
    void Draw(const Gdiplus::PointF (&corners)[3], Gdiplus::ARGB fill, Gdiplus::ARGB outline);

private:
    QPainter* painter_ = nullptr;
    QPen pen_;
    QBrush brush_{Qt::SolidPattern};
    QPen callersPen_;
    QBrush callersBrush_;
};
