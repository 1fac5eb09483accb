#pragma once

#include <QString>
#include <vector>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

class Brush;
class Font;
class FontFamily;
class Graphics;
class GraphicsPath;

enum StringAlignment : int32_t { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

enum StringTrimming : int32_t {
  StringTrimmingNone = 0,
  StringTrimmingCharacter = 1,
  StringTrimmingWord = 2,
  StringTrimmingEllipsisCharacter = 3,
  StringTrimmingEllipsisWord = 4,
  StringTrimmingEllipsisPath = 5,
};

enum StringFormatFlags : int32_t {
  StringFormatFlagsNoFitBlackBox = 0x4,
  StringFormatFlagsMeasureTrailingSpaces = 0x800,
  StringFormatFlagsNoWrap = 0x1000,
  StringFormatFlagsLineLimit = 0x2000,
  StringFormatFlagsNoClip = 0x4000,
};

// How text is laid out in a layout rectangle: horizontal alignment of each line, vertical alignment of the
// block, wrapping, trimming with an ellipsis, and tab stops. A layout rectangle of zero width (or height)
// makes the point (x, y) the anchor: a far-aligned line ends at x, a centred one is centred on it.
class StringFormat {
 public:
  explicit StringFormat(INT flags = 0) : flags_(flags) {}
  StringFormat(const StringFormat&) = default;
  StringFormat& operator=(const StringFormat&) = default;
  StringFormat* Clone() const { return new StringFormat(*this); }
  // Typographic layout: no padding, no clipping, only whole lines, no trimming.
  static StringFormat GenericTypographic();

  Status SetFormatFlags(INT flags) { flags_ = flags; return Ok; }
  INT GetFormatFlags() const { return flags_; }
  Status SetAlignment(StringAlignment a) { align_ = a; return Ok; }
  StringAlignment GetAlignment() const { return align_; }
  Status SetLineAlignment(StringAlignment a) { lineAlign_ = a; return Ok; }
  StringAlignment GetLineAlignment() const { return lineAlign_; }
  Status SetTrimming(StringTrimming t) { trimming_ = t; return Ok; }
  StringTrimming GetTrimming() const { return trimming_; }
  // Tab stops as distances: the first from the line start plus firstTabOffset, each next from the one before;
  // after the last, stops repeat at the last distance.
  Status SetTabStops(REAL firstTabOffset, INT count, const REAL* tabStops);
  INT GetTabStopCount() const { return INT(tabs_.size()); }
  REAL GetFirstTabOffset() const { return firstTab_; }
  const std::vector<REAL>& TabStops() const { return tabs_; }

 private:
  INT flags_ = 0;
  StringAlignment align_ = StringAlignmentNear;
  StringAlignment lineAlign_ = StringAlignmentNear;
  StringTrimming trimming_ = StringTrimmingCharacter;
  REAL firstTab_ = 0;
  std::vector<REAL> tabs_;
};

// Text in a layout rectangle, in world units (pixels for a bitmap's graphics): the font's em size is taken at
// the graphics' vertical resolution. Line breaks are "\n"; `length` -1 means the whole text. The bounds are the
// box of the laid-out lines (all lines' height, the widest line's width).
Status MeasureString(Graphics* graphics, const QString& text, INT length, const Font* font, const RectF& layout,
                     const StringFormat* format, RectF* bounds);
// Fills the glyphs of the text with the brush, antialiased unless the graphics' text hint asks for single bits.
Status DrawString(Graphics* graphics, const QString& text, INT length, const Font* font, const RectF& layout,
                  const StringFormat* format, const Brush* brush);
// Appends the glyph outlines of the text, each glyph's contours as closed figures, at an em size in world units.
Status AddString(GraphicsPath* path, const QString& text, INT length, const FontFamily* family, INT style,
                 REAL emSize, const RectF& layout, const StringFormat* format);

}  // namespace Gdiplus
