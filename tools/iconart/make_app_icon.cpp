// Draws the application icon into resources/icons/<id>.png: three shaded atoms joined by two bonds, at 256 x 256
// pixels on a transparent ground; and the document icons, a page with a folded corner at 128 x 128 pixels: a unit
// cell with its atoms for crystal documents (1001), a small molecule for molecule documents (1002) and the plain
// page (1051). Run it again after changing a drawing; the PNG files are kept in the repository.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

void DrawAtom(QPainter& painter, QPointF centre, qreal radius, QColor colour)
{
    QRadialGradient shade(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.3);
    shade.setColorAt(0.0, Qt::white);
    shade.setColorAt(0.35, colour);
    shade.setColorAt(1.0, colour.darker(260));
    painter.setPen(QPen(colour.darker(300), radius * 0.06));
    painter.setBrush(shade);
    painter.drawEllipse(centre, radius, radius);
}

void DrawBond(QPainter& painter, QPointF from, QPointF to)
{
    painter.setPen(QPen(QColor(70, 70, 78), 22, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
    painter.setPen(QPen(QColor(190, 190, 200), 8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
}

// A page with its top-right corner folded over, filling most of a 128 x 128 picture; the area left for a drawing.
QRectF DrawPage(QPainter& painter)
{
    const qreal left = 22, top = 8, right = 106, bottom = 120, fold = 26;
    QPainterPath page;
    page.moveTo(left, top);
    page.lineTo(right - fold, top);
    page.lineTo(right, top + fold);
    page.lineTo(right, bottom);
    page.lineTo(left, bottom);
    page.closeSubpath();
    QLinearGradient paper(QPointF(left, top), QPointF(right, bottom));
    paper.setColorAt(0, Qt::white);
    paper.setColorAt(1, QColor(222, 228, 236));
    painter.setPen(QPen(QColor(110, 118, 130), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(paper);
    painter.drawPath(page);
    QPainterPath corner;
    corner.moveTo(right - fold, top);
    corner.lineTo(right - fold, top + fold);
    corner.lineTo(right, top + fold);
    corner.closeSubpath();
    painter.setBrush(QColor(196, 204, 214));
    painter.drawPath(corner);
    return QRectF(left + 10, top + fold + 8, right - left - 20, bottom - top - fold - 18);
}

// A unit cell drawn as an oblique box with an atom on each corner in front and one in the middle.
void DrawCell(QPainter& painter, const QRectF& area)
{
    const qreal depth = area.width() * 0.28;
    const QRectF front(area.left(), area.top() + depth, area.width() - depth, area.height() - depth);
    const QPointF back(depth, -depth);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(60, 70, 90), 2.5));
    painter.drawRect(front.translated(back));
    for (const QPointF& corner : {front.topLeft(), front.topRight(), front.bottomLeft(), front.bottomRight()})
        painter.drawLine(corner, corner + back);
    painter.drawRect(front);
    DrawAtom(painter, front.center() + back / 2, 11, QColor(215, 60, 50));
    for (const QPointF& corner : {front.topLeft(), front.topRight(), front.bottomLeft(), front.bottomRight()})
        DrawAtom(painter, corner, 7, QColor(40, 110, 210));
}

// Three atoms joined by two bonds, as the application icon has them, within the area.
void DrawMolecule(QPainter& painter, const QRectF& area)
{
    const QPointF left(area.left() + area.width() * 0.18, area.bottom() - area.height() * 0.22);
    const QPointF middle(area.center().x(), area.top() + area.height() * 0.3);
    const QPointF right(area.right() - area.width() * 0.16, area.bottom() - area.height() * 0.28);
    for (const QPointF& end : {left, right}) {
        painter.setPen(QPen(QColor(70, 70, 78), 8, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(middle, end);
        painter.setPen(QPen(QColor(190, 190, 200), 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(middle, end);
    }
    DrawAtom(painter, left, 12, QColor(40, 110, 210));
    DrawAtom(painter, right, 11, QColor(40, 170, 90));
    DrawAtom(painter, middle, 15, QColor(215, 60, 50));
}

bool SaveIcon(const QImage& image, const QString& folder, int id)
{
    const QString path = folder + QStringLiteral("/%1.png").arg(id);
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/icons");
    QDir().mkpath(folder);
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF left(62, 176), middle(128, 86), right(196, 168);
    DrawBond(painter, left, middle);
    DrawBond(painter, middle, right);
    DrawAtom(painter, left, 44, QColor(40, 110, 210));
    DrawAtom(painter, right, 40, QColor(40, 170, 90));
    DrawAtom(painter, middle, 54, QColor(215, 60, 50));
    painter.end();
    bool ok = SaveIcon(image, folder, 1000);

    for (const int id : {1001, 1002, 1051}) {
        QImage page(128, 128, QImage::Format_ARGB32);
        page.fill(Qt::transparent);
        QPainter p(&page);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF area = DrawPage(p);
        if (id == 1001)
            DrawCell(p, area);
        else if (id == 1002)
            DrawMolecule(p, area);
        p.end();
        ok = SaveIcon(page, folder, id) && ok;
    }
    return ok ? 0 : 1;
}
