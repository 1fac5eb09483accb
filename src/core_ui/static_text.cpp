/*
 * Lays out and paints wrapped plain text inside a box; CStaticText only stores its text and calls
 * DrawStaticText on each paint.
 */
#include "core_ui/static_text.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

void DrawStaticText(QPainter& painter, const QRect& box, const QString& text, const QFont& font, const QColor& ink)
{
    if (box.isEmpty() || text.isEmpty())
        return;
    // The layout breaks lines only at the Unicode line separator.
    QString shown = text;
    // The pair goes first: replacing the single characters before it would turn one CR LF into two
    // line breaks.
    shown.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    shown.replace(QLatin1Char('\r'), QChar::LineSeparator);

    QTextLayout layout(shown, font, painter.device());
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // The top of the next line. A box 30 high with lines of 14 gets lines at 0, 14 and 28, and the
    // clip cuts the last one.
    qreal y = 0;
    // Lines wholly below the box would be cut away anyway.
    while (y < box.height()) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();

    painter.save();
    // Intersecting respects a clip the caller has already set; restore() then brings back the
    // caller's clip and pen.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setPen(ink);
    layout.draw(&painter, box.topLeft());
    painter.restore();
}

CStaticText::CStaticText(QWidget* parent)
    : QWidget(parent)
{
}

void CStaticText::SetText(const QString& text)
{
    text_ = text;
    update();
}

void CStaticText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawStaticText(painter, rect(), text_, font(), palette().color(QPalette::WindowText));
}
