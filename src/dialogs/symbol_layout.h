#pragma once

// Crystallographic typography for the space-group browser, laid out before it is drawn so that the layout can be
// checked without pixels: Hermann-Mauguin symbols (italic letters, screw-axis digits as subscripts, an overbar
// for a minus sign, a little room around a slash, an origin suffix in a smaller sans face), Schoenflies symbols
// (subscript, then superscript stacked over it), and the origin line with the shift to the other origin as
// stacked fractions. Positions are in pixels at the given resolution, x from the pen and rise above the
// baseline.
#include <QColor>
#include <QFont>
#include <QLineF>
#include <QString>

#include <vector>

class QPainter;
class QPointF;
struct Vector3;

enum class SymbolScript { Normal, Subscript, Superscript };

struct SymbolPieceRec {
    QString text;
    QString family; // "Times New Roman", or "Arial" for an origin suffix
    double sizePt = 0;
    bool italic = false;
    SymbolScript script = SymbolScript::Normal;
    bool overbar = false;
    double x = 0;
    double rise = 0;
};

struct SymbolLayoutRec {
    std::vector<SymbolPieceRec> pieces;
    std::vector<QLineF> rules; // fraction bars, in the same coordinates (y up from the baseline)
    double width = 0; // how far the pen moved
    double height = 0; // the tallest piece's height
};

// The font of a piece at a resolution in dots per inch.
QFont SymbolPieceFont(const SymbolPieceRec& piece, int dpi);

// A Hermann-Mauguin symbol, with its origin suffix ("[origin 1]" and the like) when it has one.
SymbolLayoutRec LayoutSpaceGroupSymbol(const QString& symbol, double sizePt, int dpi);
// A Schoenflies symbol such as "C2h(5)": C, then 2h as subscripts, then 5 as a superscript over them.
SymbolLayoutRec LayoutSchoenfliesSymbol(const QString& symbol, double sizePt, int dpi);
// "ORIGIN CHOICE n", the site symmetry of that origin and the shift to the other origin; empty unless the
// choice is 1 or 2.
SymbolLayoutRec LayoutOriginLine(
    int originChoice, const QString& originSite, const Vector3& shift, double sizePt, int dpi);

// Draws a layout with the pen on the baseline at `pen`.
void DrawSymbolLayout(
    QPainter& painter, const SymbolLayoutRec& layout, const QPointF& pen, const QColor& colour, int dpi);
