/*
 * Draws triangles through a graphics' own painter, changing only the colours of one prepared pen
 * and one brush between them; the constructor saves the painter's pen and brush, and the
 * destructor puts them back.
 */
#include "render/facet_painter.h"

#include <QPainter>
#include <cmath>

#include "platform_ui/gdiplus/pen.h"

CFacetPainter::CFacetPainter(Gdiplus::Graphics* graphics, float outlineWidth)
    : painter_(graphics->VectorPainter())
{
    if (!painter_)
        return;
    // The vector transform differs from the world one only by a shift, so it scales pens alike.
    const double deviceScale = std::sqrt(std::fabs(painter_->worldTransform().determinant()));
    pen_ = Gdiplus::Pen(Gdiplus::Color(0xFF000000u), outlineWidth).ToQPen(deviceScale);
    callersPen_ = painter_->pen();
    callersBrush_ = painter_->brush();
}

CFacetPainter::~CFacetPainter()
{
    if (!painter_)
        return;
    painter_->setPen(callersPen_);
    painter_->setBrush(callersBrush_);
}

// Ready() must be true, since the painter is used without a null test. The colours go in before
// setBrush and setPen because the painter keeps its own copies.
void CFacetPainter::Draw(const Gdiplus::PointF (&corners)[3], Gdiplus::ARGB fill, Gdiplus::ARGB outline)
{
    const QPointF points[3] = {corners[0].ToQt(), corners[1].ToQt(), corners[2].ToQt()};
    brush_.setColor(QColor::fromRgba(fill));
    pen_.setColor(QColor::fromRgba(outline));
    painter_->setBrush(brush_);
    painter_->setPen(pen_);
    painter_->drawConvexPolygon(points, 3);
}
