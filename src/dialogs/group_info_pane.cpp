/*
 * Draws a group's record as typeset text in a grid that scales with the widget. SetGroup stores
 * the record and asks for a repaint; paintEvent then turns each text into a layout of pieces,
 * places it by a percentage of the width and height, and hands it to DrawSymbolLayout. That
 * function takes a baseline position, so the helpers here measure how far a layout reaches above
 * and below its baseline and how wide it is. Nothing measured is kept between paints.
 */
#include "dialogs/group_info_pane.h"

#include "core/format_string.h"
#include "dialogs/symbol_layout.h"
#include "platform/strings/string_table.h"
#include "ui/report_guard.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>

namespace {

constexpr uint32_t kStrMultiplicity = 6801;
constexpr uint32_t kStrFullSymbolLabel = 6803;
constexpr uint32_t kStrNumber = 6804;
constexpr uint32_t kStrSchoenfliesLabel = 6809;
constexpr uint32_t kStrShortSymbolLabel = 6810;
constexpr uint32_t kStrNumberLabel = 6811;
const QColor kLabelColour(136, 136, 136);

// A percentage of a length, rounded down as integers are.
int Percent(int length, int percent)
{
    // Multiplies before dividing: 11 percent of 180 is 1980 / 100 = 19, whereas dividing first
    // would give 0.
    return length * percent / 100;
}

// A plain text laid out as one piece.
SymbolLayoutRec PlainText(const QString& text, double sizePt)
{
    SymbolLayoutRec layout;
    SymbolPieceRec piece;
    piece.text = text;
    piece.family = QStringLiteral("Times New Roman");
    piece.sizePt = sizePt;
    layout.pieces.push_back(piece);
    return layout;
}

// The height a layout needs above its baseline. A raised piece adds its rise to its font's ascent;
// a lowered one counts with its plain ascent, which errs on the roomy side.
double Ascent(const SymbolLayoutRec& layout, int dpi)
{
    double ascent = 0;
    for (const SymbolPieceRec& piece : layout.pieces)
        ascent = std::max(ascent, QFontMetricsF(SymbolPieceFont(piece, dpi)).ascent() + std::max(0.0, piece.rise));
    return ascent;
}

// The counterpart below the baseline: a negative rise lowers a piece and so adds to its descent,
// while a raised piece counts with its plain descent.
double Descent(const SymbolLayoutRec& layout, int dpi)
{
    double descent = 0;
    for (const SymbolPieceRec& piece : layout.pieces)
        descent = std::max(descent, QFontMetricsF(SymbolPieceFont(piece, dpi)).descent() - std::min(0.0, piece.rise));
    return descent;
}

// Needed for right-aligned texts, whose start is the right margin minus this width.
double Width(const SymbolLayoutRec& layout, int dpi)
{
    if (layout.width > 0)
        return layout.width;
    // Without a width of its own, the layout ends where its furthest piece ends. Pieces may
    // overlap or stand in any order, so the maximum is taken, not a sum.
    double width = 0;
    for (const SymbolPieceRec& piece : layout.pieces)
        width = std::max(width, piece.x + QFontMetricsF(SymbolPieceFont(piece, dpi)).horizontalAdvance(piece.text));
    return width;
}

} // namespace

CGroupInfoPane::CGroupInfoPane(QWidget* parent)
    : QWidget(parent)
{
    // The rows follow the height but the type sizes are fixed in points, so a lower pane would
    // push the rows into each other.
    setMinimumHeight(180);
}

void CGroupInfoPane::SetGroup(const std::optional<GroupInfoRec>& info)
{
    info_ = info;
    update();
}

void CGroupInfoPane::paintEvent(QPaintEvent*)
{
    RunReported([&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        // Leaves only after the background is filled, so that a cleared selection also wipes the
        // previous group's texts.
        if (!info_)
            return;
        const GroupInfoRec& g = *info_;
        const int dpi = logicalDpiY();
        const int w = width();
        const int h = height();
        const int left = Percent(w, 2);
        const int middle = Percent(w, 55);
        const int right = w - Percent(w, 2);
        const QColor ink = g.alternative ? QColor(255, 0, 0) : QColor(0, 0, 0);
        // Top-left: the pen goes down by the text's ascent; bottom-anchored: up by its descent.
        const auto atTop = [&](const SymbolLayoutRec& layout, double x, int top, const QColor& colour) {
            DrawSymbolLayout(painter, layout, QPointF(x, top + Ascent(layout, dpi)), colour, dpi);
        };
        const auto atBottom = [&](const SymbolLayoutRec& layout, double x, int bottom, const QColor& colour) {
            DrawSymbolLayout(painter, layout, QPointF(x, bottom - Descent(layout, dpi)), colour, dpi);
        };

        // Each row starts from the one before, and every percentage is rounded down by itself. At
        // the minimum height of 180 the rows start at 0, 19, 69, 88, 127 and 155, with the large
        // symbols standing on 55.
        const int row1 = 0;
        const int row2 = row1 + Percent(h, 11);
        const int row2Bottom = row2 + Percent(h, 20);
        const int row3 = row2Bottom + Percent(h, 8);
        const int row4 = row3 + Percent(h, 11);
        const int row5 = row4 + Percent(h, 18) + Percent(h, 4);
        const int row6 = row5 + Percent(h, 12) + Percent(h, 4);

        atTop(PlainText(LoadResString(kStrShortSymbolLabel), 9), left, row1, kLabelColour);
        atTop(PlainText(LoadResString(kStrSchoenfliesLabel), 9), middle, row1, kLabelColour);
        atBottom(LayoutSpaceGroupSymbol(g.shortSymbol, 26, dpi), left, row2Bottom, ink);
        atBottom(LayoutSchoenfliesSymbol(g.schoenflies, 26, dpi), middle, row2Bottom, ink);
        const SymbolLayoutRec system = PlainText(g.systemName, 16);
        // This text is smaller than the two symbols beside it; anchoring all three at the bottom
        // lines up their lower edges, not their baselines.
        atBottom(system, right - Width(system, dpi), row2Bottom, ink);
        atTop(PlainText(LoadResString(kStrNumberLabel), 9), left, row3, kLabelColour);
        atTop(PlainText(LoadResString(kStrFullSymbolLabel), 9), middle, row3, kLabelColour);
        atTop(PlainText(FormatString(LoadResString(kStrNumber), g.number), 20), left, row4, ink);
        atTop(LayoutSpaceGroupSymbol(g.fullSymbol, 20, dpi), middle, row4, ink);
        atTop(LayoutOriginLine(g.originChoice, g.originSite, g.shift, 10, dpi), left, row5, ink);
        atTop(PlainText(FormatString(LoadResString(kStrMultiplicity), g.multiplicity), 10), left, row6, ink);
        const SymbolLayoutRec setting = PlainText(g.settingText, 10);
        atTop(setting, right - Width(setting, dpi), row6, ink);
    });
}
