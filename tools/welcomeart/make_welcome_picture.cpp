// lumenic-welcomeart OUT.png: draws the welcome picture, the background the first New puts behind the welcome
// molecule: the program's name on a quiet backdrop, 640 x 480 pixels. The backdrop is the welcome document's own
// background colour, so that a window larger than the picture shows no seam where it ends, and so that nothing in
// it reads as a model (the live one is drawn in front of it) or as part of one. The picture is centred in the
// view, whose first size (the pane of a 640 x 480 window) shows about its middle 400 x 360 pixels: the name sits in
// that part's lower left corner, clear of the molecule.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The background of new structures, which the welcome document has.
const QColor kBackground(0xF7, 0xF7, 0xF7);

QImage DrawWelcomePicture()
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPointF centre(kWidth / 2.0, kHeight / 2.0);

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    painter.setFont(font);
    painter.setPen(QColor(0x9A, 0xA6, 0xB4));
    painter.drawText(QPointF(centre.x() - 180, centre.y() + 150), QStringLiteral("Lumenic"));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumenic-welcomeart OUT.png\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!DrawWelcomePicture().save(out, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
