#pragma once

#include <QChar>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/qn_point.h"
#include "core/qn_rect.h"
#include "platform_ui/gdiplus/font.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/string_format.h"

class QPainter;

// The text flags word that every text call carries. Annotations and label settings store it in documents, so
// the values are fixed.
enum TextFlags : uint32_t {
    kTextBold = 0x1,
    kTextItalic = 0x2,
    kTextUnderline = 0x4,
    kTextStrikeout = 0x8,
    kTextOverbars = 0x10, // each U+00AF toggles an overbar and is not drawn
    kTextArrows = 0x20, // each run of "<" or of ">" becomes an arrow over spaces
    kTextAnchorRight = 0x100,
    kTextAnchorCenter = 0x200, // ignored with kTextAnchorRight
    kTextAnchorMiddle = 0x400, // y is the middle of the line
    kTextAnchorBottom = 0x800, // ignored with kTextAnchorMiddle
    kTextSubscript = 0x2000,
    kTextSuperscript = 0x4000, // ignored with kTextSubscript
    kTextTrimCharacter = 0x8000,
    kTextTrimWord = 0x10000,
    kTextTrimPath = 0x20000,
    kTextNoWrap = 0x40000,
    kTextHidden = 0x10000000,
    kTextOutline = 0x20000000, // a halo in the text look's outline colour under the text
};
constexpr uint32_t kTextStyleMask = 0xF;
constexpr uint32_t kTextTrimMask = kTextTrimCharacter | kTextTrimWord | kTextTrimPath;
constexpr QChar kOverbarMark = QChar(0x00AF);

// The desktop's font smoothing, which picks the default text rendering. Antialiased (standard) unless set. One
// value for the whole program, set before frames are painted: the bands of a frame read it side by side.
enum class FontSmoothing { Off, Standard, ClearType };
void SetSystemFontSmoothing(FontSmoothing smoothing);
FontSmoothing SystemFontSmoothing();

// Smoothing for marks drawn with text: high quality on screen-like targets, none from 300 pixels per inch.
Gdiplus::SmoothingMode MarkSmoothingMode();
// Puts back a smoothing mode saved before MarkSmoothingMode: default, high speed and none as they were; any
// other mode as it was below 300 pixels per inch and none from 300 up.
void RestoreMarkSmoothingMode(Gdiplus::Graphics* graphics, Gdiplus::SmoothingMode previous);

// The layout of a text call's flags: alignments from the anchors, trimming, no clipping, trailing spaces
// measured, no wrapping exactly with kTextNoWrap. Also sets the graphics' text rendering hint.
std::unique_ptr<Gdiplus::StringFormat> MakeStringFormat(
    Gdiplus::Graphics* graphics, uint32_t flags, float sizeInPoints);

// The family of a name (or its substitute) and the text metrics in pixels at the graphics' vertical
// resolution: em size, line height (ascent + descent) and ascent; style = flags & kTextStyleMask. False and
// zeros when there is no such family.
bool CreateFontForText(Gdiplus::Graphics* graphics, const QString& family, float sizeInPoints, uint32_t flags,
    Gdiplus::FontFamily* outFamily, int* style, float* emSize, float* lineHeight, float* ascent);

// The rendering hint for text of these flags and size; `quality` is the same value as a font-quality byte
// (0 default, 4 antialiased, 5 ClearType).
void ChooseTextRenderingHint(Gdiplus::Graphics* graphics, uint32_t flags, float sizeInPoints, bool forceGreyScale,
    Gdiplus::TextRenderingHint* hint, uint8_t* quality);

// The central text drawer: the first `count` characters of the text (-1: all) at (x, y) as the flags anchor
// it, with overbar and arrow mark-up, sub- and superscripts and an outline. Size 0 means 6 points; `scale`
// multiplies the size by the text look's output scale. Trimming flags are ignored and text never wraps. With
// `measureOnly` nothing is drawn. `outSize` gets the text box's width and height.
void DrawFormattedText(Gdiplus::Graphics* graphics, const QString& text, int count, const QString& fontName,
    float sizeInPoints, uint32_t flags, Gdiplus::ARGB colour, float x, float y, const std::vector<float>* tabStops,
    bool scale, bool measureOnly, Gdiplus::SizeF* outSize);

// The size of text: wrapped within the layout rectangle when the flags trim or wrap and a non-empty layout is
// given, else as DrawFormattedText would draw it.
void MeasureFormattedText(Gdiplus::Graphics* graphics, const QString& text, float sizeInPoints, const QString& fontName,
    uint32_t flags, Gdiplus::SizeF* outSize, bool scale, const CQNRect* layout = nullptr);

// Text placed in a rectangle by the anchors, wrapped inside it when it is wider.
void DrawTextInRect(Gdiplus::Graphics* graphics, const QString& text, float sizeInPoints, const QString& fontName,
    uint32_t flags, Gdiplus::ARGB colour, const CQNRect& rect, bool scale);

// Text rotated by `angle` degrees about the rectangle's centre; with size 0 the size is chosen so that the
// rotated text fits the rectangle. `emboss` (points, 0 for none) adds a light copy above and a dark one below.
void DrawRotatedText(Gdiplus::Graphics* graphics, const QString& text, float sizeInPoints, const QString& fontName,
    uint32_t flags, Gdiplus::ARGB colour, float angle, float emboss, const CQNRect& rect);

// A measurement label: rotated text (angle in radians) with an outline of the given colour, which stays the
// outline colour afterwards.
void DrawMeasurementLabel(Gdiplus::Graphics* graphics, const QString& text, float angleRadians, const CQNRect& rect,
    Gdiplus::ARGB colour, Gdiplus::ARGB outlineColour, const QString& fontName, float sizeInPoints, uint32_t flags);

// Front ends that draw unless kTextHidden is set, never trimming or wrapping.
void DrawFormattedTextAt(Gdiplus::Graphics* graphics, const QString& text, float sizeInPoints, const QString& fontName,
    uint32_t flags, Gdiplus::ARGB colour, const Gdiplus::PointF& at, Gdiplus::SizeF* outSize, bool scale,
    const std::vector<float>* tabStops = nullptr);
void DrawFormattedTextXY(Gdiplus::Graphics* graphics, const QString& text, int count, const QString& fontName,
    float sizeInPoints, uint32_t flags, Gdiplus::ARGB colour, float x, float y, Gdiplus::SizeF* outSize, bool scale,
    const std::vector<float>* tabStops = nullptr);
// One character, as for axis letters.
void DrawFormattedTextV(Gdiplus::Graphics* graphics, QChar character, const QString& fontName, float sizeInPoints,
    uint32_t flags, Gdiplus::ARGB colour, const CQNPoint& at, Gdiplus::SizeF* outSize, bool scale);

// Text in "Arial" on a painter at (x, y) (its top-left corner) in the painter's pen colour made opaque.
void DrawFormattedTextOnDC(QPainter* painter, const QString& text, int x, int y, float sizeInPoints);
