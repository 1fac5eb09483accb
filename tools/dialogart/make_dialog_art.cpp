// Draws the dialogs' illustrations into resources/bitmaps/<id>.png: the picture export dialog's sketch of a picture
// with its width and height (2005, 64 x 48 pixels), and the object movie options' sketch of the views around a
// structure, the pan turning it about the vertical and the tilt about the horizontal (3020, 160 x 112 pixels).
// Both are drawn on white, which is what the dialogs clear their frames to. Run it again after changing a
// drawing; the PNG files are kept in the repository.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

const QColor kInk(60, 70, 90);
const QColor kArrow(46, 104, 170);

void DrawAtom(QPainter& p, QPointF centre, qreal radius, QColor colour)
{
    QRadialGradient shade(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.3);
    shade.setColorAt(0.0, Qt::white);
    shade.setColorAt(0.35, colour);
    shade.setColorAt(1.0, colour.darker(240));
    p.setPen(QPen(colour.darker(300), 0.8));
    p.setBrush(shade);
    p.drawEllipse(centre, radius, radius);
}

// A filled arrow head at `tip`, pointing along `direction` (any length).
void ArrowHead(QPainter& p, QPointF tip, QPointF direction, qreal size)
{
    const qreal length = std::hypot(direction.x(), direction.y());
    if (length <= 0)
        return;
    const QPointF along = direction / length * size;
    const QPointF across(-along.y() * 0.5, along.x() * 0.5);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - along + across);
    head.lineTo(tip - along - across);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kArrow);
    p.drawPath(head);
}

// A dimension line between two points with an arrow head at each end.
void Dimension(QPainter& p, QPointF from, QPointF to)
{
    p.setPen(QPen(kArrow, 1.2));
    p.drawLine(from, to);
    ArrowHead(p, from, from - to, 4);
    ArrowHead(p, to, to - from, 4);
}

// The picture with its width along the top and its height along the right side.
QImage PictureSize()
{
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF picture(6.5, 12.5, 42, 30);
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(232, 238, 246));
    p.drawRect(picture);
    // A few bonded atoms stand for the structure in the picture.
    const QPointF a(picture.left() + 11, picture.bottom() - 9), b(picture.center().x() + 1, picture.top() + 9),
        c(picture.right() - 9, picture.bottom() - 11);
    p.setPen(QPen(QColor(90, 90, 100), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
    p.drawLine(b, c);
    DrawAtom(p, a, 4.5, QColor(40, 110, 210));
    DrawAtom(p, c, 4, QColor(40, 170, 90));
    DrawAtom(p, b, 5.5, QColor(215, 60, 50));
    Dimension(p, QPointF(picture.left(), 5), QPointF(picture.right(), 5));
    Dimension(p, QPointF(picture.right() + 7, picture.top()), QPointF(picture.right() + 7, picture.bottom()));
    return image;
}

// The structure in the middle, the ring of pan views about it and the arc of tilt views over it.
QImage ObjectViews()
{
    QImage image(160, 112, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(80, 60);

    // The pan: a ring of views seen slightly from above, the back half behind the structure.
    const QRectF ring(centre.x() - 62, centre.y() + 4, 124, 34);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kArrow.lighter(150), 1.4, Qt::DashLine));
    p.drawArc(ring, 0, 180 * 16);

    // The structure: a small cluster of bonded atoms.
    const QPointF atoms[]
        = {centre + QPointF(-14, 8), centre + QPointF(0, -10), centre + QPointF(15, 6), centre + QPointF(2, 14)};
    p.setPen(QPen(QColor(90, 90, 100), 3, Qt::SolidLine, Qt::RoundCap));
    for (const QPointF& atom : atoms)
        if (&atom != &atoms[1])
            p.drawLine(atoms[1], atom);
    DrawAtom(p, atoms[0], 8, QColor(40, 110, 210));
    DrawAtom(p, atoms[2], 7.5, QColor(40, 170, 90));
    DrawAtom(p, atoms[3], 7, QColor(40, 110, 210));
    DrawAtom(p, atoms[1], 10, QColor(215, 60, 50));

    // The front half of the ring, with the turn's arrow and the views on it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kArrow, 1.6));
    p.drawArc(ring, 180 * 16, 180 * 16);
    const double turn = 300.0 * M_PI / 180.0;
    const QPointF tip(
        ring.center().x() + ring.width() / 2 * std::cos(turn), ring.center().y() - ring.height() / 2 * std::sin(turn));
    ArrowHead(p, tip, QPointF(std::sin(turn) * ring.width(), std::cos(turn) * ring.height()), 7);
    for (const int degrees : {200, 240, 270, 340}) {
        const double angle = degrees * M_PI / 180.0;
        const QPointF view(ring.center().x() + ring.width() / 2 * std::cos(angle),
            ring.center().y() - ring.height() / 2 * std::sin(angle));
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(250, 214, 120));
        p.drawRect(QRectF(view - QPointF(3, 2.5), QSizeF(6, 5)));
    }

    // The tilt: an arc over the structure from the side, with its arrow.
    const QRectF arc(centre.x() - 44, centre.y() - 48, 88, 88);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kArrow, 1.6));
    p.drawArc(arc, 35 * 16, 110 * 16);
    const double end = 145.0 * M_PI / 180.0;
    const QPointF top(
        arc.center().x() + arc.width() / 2 * std::cos(end), arc.center().y() - arc.height() / 2 * std::sin(end));
    ArrowHead(p, top, QPointF(-std::sin(end), -std::cos(end)), 7);
    for (const int degrees : {60, 90, 120}) {
        const double angle = degrees * M_PI / 180.0;
        const QPointF view(arc.center().x() + arc.width() / 2 * std::cos(angle),
            arc.center().y() - arc.height() / 2 * std::sin(angle));
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(250, 214, 120));
        p.drawRect(QRectF(view - QPointF(3, 2.5), QSizeF(6, 5)));
    }
    return image;
}

bool Save(const QImage& image, const QDir& folder, int id)
{
    const QString path = folder.filePath(QStringLiteral("%1.png").arg(id));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumenic-dialogart FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = Save(PictureSize(), folder, 2005);
    ok = Save(ObjectViews(), folder, 3020) && ok;
    return ok ? 0 : 1;
}
