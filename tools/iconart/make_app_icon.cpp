// Draws the application icon into resources/icons/<id>.png: three shaded atoms joined by two bonds, at 256 x 256
// pixels on a transparent ground; and the About box's picture into resources/bitmaps/2000.png: a cubic cell with
// an atom at each corner and one in its middle, in the same style. Run it again after changing a drawing; the PNG
// files are kept in the repository.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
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

void DrawBond(QPainter& painter, QPointF from, QPointF to, qreal width = 22)
{
    painter.setPen(QPen(QColor(70, 70, 78), width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
    painter.setPen(QPen(QColor(190, 190, 200), width * 8 / 22, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
}

} // namespace

// The cell seen from above and to the right: the back corners drawn first, so the front ones cover them.
QImage DrawAboutPicture()
{
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF depth(44, -40);
    const QPointF front[] = {{40, 96}, {172, 96}, {172, 228}, {40, 228}};
    QPointF back[4];
    for (int i = 0; i < 4; ++i)
        back[i] = front[i] + depth;
    const QPointF middle = (front[0] + back[2]) / 2;
    for (int i = 0; i < 4; ++i) {
        DrawBond(painter, back[i], back[(i + 1) % 4], 10);
        DrawBond(painter, back[i], front[i], 10);
    }
    for (const QPointF& corner : back)
        DrawAtom(painter, corner, 20, QColor(40, 110, 210));
    DrawBond(painter, back[3], middle, 10);
    DrawBond(painter, front[1], middle, 10);
    DrawAtom(painter, middle, 30, QColor(215, 60, 50));
    for (int i = 0; i < 4; ++i)
        DrawBond(painter, front[i], front[(i + 1) % 4], 10);
    for (const QPointF& corner : front)
        DrawAtom(painter, corner, 22, QColor(40, 110, 210));
    painter.end();
    return image;
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/icons");
    const QString bitmaps = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("resources/bitmaps");
    QDir().mkpath(folder);
    QDir().mkpath(bitmaps);
    const QString about = bitmaps + QStringLiteral("/2000.png");
    if (!DrawAboutPicture().save(about)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(about));
        return 1;
    }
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
    const QString path = folder + QStringLiteral("/1000.png");
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
