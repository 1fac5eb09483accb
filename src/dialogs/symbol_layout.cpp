/*
 * Turns symbols into positioned pieces of text first and paints them later. The Layout functions
 * feed characters to a LayoutWriter, which measures each piece and moves a pen along the baseline;
 * DrawSymbolLayout then replays the finished record at any position. Measuring and painting both
 * take their fonts from SymbolPieceFont, so a layout fits only when it is drawn at the dpi it was
 * made for. Rises count upward from the baseline until the painting step flips them.
 */
#include "dialogs/symbol_layout.h"

#include "core/format_string.h"
#include "core/linear_algebra.h"
#include "core/text_utils.h"
#include "platform/strings/string_table.h"
#include "platform_ui/gdiplus/font.h"
#include "spacegroup/spacegroup_parse.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QString kSerif = QStringLiteral("Times New Roman");
const QString kSans = QStringLiteral("Arial");
constexpr double kScriptScale = 0.62; // sub- and superscripts against their base
constexpr double kFractionScale = 0.7; // stacked fraction digits against the line
constexpr uint32_t kStrOriginChoice = 6808;
constexpr uint32_t kStrOriginAt = 6805;
constexpr uint32_t kStrShiftAt = 6806;
constexpr uint32_t kStrFromOrigin = 6807;

double PointsToPixels(double points, int dpi)
{
    return points * dpi / 72.0;
}

// Appends pieces and keeps the pen and the extent.
class LayoutWriter {
public:
    // Keeps a reference to the layout, which must outlive the writer. The layout's width doubles
    // as the pen position, so moving the pen back also makes the recorded width smaller.
    LayoutWriter(SymbolLayoutRec& layout, int dpi)
        : layout_(layout)
        , dpi_(dpi)
    {
    }

    // Adds a piece at the pen and returns its advance.
    double Add(SymbolPieceRec piece, bool advance = true)
    {
        piece.x = layout_.width;
        const QFontMetricsF metrics(SymbolPieceFont(piece, dpi_));
        const double width = metrics.horizontalAdvance(piece.text);
        // Only a raised piece adds its rise to the height; a lowered one counts with its font
        // height alone.
        layout_.height = std::max(layout_.height, metrics.height() + std::max(0.0, piece.rise));
        layout_.pieces.push_back(std::move(piece));
        // Without the advance the next piece starts at the same x, which is how the two parts of a
        // fraction are stacked.
        if (advance)
            layout_.width += width;
        return width;
    }
    void Space(double points) { layout_.width += PointsToPixels(points, dpi_); }
    void MoveTo(double x) { layout_.width = x; }
    double Pen() const { return layout_.width; }
    int Dpi() const { return dpi_; }
    SymbolLayoutRec& Layout() { return layout_; }

private:
    SymbolLayoutRec& layout_;
    int dpi_;
};

SymbolPieceRec Piece(const QString& text, double sizePt, const QString& family = kSerif)
{
    SymbolPieceRec piece;
    piece.text = text;
    piece.family = family;
    piece.sizePt = sizePt;
    return piece;
}

// A script piece: smaller, and moved below or above the baseline.
SymbolPieceRec Script(const QString& text, double sizePt, SymbolScript script, int dpi)
{
    SymbolPieceRec piece = Piece(text, sizePt * kScriptScale);
    piece.script = script;
    const double base = PointsToPixels(sizePt, dpi);
    // For 12 points at 96 dpi the base is 16 pixels: a subscript sits 3.52 pixels below the
    // baseline and a superscript 7.2 above it, both at 7.44 points.
    piece.rise = script == SymbolScript::Subscript ? -0.22 * base : 0.45 * base;
    return piece;
}

void AddSymbol(LayoutWriter& out, const QString& symbol, double sizePt)
{
    QString proper = symbol;
    int suffixAt = -1;
    // The parser works on a copy, and the symbol proper is then cut from the untouched argument,
    // so that suffixAt indexes the text it is applied to. Without an origin suffix the cut falls
    // at the end and the whole symbol is used.
    if (ParseOriginChoice(proper, false, &suffixAt) == 0 || suffixAt < 0)
        suffixAt = int(symbol.size());
    proper = symbol.left(suffixAt).trimmed();
    bool overbar = false;
    QChar previous;
    for (const QChar c : proper) {
        // A minus sign is not drawn; it puts a bar over the next character. In "-3 m" the 3 gets
        // the bar, and the flag is cleared before the m.
        if (c == QLatin1Char('-')) {
            overbar = true;
            previous = c;
            continue;
        }
        if (c == QLatin1Char('/'))
            out.Space(1);
        // A digit directly after a digit is a screw-axis subscript: in "21/c" the 2 is full size
        // and the 1 is lowered. A space between digits breaks the pair, so both digits of "4 3"
        // stay full size.
        SymbolPieceRec piece = previous.isDigit() && c.isDigit() ? Script(c, sizePt, SymbolScript::Subscript, out.Dpi())
                                                                 : Piece(c, sizePt);
        piece.italic = c.isLetter();
        piece.overbar = overbar;
        overbar = false;
        out.Add(std::move(piece));
        if (c == QLatin1Char('/'))
            out.Space(1);
        previous = c;
    }
    if (suffixAt < symbol.size()) {
        out.Space(1);
        out.Add(Piece(symbol.mid(suffixAt).trimmed(), sizePt - 2, kSans));
    }
}

// One shift component: "0", or an optional "- " and a stacked fraction.
void AddShiftComponent(LayoutWriter& out, float value, double sizePt)
{
    QString text;
    CUtils::FormatFraction(text, value);
    const QStringList parts = text.trimmed().remove(QLatin1Char('-')).split(QLatin1Char('/'));
    // The sign is stripped before the split, so "-1/4" gives "1" and "4". Text without exactly one
    // slash, or with a zero numerator, is written as a plain 0.
    if (parts.size() != 2 || parts[0] == QLatin1String("0")) {
        out.Add(Piece(QStringLiteral("0"), sizePt));
        return;
    }
    if (text.trimmed().startsWith(QLatin1Char('-')))
        out.Add(Piece(QStringLiteral("- "), sizePt));
    const int dpi = out.Dpi();
    const double digits = sizePt * kFractionScale;
    SymbolPieceRec numerator = Piece(parts[0], digits);
    // At 12 points and 96 dpi the numerator rises (6 - 1) * 96 / 72 = 6.67 pixels. The bar goes
    // one pixel below its descent, and the denominator is lowered by its own ascent so that its
    // top lies one point under the bar.
    numerator.rise = PointsToPixels(sizePt / 2 - 1, dpi);
    SymbolPieceRec denominator = Piece(parts[1], digits);
    const QFontMetricsF metrics(SymbolPieceFont(denominator, dpi));
    const double start = out.Pen();
    const double barY = numerator.rise - metrics.descent() - 1;
    denominator.rise = barY - PointsToPixels(1, dpi) - metrics.ascent();
    // Neither part moves the pen, so both start at the left end of the bar. The bar takes the
    // numerator's width.
    const double top = out.Add(std::move(numerator), false);
    const double bottom = out.Add(std::move(denominator), false);
    out.Layout().rules.push_back(QLineF(start, barY, start + top, barY));
    // Past the wider of the two: a numerator wider than its denominator (10/9) would otherwise run into what
    // follows.
    out.MoveTo(start + std::max(top, bottom));
}

} // namespace

QFont SymbolPieceFont(const SymbolPieceRec& piece, int dpi)
{
    QFont font(Gdiplus::InstalledFamilyFor(piece.family));
    // Sizes become whole pixels: 12 points at 96 dpi give 16. The lower limit of 1 is needed
    // because Qt does not accept a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(std::lround(PointsToPixels(piece.sizePt, dpi)))));
    font.setItalic(piece.italic);
    return font;
}

SymbolLayoutRec LayoutSpaceGroupSymbol(const QString& symbol, double sizePt, int dpi)
{
    SymbolLayoutRec layout;
    LayoutWriter out(layout, dpi);
    AddSymbol(out, symbol, sizePt);
    return layout;
}

SymbolLayoutRec LayoutSchoenfliesSymbol(const QString& symbol, double sizePt, int dpi)
{
    SymbolLayoutRec layout;
    LayoutWriter out(layout, dpi);
    SymbolScript script = SymbolScript::Normal;
    double afterFirst = 0;
    // The script state runs from normal to subscript after the first character, and to superscript
    // at the opening bracket. For "C2h(5)" the C is full size, 2 and h are subscripts, the bracket
    // takes the pen back to 2 points after the C, and the 5 is raised above the subscripts. The
    // closing bracket ends the symbol, and neither bracket is drawn.
    for (const QChar c : symbol) {
        if (c == QLatin1Char(')'))
            break;
        if (c == QLatin1Char('(')) {
            script = SymbolScript::Superscript;
            out.MoveTo(afterFirst + PointsToPixels(2, dpi));
            continue;
        }
        SymbolPieceRec piece = script == SymbolScript::Normal ? Piece(c, sizePt) : Script(c, sizePt, script, dpi);
        piece.italic = c.isLetter();
        out.Add(std::move(piece));
        // Each character starts on a whole pixel, so the pen is rounded after every piece;
        // afterFirst is taken from the rounded value.
        out.MoveTo(std::round(out.Pen()));
        if (script == SymbolScript::Normal) {
            afterFirst = out.Pen();
            script = SymbolScript::Subscript;
        }
    }
    return layout;
}

SymbolLayoutRec LayoutOriginLine(
    int originChoice, const QString& originSite, const Vector3& shift, double sizePt, int dpi)
{
    SymbolLayoutRec layout;
    // Any other choice returns a layout without pieces, which draws nothing.
    if (originChoice != 1 && originChoice != 2)
        return layout;
    LayoutWriter out(layout, dpi);
    out.Add(Piece(FormatString(LoadResString(kStrOriginChoice), originChoice), sizePt));
    if (!originSite.isEmpty()) {
        out.Add(Piece(LoadResString(kStrOriginAt), sizePt));
        AddSymbol(out, originSite, sizePt);
    }
    if (shift.x != 0 || shift.y != 0 || shift.z != 0) {
        out.Add(Piece(LoadResString(kStrShiftAt), sizePt));
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                out.Add(Piece(QStringLiteral(" , "), sizePt));
            AddShiftComponent(out, shift[i], sizePt);
        }
    }
    // Names the opposite origin: 2 when the choice is 1, and 1 when it is 2.
    out.Add(Piece(FormatString(LoadResString(kStrFromOrigin), originChoice == 1 ? 2 : 1), sizePt));
    return layout;
}

void DrawSymbolLayout(
    QPainter& painter, const SymbolLayoutRec& layout, const QPointF& pen, const QColor& colour, int dpi)
{
    painter.save();
    painter.setPen(QPen(colour, 1));
    for (const SymbolPieceRec& piece : layout.pieces) {
        const QFont font = SymbolPieceFont(piece, dpi);
        painter.setFont(font);
        // The painter's y axis points down while rises point up, so the rise is subtracted; the
        // fraction bars below are flipped in the same way.
        const QPointF at(pen.x() + piece.x, pen.y() - piece.rise);
        painter.drawText(at, piece.text);
        if (piece.overbar) {
            const QFontMetricsF metrics(font);
            // The bar lies just under the top of the ascent, by 12% of it but at least one pixel:
            // an ascent of 15 pixels puts it 1.8 pixels down.
            const double y = at.y() - metrics.ascent() + std::max(1.0, metrics.ascent() * 0.12);
            painter.drawLine(QLineF(at.x(), y, at.x() + metrics.horizontalAdvance(piece.text), y));
        }
    }
    for (const QLineF& rule : layout.rules)
        painter.drawLine(QLineF(pen.x() + rule.x1(), pen.y() - rule.y1(), pen.x() + rule.x2(), pen.y() - rule.y2()));
    painter.restore();
}
