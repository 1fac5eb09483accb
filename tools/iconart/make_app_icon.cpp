// Draws the application icon into resources/icons/<id>.png: three shaded atoms joined by two bonds, at 256 x 256
// pixels on a transparent ground. Run it again after changing the drawing; the PNG file is kept in the
// repository.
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

void DrawBond(QPainter& painter, QPointF from, QPointF to)
{
    painter.setPen(QPen(QColor(70, 70, 78), 22, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
    painter.setPen(QPen(QColor(190, 190, 200), 8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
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
    const QString path = folder + QStringLiteral("/1000.png");
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
