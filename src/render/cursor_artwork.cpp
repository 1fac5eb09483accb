/*
 * Paints the tool cursors as small pictures with transparent surroundings. DrawCursorArtwork finds
 * an id's size and hot spot in a table, clears the image and combines the shape helpers by id.
 * Most helpers set their own pen and brush and leave them set, so code that draws after one has to
 * choose its own again. The order of the calls decides what covers what.
 */
#include "render/cursor_artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace {

struct CursorSpec {
    int id;
    int width, height;
    int hotX, hotY;
};

// An id without a row here has no picture. A row whose id has no case in DrawCursorArtwork gets
// the arrow, with a badge if Badge knows the id.
constexpr CursorSpec kCursors[] = {
    {2100, 32, 32, 7, 7},
    {2101, 32, 32, 7, 7},
    {2102, 21, 21, 7, 7},
    {2103, 21, 21, 7, 7},
    {2104, 28, 28, 13, 13},
    {2107, 32, 32, 4, 8},
    {2500, 16, 16, 7, 5},
    {2501, 16, 16, 7, 7},
    {2502, 28, 28, 4, 4},
    {2503, 28, 28, 3, 3},
    {2504, 28, 28, 9, 9},
    {2505, 32, 32, 4, 8},
    {2506, 28, 28, 4, 3},
    {2507, 28, 36, 4, 4},
    {2508, 28, 28, 8, 8},
    {2509, 28, 28, 4, 25},
    {2510, 28, 28, 13, 13},
    {2511, 16, 16, 7, 7},
    {2512, 28, 28, 5, 25},
};

const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);

// Shapes are drawn white with a black rim so that they show on any background.
void Outlined(QPainter& p, const QPainterPath& path, const QColor& fill = kPaper)
{
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(fill);
    p.drawPath(path);
}

void Arrow(QPainter& p, QPointF tip)
{
    // The outline starts at the tip, which is the cursor's hot spot, and reaches 9.5 pixels to the
    // right and 15 down.
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(tip + QPointF(0, 13));
    path.lineTo(tip + QPointF(3.5, 10));
    path.lineTo(tip + QPointF(6, 15));
    path.lineTo(tip + QPointF(8, 14));
    path.lineTo(tip + QPointF(5.5, 9));
    path.lineTo(tip + QPointF(9.5, 9));
    path.closeSubpath();
    Outlined(p, path);
}

void Crosshair(QPainter& p, QPointF c, double arm)
{
    // White goes first and wider: 3 pixels under a black line of 1 leave a white rim of one pixel
    // on either side, which keeps the cross visible on dark ground.
    for (const QColor& colour : {kPaper, kInk}) {
        p.setPen(QPen(colour, colour == kPaper ? 3.0 : 1.0));
        p.drawLine(c - QPointF(arm, 0), c + QPointF(arm, 0));
        p.drawLine(c - QPointF(0, arm), c + QPointF(0, arm));
    }
}

void Ball(QPainter& p, QPointF c, double r, const QColor& fill)
{
    QPainterPath path;
    path.addEllipse(c, r, r);
    Outlined(p, path, fill);
}

void CircularArrow(QPainter& p, QPointF c, double r)
{
    QPainterPath arc;
    arc.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 30);
    // Qt counts these angles counter-clockwise from three o'clock, so the arc runs from 30 to 310
    // degrees and leaves a gap of 80 on the right.
    arc.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 30, 280);
    for (const QColor& colour : {kPaper, kInk}) {
        p.setPen(QPen(colour, colour == kPaper ? 4.0 : 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
    }
    // The path's current position is the end of the arc, where the head belongs: for a centre of
    // (19, 19) and a radius of 8, about (24.1, 25.1).
    const QPointF end = arc.currentPosition();
    QPainterPath head;
    head.moveTo(end + QPointF(-3, -3));
    head.lineTo(end + QPointF(4, -1));
    head.lineTo(end + QPointF(-1, 4));
    head.closeSubpath();
    Outlined(p, head, kInk);
}

void Magnifier(QPainter& p, QPointF c, bool plus)
{
    // The handle comes before the lens. It starts about 6.4 from the centre, but its round cap
    // reaches back to about 4.9, and the lens of radius 6 covers that end.
    p.setPen(QPen(kInk, 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(4.5, 4.5), c + QPointF(11, 11));
    Ball(p, c, 6, kPaper);
    // Ball has left a thinner pen behind, so the one for the sign is set after it.
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(c - QPointF(3, 0), c + QPointF(3, 0));
    if (plus)
        p.drawLine(c - QPointF(0, 3), c + QPointF(0, 3));
}

void FourWayArrow(QPainter& p, QPointF c)
{
    QPainterPath path;
    const double a = 12, s = 2, h = 4; // arm length, shaft half-width, head half-width
    for (int k = 0; k < 4; ++k) {
        // The transform turns the arm about the origin first and then moves it to `c`; the other
        // order of calls would swing the arms around the picture's corner.
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(90.0 * k);
        QPolygonF arm({{s, -s}, {a - h, -s}, {a - h, -h}, {a, 0}, {a - h, h}, {a - h, s}, {s, s}});
        path.addPolygon(t.map(arm));
    }
    path.setFillRule(Qt::WindingFill);
    Outlined(p, path.simplified());
}

// Draws the tool's mark centred on `at`. An id without a case draws nothing, which leaves a bare
// arrow.
void Badge(QPainter& p, int id, QPointF at)
{
    switch (id) {
    case 2502:
        Ball(p, at, 5, QColor(220, 60, 60));
        break;
    case 2503:
    case 2507:
        p.setPen(QPen(kInk, 3.0));
        p.drawLine(at + QPointF(-5, 5), at + QPointF(5, -5));
        // The balls come after the line, so they cover its ends.
        Ball(p, at + QPointF(-5, 5), 3, QColor(220, 60, 60));
        Ball(p, at + QPointF(5, -5), 3, QColor(60, 60, 220));
        if (id == 2507) {
            // The bar lies 10 below the badge's centre. That centre is at 0.7 x 36 = 25.2 in this
            // id's taller picture, which puts the bar at 35.2; in a picture 28 high it would fall
            // at 29.6, outside.
            p.setPen(QPen(kInk, 1.0));
            p.drawLine(at + QPointF(-6, 10), at + QPointF(6, 10));
        }
        break;
    case 2504:
    case 2506: {
        QPainterPath angle;
        angle.moveTo(at + QPointF(6, -6));
        angle.lineTo(at + QPointF(-6, 6));
        angle.lineTo(at + QPointF(7, 6));
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(angle);
        if (id == 2506)
            Ball(p, at + QPointF(-6, 6), 2.5, QColor(220, 60, 60));
        break;
    }
    case 2505: {
        QPainterPath box;
        box.addRect(QRectF(at - QPointF(6, 5), QSizeF(12, 10)));
        Outlined(p, box);
        p.setPen(QPen(kInk, 1.0));
        p.drawLine(at + QPointF(-3, -1), at + QPointF(3, -1));
        p.drawLine(at + QPointF(-3, 2), at + QPointF(3, 2));
        break;
    }
    case 2508:
        p.setPen(QPen(kInk, 1.0));
        p.setBrush(kPaper);
        p.drawRect(QRectF(at - QPointF(8, 3), QSizeF(16, 6)));
        // Five ticks, at -6, -3, 0, 3 and 6, run from the top edge to the middle of the ruler.
        for (int k = -6; k <= 6; k += 3)
            p.drawLine(at + QPointF(k, -3), at + QPointF(k, 0));
        break;
    case 2510: {
        QPainterPath plane;
        plane.addPolygon(
            QPolygonF({at + QPointF(-8, 4), at + QPointF(-2, -5), at + QPointF(8, -5), at + QPointF(2, 4)}));
        plane.closeSubpath();
        Outlined(p, plane, QColor(120, 170, 230));
        break;
    }
    default:
        break;
    }
}

} // namespace

bool DrawCursorArtwork(int id, QImage* image, QPoint* hotSpot)
{
    const CursorSpec* spec = nullptr;
    for (const CursorSpec& s : kCursors) {
        if (s.id == id)
            spec = &s;
    }
    // On failure neither the image nor the hot spot has been touched.
    if (!spec || !image || !hotSpot)
        return false;
    *image = QImage(spec->width, spec->height, QImage::Format_ARGB32);
    // A new QImage of a given size holds undefined pixels, so it must be cleared before anything
    // is blended onto it.
    image->fill(Qt::transparent);
    *hotSpot = QPoint(spec->hotX, spec->hotY);
    // The half pixel moves to the centre of the hot pixel, so that a thin antialiased line covers
    // one column rather than half of two.
    const QPointF hot(spec->hotX + 0.5, spec->hotY + 0.5);
    // In the lower right part, clear of the arrow: (19.04, 19.6) for a picture of 28 by 28.
    const QPointF badge(spec->width * 0.68, spec->height * 0.7);
    QPainter p(image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (id) {
    case 2100:
    case 2101:
        CircularArrow(p, QPointF(19, 19), 8);
        Crosshair(p, hot, id == 2100 ? 5 : 4);
        break;
    case 2102:
    case 2103:
        Magnifier(p, hot, id == 2102);
        break;
    case 2104:
        FourWayArrow(p, hot);
        break;
    case 2107:
        p.setPen(QPen(kInk, 1.0));
        p.drawLine(hot + QPointF(0, -6), hot + QPointF(0, 12));
        p.drawLine(hot + QPointF(-3, -6), hot + QPointF(3, -6));
        p.drawLine(hot + QPointF(-3, 12), hot + QPointF(3, 12));
        break;
    case 2500:
        CircularArrow(p, QPointF(8, 8), 5.5);
        break;
    case 2501:
    case 2511:
        Crosshair(p, hot, 6);
        if (id == 2511) {
            p.setPen(QPen(kInk, 1.0));
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(QPolygonF({{10, 10}, {15, 11}, {13, 15}, {9, 14}}));
        }
        break;
    case 2508:
    case 2510:
        Crosshair(p, hot, 5);
        Badge(p, id, badge);
        break;
    case 2509: {
        QPainterPath lasso;
        lasso.addEllipse(QRectF(8, 3, 17, 11));
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(lasso);
        // The rope's loose end runs from the loop down to the hot spot, the point that picks.
        p.drawLine(QPointF(11, 13), hot);
        break;
    }
    case 2512: {
        QPainterPath bolt;
        // The hot spot is itself a corner of the bolt, so its point stays on the active pixel if
        // the table's values change.
        bolt.addPolygon(QPolygonF({{20, 2}, {11, 14}, {16, 14}, hot, {19, 17}, {14, 17}, {25, 2}}));
        bolt.closeSubpath();
        Outlined(p, bolt, QColor(250, 210, 40));
        break;
    }
    default: // pointer tools: an arrow at the hot spot and the tool's badge
        Arrow(p, QPointF(spec->hotX, spec->hotY));
        Badge(p, id, badge);
        break;
    }
    return true;
}
