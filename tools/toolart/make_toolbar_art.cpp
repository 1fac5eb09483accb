// Draws the toolbar's bitmaps into resources/bitmaps/<id>.png: one picture per tool image id (40 x 32 pixels,
// transparent outside the drawing), the drop arrows (2006, 2007 for list buttons), the chevron (2009), the
// dialogs' help button (2013), the five frames of the zap (2015 to 2019) and the show-more toggle (3008, 3010). Run it
// again after changing a picture; the PNG files are kept in the repository.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

struct Art {
    int id;
    const char* caption; // what the picture shows when it has no drawing of its own
    QColor colour;
};

const QColor kTool(46, 104, 170);
const QColor kView(58, 138, 82);
const QColor kPane(150, 96, 40);
const QColor kCommand(110, 70, 150);

const Art kArts[] = {
    {3410, "+A", kTool},
    {3411, "+B", kTool},
    {3412, "\u2220", kTool},
    {3413, "T", kCommand},
    {3414, "", kTool},
    {3415, "\u21bb", kView},
    {3416, "\u2222", kTool},
    {3417, "\u2194", kTool},
    {3418, "\u2316", kView},
    {3419, "|\u2194|", kTool},
    {3420, "El", kCommand},
    {3421, "\u2605", kCommand},
    {3422, "\u26f6", kPane},
    {3423, "H", kCommand},
    {3424, "", kTool},
    {3425, "hkl", kTool},
    {3426, "", kTool},
    {3427, "MC", kCommand},
    {3428, "", kTool},
    {3429, "\u25b6", kCommand},
    {3430, "\u2b20", kTool},
    {3431, "R", kCommand},
    {3432, "E", kCommand},
    {3433, "all", kView},
    {3434, "", kTool},
    {3435, "sel", kView},
    {3444, "\u2922", kView},
    {3445, "S", kCommand},
    {3446, "\u2630", kPane},
    {3447, "#", kPane},
    {3448, "Ab", kView},
    {3449, "M", kCommand},
    {3450, "\u270e", kPane},
    {3451, "O", kCommand},
    {3452, "\u2501", kPane},
    {3453, "\u25e7", kPane},
    {3454, "P", kCommand},
    {3455, "\u25a3", kCommand},
    {3456, "\u25a1", kPane},
    {3457, "\u21c4", kCommand},
    {3458, "\u25a6", kCommand},
    {3460, "\u2b1a", kView},
    {3461, "xyz", kView},
    {3462, "\u2715", kTool},
    {3463, "+", kView},
    {3464, "\u2212", kView},
};

void Roundel(QPainter& p, const QRectF& r, const QColor& colour)
{
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, colour.lighter(140));
    fill.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(150), 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(r, 6, 6);
}

// The four tools whose pictures are drawings rather than captions.
bool DrawSpecial(QPainter& p, int id, const QRectF& r)
{
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    switch (id) {
    case 3414: { // arrow: a pointer
        QPainterPath arrow;
        arrow.moveTo(c + QPointF(-5, -9));
        arrow.lineTo(c + QPointF(-5, 7));
        arrow.lineTo(c + QPointF(-1, 3));
        arrow.lineTo(c + QPointF(3, 10));
        arrow.lineTo(c + QPointF(5, 9));
        arrow.lineTo(c + QPointF(1, 2));
        arrow.lineTo(c + QPointF(6, 2));
        arrow.closeSubpath();
        p.setBrush(Qt::white);
        p.setPen(QPen(Qt::black, 1));
        p.drawPath(arrow);
        return true;
    }
    case 3424: // lasso: a loop with a tail
        p.drawEllipse(c + QPointF(0, -3), 9, 6);
        p.drawLine(c + QPointF(-3, 3), c + QPointF(-6, 10));
        return true;
    case 3426: // magnify: a lens and its handle
        p.drawEllipse(c + QPointF(-2, -2), 6, 6);
        p.drawLine(c + QPointF(3, 3), c + QPointF(8, 8));
        return true;
    case 3428: // move: a cross of arrows
        p.drawLine(c + QPointF(-9, 0), c + QPointF(9, 0));
        p.drawLine(c + QPointF(0, -9), c + QPointF(0, 9));
        for (const QPointF& tip : {QPointF(9, 0), QPointF(-9, 0), QPointF(0, 9), QPointF(0, -9)}) {
            const QPointF side(tip.y() / 3, tip.x() / 3);
            p.drawLine(c + tip, c + tip * 0.6 + side);
            p.drawLine(c + tip, c + tip * 0.6 - side);
        }
        return true;
    case 3434: // rotate: an open circle with an arrow head
        p.drawArc(QRectF(c.x() - 8, c.y() - 8, 16, 16), 60 * 16, 300 * 16);
        p.drawLine(c + QPointF(4, -7), c + QPointF(9, -9));
        p.drawLine(c + QPointF(4, -7), c + QPointF(5, -2));
        return true;
    default:
        return false;
    }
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
        std::fprintf(stderr, "usage: lumenic-toolart FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    for (const Art& art : kArts) {
        QImage image(40, 32, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(5.5, 1.5, 29, 29);
        Roundel(p, r, art.colour);
        if (!DrawSpecial(p, art.id, r)) {
            QFont font(QStringLiteral("DejaVu Sans"));
            const QString caption = QString::fromUtf8(art.caption);
            font.setPixelSize(caption.size() > 2 ? 10 : 15);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(r, Qt::AlignCenter, caption);
        }
        p.end();
        ok = Save(image, folder, art.id) && ok;
    }

    // The latching button that shows or hides the more detailed part of a dialog: a chevron pointing down while
    // that part is hidden (3008), up while it is shown (3010).
    for (const auto& [id, down] : {std::pair{3008, true}, std::pair{3010, false}}) {
        QImage toggle(16, 16, QImage::Format_ARGB32);
        toggle.fill(Qt::transparent);
        QPainter p(&toggle);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(40, 40, 40), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const double y : {4.5, 9.0}) {
            const double tip = down ? y + 3 : y;
            const double ends = down ? y : y + 3;
            p.drawLine(QPointF(4, ends), QPointF(8, tip));
            p.drawLine(QPointF(8, tip), QPointF(12, ends));
        }
        p.end();
        ok = Save(toggle, folder, id) && ok;
    }

    QImage arrow(7, 4, QImage::Format_ARGB32); // the drop arrow
    arrow.fill(Qt::transparent);
    for (int row = 0; row < 4; ++row)
        for (int x = row; x < 7 - row; ++x)
            arrow.setPixel(x, row, qRgba(0, 0, 0, 255));
    ok = Save(arrow, folder, 2006) && ok;

    QImage chevron(12, 16, QImage::Format_ARGB32); // two chevrons pointing right
    chevron.fill(Qt::transparent);
    {
        QPainter p(&chevron);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(40, 40, 40), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const double x : {2.0, 6.5}) {
            p.drawLine(QPointF(x, 4), QPointF(x + 3, 8));
            p.drawLine(QPointF(x + 3, 8), QPointF(x, 12));
        }
    }
    ok = Save(chevron, folder, 2009) && ok;

    QImage listArrow(7, 4, QImage::Format_ARGB32); // the drop arrow of list buttons
    listArrow.fill(Qt::transparent);
    for (int row = 0; row < 4; ++row)
        for (int x = row; x < 7 - row; ++x)
            listArrow.setPixel(x, row, qRgba(0, 0, 0, 255));
    ok = Save(listArrow, folder, 2007) && ok;

    QImage help(20, 20, QImage::Format_ARGB32); // the help button: a question mark in a roundel
    help.fill(Qt::transparent);
    {
        QPainter p(&help);
        p.setRenderHint(QPainter::Antialiasing);
        Roundel(p, QRectF(1.5, 1.5, 17, 17), kPane);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(1.5, 1.5, 17, 17), Qt::AlignCenter, QStringLiteral("?"));
    }
    ok = Save(help, folder, 2013) && ok;

    // The zap: a spark that flares and fades over five frames.
    for (int frame = 0; frame < 5; ++frame) {
        QImage zap(64, 64, QImage::Format_ARGB32);
        zap.fill(Qt::transparent);
        QPainter p(&zap);
        p.setRenderHint(QPainter::Antialiasing);
        const double grow = 0.35 + 0.16 * frame;
        const int fade = 255 - frame * 45;
        QRadialGradient glow(QPointF(32, 32), 30 * grow);
        glow.setColorAt(0, QColor(255, 255, 220, fade));
        glow.setColorAt(0.4, QColor(255, 200, 40, fade * 2 / 3));
        glow.setColorAt(1, QColor(255, 120, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(32, 32), 30 * grow, 30 * grow);
        p.setPen(QPen(QColor(255, 240, 150, fade), 2.0 - 0.3 * frame, Qt::SolidLine, Qt::RoundCap));
        for (int ray = 0; ray < 8; ++ray) {
            const double angle = ray * 3.14159265358979 / 4 + frame * 0.2;
            const double inner = 8 * grow;
            const double outer = (ray % 2 ? 22 : 30) * grow;
            p.drawLine(QPointF(32 + inner * std::cos(angle), 32 + inner * std::sin(angle)),
                QPointF(32 + outer * std::cos(angle), 32 + outer * std::sin(angle)));
        }
        p.end();
        ok = Save(zap, folder, 2015 + frame) && ok;
    }
    return ok ? 0 : 1;
}
