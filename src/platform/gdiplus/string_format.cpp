/*
 * Turns text into positioned lines and then into glyph outlines, so drawing text becomes filling a
 * path. MeasureString, DrawString and AddString check their arguments, build a font and run the
 * same LayOut step, which keeps measured bounds in agreement with what is drawn. LayOut breaks
 * paragraphs, cuts lines that exceed the height, shortens wide ones and only then assigns origins.
 * GlyphOutlines shapes each finished line again at its origin, and AppendOutlines copies the
 * result into a GraphicsPath. Both shaping passes must use the same font, layout device and tab
 * settings, or glyphs would drift from the measured widths.
 */
#include "platform/gdiplus/string_format.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/graphics_path.h"

namespace Gdiplus {
namespace {

// Text is laid out on a device of 72 dots per inch, where a font's point size equals its pixel size, so that
// fractional em sizes in world units need no conversion.
QPaintDevice* LayoutDevice() {
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setDotsPerMeterX(2835);  // 72.009 dpi, which the device reports as 72
    image.setDotsPerMeterY(2835);
    return image;
  }();
  return &device;
}

QFont LayoutFont(const QString& installedFamily, INT style, REAL emSize) {
  QFont font(installedFamily);
  font.setBold(style & FontStyleBold);
  font.setItalic(style & FontStyleItalic);
  font.setUnderline(style & FontStyleUnderline);
  font.setStrikeOut(style & FontStyleStrikeout);
  // The floor keeps the size positive, which Qt requires; MeasureString and DrawString do not
  // check the size themselves.
  font.setPointSizeF(std::max<double>(emSize, 0.01));
  // Unhinted outlines scale linearly with the size, so measurements do too.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// The width is that of the text itself, not of the layout rectangle. Whoever replaces the text
// must measure it again, because alignment and the decoration bars rely on the width. The origin
// stays unset until the last step of LayOut.
struct LaidOutLine {
  QString text;
  QPointF origin;  // top-left of the line box
  double width = 0;
  double height = 0;
};

struct LaidOutText {
  std::vector<LaidOutLine> lines;
  RectF bounds;
};

// No alignment is set here, so Qt starts lines at zero and LayOut alone does the aligning.
QTextOption LayoutOption(const StringFormat& format, bool wrap) {
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  if (format.GetFormatFlags() & StringFormatFlagsMeasureTrailingSpaces) option.setFlags(QTextOption::IncludeTrailingSpaces);
  if (!format.TabStops().empty()) {
    QList<QTextOption::Tab> tabs;
    // Qt wants absolute positions, so the distances are summed: an offset of 10 with steps 50 and
    // 30 gives stops at 60 and 90.
    double at = format.GetFirstTabOffset();
    for (REAL step : format.TabStops()) {
      at += step;
      tabs.append(QTextOption::Tab(at, QTextOption::LeftTab));
    }
    option.setTabs(tabs);
    if (format.TabStops().back() > 0) option.setTabStopDistance(format.TabStops().back());
  }
  return option;
}

// Breaks one paragraph (no line breaks in it) into lines of at most `width` when wrapping.
void BreakParagraph(const QString& paragraph, const QFont& font, const QTextOption& option, bool wrap, double width,
                    std::vector<LaidOutLine>* lines) {
  QTextLayout layout(paragraph, font, LayoutDevice());
  layout.setTextOption(option);
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLeadingIncluded(true);
    if (wrap) line.setLineWidth(width);
    else line.setNumColumns(paragraph.size() + 1);
    LaidOutLine out;
    out.text = paragraph.mid(line.textStart(), line.textLength());
    // The natural width is the extent of the text, not the width allowed for the line; alignment
    // needs the former to find the free space.
    out.width = line.naturalTextWidth();
    out.height = line.height();
    lines->push_back(out);
  }
  layout.endLayout();
  if (paragraph.isEmpty() && lines->empty()) lines->push_back(LaidOutLine{QString(), {}, 0, QFontMetricsF(font, LayoutDevice()).lineSpacing()});
}

// Measures the text as a single unwrapped line, with the same tab and trailing-space options as
// the first pass, so the result can stand in for a width from BreakParagraph.
double LineWidth(const QString& text, const QFont& font, const QTextOption& option) {
  QTextLayout layout(text, font, LayoutDevice());
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  double width = 0;
  if (line.isValid()) {
    line.setNumColumns(text.size() + 1);
    width = line.naturalTextWidth();
  }
  layout.endLayout();
  return width;
}

// Only path trimming removes the middle; character and word ellipsis both cut at the right end.
Qt::TextElideMode ElideMode(StringTrimming trimming) {
  return trimming == StringTrimmingEllipsisPath ? Qt::ElideMiddle : Qt::ElideRight;
}

bool IsEllipsis(StringTrimming t) {
  return t == StringTrimmingEllipsisCharacter || t == StringTrimmingEllipsisWord || t == StringTrimmingEllipsisPath;
}

// Empty text gives no lines and a zero-sized box at the rectangle's corner, whatever the
// alignment. Bounds describe the lines left after trimming, not the full text.
LaidOutText LayOut(const QString& text, const QFont& font, const RectF& layout, const StringFormat& format) {
  LaidOutText result;
  if (text.isEmpty()) {
    result.bounds = RectF(layout.X, layout.Y, 0, 0);
    return result;
  }
  // Without a positive width there is nothing to wrap against, so each paragraph stays on one line
  // and the rectangle acts as an anchor.
  const bool wrap = !(format.GetFormatFlags() & StringFormatFlagsNoWrap) && layout.Width > 0;
  const QTextOption option = LayoutOption(format, wrap);
  const QFontMetricsF metrics(font, LayoutDevice());
  QString normalised = text;
  // Pairs must be replaced before lone carriage returns; in the other order "a\r\nb" would split
  // into three paragraphs instead of two.
  normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  normalised.replace(QChar('\r'), QChar('\n'));
  const QStringList paragraphs = normalised.split(QChar('\n'));
  std::vector<LaidOutLine>& lines = result.lines;
  for (const QString& paragraph : paragraphs) BreakParagraph(paragraph, font, option, wrap, layout.Width, &lines);

  const bool ellipsis = IsEllipsis(format.GetTrimming());
  // Only whole lines fit a layout rectangle with a height.
  if (layout.Height > 0 && lines.size() > 1) {
    double used = 0;
    size_t fit = 0;
    while (fit < lines.size() && used + lines[fit].height <= layout.Height + 1e-3) used += lines[fit++].height;
    // The first line is kept even when it is taller than the rectangle.
    fit = std::max<size_t>(fit, 1);
    if (fit < lines.size()) {
      // The last line that fits takes over the text of all dropped lines, joined by spaces, so
      // that the elision below sees the overflow. With five lines and room for two, the second
      // line receives the text of lines two to five.
      if (ellipsis && layout.Width > 0) {
        QString rest;
        for (size_t i = fit - 1; i < lines.size(); ++i) rest += (i > fit - 1 ? QStringLiteral(" ") : QString()) + lines[i].text;
        lines[fit - 1].text = rest;
        lines[fit - 1].width = LineWidth(rest, font, option);
      }
      lines.resize(fit);
    }
  }
  if (ellipsis && layout.Width > 0) {
    for (LaidOutLine& line : lines) {
      if (line.width <= layout.Width + 1e-3) continue;
      line.text = metrics.elidedText(line.text, ElideMode(format.GetTrimming()), layout.Width);
      // Elision shortened the text, so the old width would misplace a centred or far-aligned line.
      line.width = LineWidth(line.text, font, option);
    }
  }

  double total = 0;
  for (const LaidOutLine& line : lines) total += line.height;
  const double factor[3] = {0.0, 0.5, 1.0};
  // The factor is the share of free space put before the text: a block 40 high centred in a height
  // of 100 starts 30 down. With a height of 0 it starts 20 above Y, centred on it. Clamping keeps
  // an out-of-range alignment value inside the array.
  double y = layout.Y + (layout.Height - total) * factor[std::clamp<int>(format.GetLineAlignment(), 0, 2)];
  double left = 0, right = 0;
  bool first = true;
  for (LaidOutLine& line : lines) {
    const double x = layout.X + (layout.Width - line.width) * factor[std::clamp<int>(format.GetAlignment(), 0, 2)];
    line.origin = QPointF(x, y);
    y += line.height;
    // The box spans from the leftmost start to the rightmost end; the first line seeds both, since
    // zero may lie outside the text.
    left = first ? x : std::min(left, x);
    right = first ? x + line.width : std::max(right, x + line.width);
    first = false;
  }
  const double top = lines.empty() ? layout.Y : lines.front().origin.y();
  result.bounds = RectF(REAL(left), REAL(top), REAL(right - left), REAL(total));
  return result;
}

// The glyph outlines of laid-out text, with underline and strikeout bars.
QPainterPath GlyphOutlines(const LaidOutText& laid, const QFont& font, const StringFormat& format) {
  QPainterPath outlines;
  outlines.setFillRule(Qt::WindingFill);
  const QTextOption option = LayoutOption(format, false);
  for (const LaidOutLine& line : laid.lines) {
    if (line.text.isEmpty()) continue;
    QTextLayout layout(line.text, font, LayoutDevice());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine tl = layout.createLine();
    if (tl.isValid()) {
      tl.setLeadingIncluded(true);
      tl.setNumColumns(line.text.size() + 1);
      // The layout stays at zero because the line's origin is added to every glyph position below.
      tl.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
      // The font comes from the run, since Qt may substitute another font for characters the
      // requested one lacks, and glyph indexes are valid only in their own font.
      const QRawFont raw = run.rawFont();
      const QList<quint32> glyphs = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        QPainterPath glyph = raw.pathForGlyph(glyphs[i]);
        glyph.translate(line.origin + positions[i]);
        outlines.addPath(glyph);
      }
    }
    // Glyph outlines carry no decorations, so the bars are added as rectangles centred on their
    // offset. With a baseline at 20, an underline offset of 2 and a thickness of 1, the bar covers
    // 21.5 to 22.5.
    if (tl.isValid() && (font.underline() || font.strikeOut())) {
      const QFontMetricsF m(font, LayoutDevice());
      const double thickness = std::max(m.lineWidth(), 0.5);
      const double baseline = line.origin.y() + tl.ascent();
      if (font.underline())
        outlines.addRect(QRectF(line.origin.x(), baseline + m.underlinePos() - thickness / 2, line.width, thickness));
      if (font.strikeOut())
        outlines.addRect(QRectF(line.origin.x(), baseline - m.strikeOutPos() - thickness / 2, line.width, thickness));
    }
  }
  return outlines;
}

// Each move starts a new figure and closes the one before, so contours do not join each other or
// what the path already held. The current point is tracked because lines and curves are added with
// explicit start points.
void AppendOutlines(GraphicsPath* path, const QPainterPath& outlines) {
  QPointF current;
  bool open = false;
  for (int i = 0; i < outlines.elementCount(); ++i) {
    const QPainterPath::Element e = outlines.elementAt(i);
    if (e.isMoveTo()) {
      if (open) path->CloseFigure();
      path->StartFigure();
      open = true;
      current = e;
    } else if (e.isLineTo()) {
      path->AddLine(REAL(current.x()), REAL(current.y()), REAL(e.x), REAL(e.y));
      current = e;
    } else if (e.isCurveTo() && i + 2 < outlines.elementCount()) {
      // A Qt cubic curve takes three consecutive elements: two control points and the end. The
      // index then skips the two already used.
      const QPointF c1 = e, c2 = outlines.elementAt(i + 1), end = outlines.elementAt(i + 2);
      path->AddBezier(PointF(REAL(current.x()), REAL(current.y())), PointF(REAL(c1.x()), REAL(c1.y())),
                      PointF(REAL(c2.x()), REAL(c2.y())), PointF(REAL(end.x()), REAL(end.y())));
      current = end;
      i += 2;
    }
  }
  if (open) path->CloseFigure();
}

// A negative length or one past the end selects the whole text; the count is in UTF-16 units.
QString Prefix(const QString& text, INT length) {
  if (length < 0 || length >= text.size()) return text;
  return text.left(length);
}

// Rejects NaN and infinity, which would spread into every line origin; negative sizes pass.
bool FiniteRect(const RectF& r) {
  return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height);
}

}  // namespace

StringFormat StringFormat::GenericTypographic() {
  // NoWrap is not among the flags, so text still wraps in a rectangle with a width.
  StringFormat format(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit | StringFormatFlagsNoClip);
  format.SetTrimming(StringTrimmingNone);
  return format;
}

Status StringFormat::SetTabStops(REAL firstTabOffset, INT count, const REAL* tabStops) {
  // Rejected arguments leave the earlier stops untouched. A count of 0 clears them, and the
  // pointer may then be null.
  if (count < 0 || (count > 0 && !tabStops)) return InvalidParameter;
  firstTab_ = firstTabOffset;
  tabs_.assign(tabStops, tabStops + count);
  return Ok;
}

Status MeasureString(Graphics* graphics, const QString& text, INT length, const Font* font, const RectF& layout,
                     const StringFormat* format, RectF* bounds) {
  if (!graphics || !font || !bounds || !FiniteRect(layout)) return InvalidParameter;
  if (font->GetLastStatus() != Ok) return font->GetLastStatus();
  FontFamily family;
  font->GetFamily(&family);
  const StringFormat fmt = format ? *format : StringFormat();
  const QFont qfont = LayoutFont(family.InstalledFamily(), font->GetStyle(), font->SizeInPixels(graphics->GetDpiY()));
  *bounds = LayOut(Prefix(text, length), qfont, layout, fmt).bounds;
  return Ok;
}

Status DrawString(Graphics* graphics, const QString& text, INT length, const Font* font, const RectF& layout,
                  const StringFormat* format, const Brush* brush) {
  if (!graphics || !font || !brush || !FiniteRect(layout)) return InvalidParameter;
  if (font->GetLastStatus() != Ok) return font->GetLastStatus();
  FontFamily family;
  font->GetFamily(&family);
  const StringFormat fmt = format ? *format : StringFormat();
  const QFont qfont = LayoutFont(family.InstalledFamily(), font->GetStyle(), font->SizeInPixels(graphics->GetDpiY()));
  const LaidOutText laid = LayOut(Prefix(text, length), qfont, layout, fmt);
  // AppendOutlines does not carry over the fill rule, so the path needs winding mode itself.
  GraphicsPath path(FillModeWinding);
  AppendOutlines(&path, GlyphOutlines(laid, qfont, fmt));
  const TextRenderingHint hint = graphics->GetTextRenderingHint();
  const bool singleBit = hint == TextRenderingHintSingleBitPerPixel || hint == TextRenderingHintSingleBitPerPixelGridFit;
  // The mode changes below are temporary; the fill status is held back so that the state is
  // restored on failure too.
  const GraphicsState state = graphics->Save();
  graphics->SetSmoothingMode(singleBit ? SmoothingModeNone : SmoothingModeAntiAlias);
  // Glyph outlines sit on the pixel grid as laid out, not on pixel centres.
  graphics->SetPixelOffsetMode(PixelOffsetModeHalf);
  const Status status = graphics->FillPath(brush, &path);
  graphics->Restore(state);
  return status;
}

Status AddString(GraphicsPath* path, const QString& text, INT length, const FontFamily* family, INT style,
                 REAL emSize, const RectF& layout, const StringFormat* format) {
  // Written as a negated comparison so that a NaN size is refused as well.
  if (!path || !family || !FiniteRect(layout) || !(emSize > 0)) return InvalidParameter;
  if (!family->IsAvailable()) return FontFamilyNotFound;
  const StringFormat fmt = format ? *format : StringFormat();
  const QFont qfont = LayoutFont(family->InstalledFamily(), style, emSize);
  AppendOutlines(path, GlyphOutlines(LayOut(Prefix(text, length), qfont, layout, fmt), qfont, fmt));
  return Ok;
}

}  // namespace Gdiplus
