// Draws the toolbar's bitmaps into resources/bitmaps/<id>.png: one picture per tool image id (40 x 32 pixels,
// transparent outside the drawing), the drop arrows (2006, 2007 for list buttons), the chevron (2009), the
// dialogs' help button (2013), the help viewer's Back, Forward and Home buttons (2011, 2012, 2014), the
// advanced-settings button's two states (3008, 3010), the five frames of the zap (2015 to 2019), the list
// editors' add and remove buttons (2003, 2008), and the dialogs' illustrations on white: the picture export's sketch of
// a picture with its width and height (2005, 64 x 48) and the object movie options' sketch of the views around a
// structure, the pan ring and the tilt arc (3020, 160 x 112). Run it again after changing a picture; the PNG files are
// kept in the repository.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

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

    // The latching button that shows and hides a dialog's advanced settings: two chevrons pointing down while
    // they are hidden (3008), up while they are shown (3010).
    for (const bool shown : {false, true}) {
        QImage expander(16, 16, QImage::Format_ARGB32);
        expander.fill(Qt::transparent);
        {
            QPainter p(&expander);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(40, 40, 40), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            for (const double y : {3.5, 8.0}) {
                const double tip = shown ? y : y + 3.5;
                const double ends = shown ? y + 3.5 : y;
                p.drawLine(QPointF(4, ends), QPointF(8, tip));
                p.drawLine(QPointF(8, tip), QPointF(12, ends));
            }
        }
        ok = Save(expander, folder, shown ? 3010 : 3008) && ok;
    }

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

    // The list editors' add and remove buttons: a plus and a minus, white in a green and a red roundel.
    for (const int id : {2003, 2008}) {
        QImage button(16, 16, QImage::Format_ARGB32);
        button.fill(Qt::transparent);
        QPainter p(&button);
        p.setRenderHint(QPainter::Antialiasing);
        const bool add = id == 2003;
        Roundel(p, QRectF(0.5, 0.5, 15, 15), add ? QColor(52, 140, 64) : QColor(186, 52, 44));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 6.75, 9, 2.5));
        if (add)
            p.drawRect(QRectF(6.75, 3.5, 2.5, 9));
        p.end();
        ok = Save(button, folder, id) && ok;
    }

    // The help viewer's buttons: an arrow back, an arrow forward and a house, white in a roundel.
    for (const int id : {2011, 2012, 2014}) {
        QImage button(20, 20, QImage::Format_ARGB32);
        button.fill(Qt::transparent);
        QPainter p(&button);
        p.setRenderHint(QPainter::Antialiasing);
        Roundel(p, QRectF(1.5, 1.5, 17, 17), kPane);
        QPainterPath shape;
        if (id == 2014) {
            shape.moveTo(10, 4.5); // the roof
            shape.lineTo(15.5, 10);
            shape.lineTo(13.5, 10);
            shape.lineTo(13.5, 15);
            shape.lineTo(11.5, 15);
            shape.lineTo(11.5, 12); // the door
            shape.lineTo(8.5, 12);
            shape.lineTo(8.5, 15);
            shape.lineTo(6.5, 15);
            shape.lineTo(6.5, 10);
            shape.lineTo(4.5, 10);
        } else {
            const double d = id == 2011 ? -1 : 1; // which way the arrow points
            shape.moveTo(10 + 5.5 * d, 10);
            shape.lineTo(10 + 0.5 * d, 5);
            shape.lineTo(10 + 0.5 * d, 8);
            shape.lineTo(10 - 4.5 * d, 8);
            shape.lineTo(10 - 4.5 * d, 12);
            shape.lineTo(10 + 0.5 * d, 12);
            shape.lineTo(10 + 0.5 * d, 15);
        }
        shape.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(shape);
        p.end();
        ok = Save(button, folder, id) && ok;
    }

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

    ok = Save(PictureSize(), folder, 2005) && ok;
    ok = Save(ObjectViews(), folder, 3020) && ok;
    return ok ? 0 : 1;
}
