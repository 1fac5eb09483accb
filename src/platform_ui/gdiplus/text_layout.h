#pragma once

#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTextOption>
#include <vector>

#include "platform/gdiplus/gdiplus_types.h"

class QPaintDevice;
class QPainter;

namespace Gdiplus {

class Font;
class StringFormat;

// Text laid out as the drawing interface lays it out: lines broken at the layout width (unless there is none or
// the format forbids wrapping), placed by the format's alignments in the layout rectangle or about its corner
// when it has no size, with trimming where lines do not fit.
struct TextLayoutResult {
    struct Line {
        QString text;
        QPointF baseline; // left end of the line's baseline
        double width = 0;
    };
    QFont font; // resolved for the device laid out on
    QTextOption option; // tab stops
    QRectF box; // bounding box of the lines
    std::vector<Line> lines;
    int charactersFitted = 0;
    double ascent = 0, lineSpacing = 0;
};

// The advance of one line of text with the option's tab stops.
double LineAdvance(const QString& line, const QFont& font, const QTextOption& option, QPaintDevice* device);

// One line of text laid out with the option's tab stops, its baseline starting at `baseline`: drawn with a
// painter, or as the outlines of its glyphs.
void DrawTextLine(
    QPainter* painter, const QString& line, const QFont& font, const QTextOption& option, QPointF baseline);
QPainterPath TextLineOutline(
    const QString& line, const QFont& font, const QTextOption& option, QPaintDevice* device, QPointF baseline);
// A device on which points and pixels are the same, for text that is measured or turned into outlines only.
QPaintDevice* TextMetricsDevice();

// `pixels` is the em size in world units; `device` the paint device the text is for (its resolution turns the
// size into the painter's font).
TextLayoutResult LayOutText(const QString& text, const Font& font, REAL pixels, const RectF& layout,
    const StringFormat* format, QPaintDevice* device);

} // namespace Gdiplus
