/*
 * Lays out, measures and draws text on a GDI+ graphics as a word of flags directs.
 * DrawFormattedText does the central work: it splits the mark-up from the characters, builds the
 * layout and the font, and then draws halo, overbars, arrows and characters in that order. The
 * rotated, point and single-character calls all end there, and MeasureFormattedText runs the same
 * routine without drawing unless the text must be laid out in a rectangle. DrawTextInRect measures
 * first and then chooses between one line and wrapping. The calls share the current text look
 * (outline colour, output scale, forced grey scale) and the program-wide font smoothing.
 */
#include "render/formatted_text.h"

#include "core/shared_constants.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/drawing_resolution.h"
#include "core/linear_algebra.h"
#include "core_ui/dpi_conversions.h"
#include "core_ui/qn_pen.h"
#include "platform_ui/gdiplus/brush.h"
#include "platform_ui/gdiplus/graphics_path.h"
#include "platform_ui/gdiplus/image.h"
#include "platform_ui/gdiplus/pen.h"
#include "render/drawing_quality.h"
#include "render/font_names.h"
#include "render/gdiplus_startup.h"
#include "render/shapes.h"
#include "render/text_look.h"

namespace {

// Relaxed ordering is enough because the value stands alone: no other data is published through
// it, and readers need only an untorn value.
std::atomic<FontSmoothing> gFontSmoothing = FontSmoothing::Standard;

const QString kFallbackFamily = QStringLiteral("MS Shell Dlg 2");

// Screen pixels to pixels of the target being drawn.
float TextPlotScale()
{
    return QNGraphics::CQNPen::ScaledWidth(1.0f);
}

// The height travels as the y of a point whose x is 0, so the graphics' vertical resolution
// decides the result.
float PointsToPixelsY(Gdiplus::Graphics* graphics, float points)
{
    CQNPoint out;
    PointsToPixelsForGraphics(out, graphics, CQNPoint(0, points));
    return out.GetFloatY();
}

// A layout rectangle of zero size sets no limit, so the text is neither wrapped nor cut to fit. A
// failed measurement gives an empty box, which callers treat as no width.
Gdiplus::RectF Measure(Gdiplus::Graphics* graphics, const QString& text, const Gdiplus::Font& font, float x, float y,
    const Gdiplus::StringFormat* format)
{
    Gdiplus::RectF box;
    if (graphics->MeasureString(text, -1, &font, Gdiplus::RectF(x, y, 0, 0), format, &box) != Gdiplus::Ok)
        return Gdiplus::RectF();
    return box;
}

// Runs of equal bracket characters: (first index, length, points left).
struct BracketRun {
    // Index into the text after overbar marks are taken out, so it also fits the displayed string.
    int start;
    int length;
    bool left;
};

// Scans once from left to right and joins equal neighbours. For "a<<>b" it gives (1, 2, left) and
// (3, 1, right): a change of bracket ends a run even with nothing in between.
std::vector<BracketRun> BracketRuns(const QString& text)
{
    std::vector<BracketRun> runs;
    for (int i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c != QChar('<') && c != QChar('>')) {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < text.size() && text[j] == c)
            ++j;
        runs.push_back(BracketRun{i, j - i, c == QChar('<')});
        i = j;
    }
    return runs;
}

// Walks the marked text one character at a time. p is the running x position, and a and b are the
// ends of the current bar. A mark adds no width; it opens a bar at p or closes and draws the one
// that is open. The marked text must have the same widths as the displayed text apart from the
// marks, or the bars drift away from their letters.
void DrawOverbars(Gdiplus::Graphics* graphics, const QString& marked, const Gdiplus::Font& font,
    const Gdiplus::StringFormat* format, uint32_t flags, Gdiplus::ARGB colour, float x0, float y, float em,
    float lineHeight, bool scale, Gdiplus::Pen* outlinePen)
{
    // A sixteenth of the em size but at least one pixel: an em of 32 gives a bar 2 pixels thick,
    // an em of 10 gives 1.
    const float barWidth = std::max(1.0f, std::fabs(em) * 0.0625f);
    Gdiplus::Pen barPen(Gdiplus::Color(colour), barWidth);
    const float outlineWidth = outlinePen->GetWidth();
    // The halo line must be thicker than the bar to show on both sides of it. With an outline of 3
    // and a bar of 2 it is 5 wide, leaving 1.5 on each side. The pen belongs to the caller, so its
    // width is put back at the end.
    outlinePen->SetWidth((scale ? outlineWidth : 3.0f) + barWidth);
    // A line is drawn around its centre, so half the bar's width is added to put its upper edge at
    // the top of the text. With a middle or bottom anchor y is not the top, and the line height is
    // taken off to get there.
    float yb = y + barWidth / 2;
    if (flags & kTextAnchorMiddle)
        yb -= lineHeight / 2;
    else if (flags & kTextAnchorBottom)
        yb -= lineHeight;
    float p = x0, a = x0, b = x0;
    bool inBar = false;
    for (const QChar c : marked) {
        if (c == kOverbarMark) {
            // Two marks with nothing between them leave b equal to a and draw nothing.
            if (inBar && b > a) {
                if (flags & kTextOutline)
                    graphics->DrawLine(outlinePen, a, yb, b, yb);
                graphics->DrawLine(&barPen, a, yb, b, yb);
            }
            inBar = !inBar;
            if (inBar)
                a = b = p;
            continue;
        }
        // Spaces count here because MakeStringFormat turns on the measuring of trailing spaces;
        // without that a space measured alone would not advance p.
        const float w = Measure(graphics, QString(c), font, p, y, format).Width;
        p += w;
        if (inBar)
            b += w;
    }
    outlinePen->SetWidth(outlineWidth);
}

// Works on two strings of equal length: the bracketed one tells where the runs are, and the
// displayed one, with spaces in place of brackets, gives the widths. An arrow therefore fills just
// the gap that its spaces leave in the drawn text.
void DrawArrows(Gdiplus::Graphics* graphics, const QString& displayed, const QString& bracketed,
    const Gdiplus::Font& font, const Gdiplus::StringFormat* format, uint32_t flags, Gdiplus::ARGB colour, float x0,
    float y)
{
    const Gdiplus::SmoothingMode previous = graphics->GetSmoothingMode();
    graphics->SetSmoothingMode(MarkSmoothingMode());
    // The runs are measured from the text's left edge whatever the anchor.
    Gdiplus::StringFormat fromLeft(*format);
    fromLeft.SetAlignment(Gdiplus::StringAlignmentNear);
    for (const BracketRun& run : BracketRuns(bracketed)) {
        // The run's box is the difference of two prefixes. If the text before the run is 20 wide
        // and the text up to its end is 32, the box starts at x0 + 20 and is 12 wide.
        const float before = Measure(graphics, displayed.left(run.start), font, x0, y, &fromLeft).Width;
        Gdiplus::RectF box = Measure(graphics, displayed.left(run.start + run.length), font, x0, y, &fromLeft);
        box.X += before;
        box.Width -= before;
        const float w = box.Width, h = box.Height;
        // The centre is rounded to whole pixels, so arrows do not sit at fractional positions.
        const Gdiplus::PointF centre(float(RoundHalfAway(box.X + w / 2)), float(RoundHalfAway(box.Y + h / 2)));
        const float angle = run.left ? 180.0f : 0.0f;
        // The halo is a larger arrow drawn first, with 6 pixels added to the width and height
        // used. For w = 12 the first length is 12 against 8 for the arrow that then covers its
        // middle.
        if (flags & kTextOutline)
            FillArrow(graphics, centre, (w + 6) * 0.6666666f, 3, (w + 6) * 0.33333334f, (h + 6) * 0.33333334f, angle,
                CurrentTextLook().outlineColor);
        FillArrow(graphics, centre, w * 0.6666666f, 1, w * 0.33333334f, h * 0.33333334f, angle, colour);
    }
    RestoreMarkSmoothingMode(graphics, previous);
}

} // namespace

void SetSystemFontSmoothing(FontSmoothing smoothing)
{
    gFontSmoothing.store(smoothing, std::memory_order_relaxed);
}
FontSmoothing SystemFontSmoothing()
{
    return gFontSmoothing.load(std::memory_order_relaxed);
}

Gdiplus::SmoothingMode MarkSmoothingMode()
{
    return ResolutionSmoothing();
}

void RestoreMarkSmoothingMode(Gdiplus::Graphics* graphics, Gdiplus::SmoothingMode previous)
{
    const bool plain = previous == Gdiplus::SmoothingModeDefault || previous == Gdiplus::SmoothingModeHighSpeed
        || previous == Gdiplus::SmoothingModeNone;
    graphics->SetSmoothingMode(plain || PlotRes() < 300 ? previous : Gdiplus::SmoothingModeNone);
}

// With smoothing off the system default stands whatever the other arguments are. Otherwise
// ClearType is kept only for plain, unrotated text of at most 18 points that is blended onto its
// background. So with ClearType on, 12-point text without mark-up gets ClearType and 20-point text
// gets antialiasing. A null graphics skips the rotation and compositing tests, and either output
// may be null.
void ChooseTextRenderingHint(Gdiplus::Graphics* graphics, uint32_t flags, float sizeInPoints, bool forceGreyScale,
    Gdiplus::TextRenderingHint* hint, uint8_t* quality)
{
    Gdiplus::TextRenderingHint chosen = Gdiplus::TextRenderingHintSystemDefault;
    const FontSmoothing smoothing = SystemFontSmoothing();
    if (smoothing != FontSmoothing::Off) {
        bool greyScale = forceGreyScale;
        if (!greyScale && graphics) {
            // Pure scaling and moving leave both of these terms at zero; rotation and shear do
            // not. ClearType relies on the horizontal order of the subpixels, which turned text
            // does not follow.
            const QTransform& world = graphics->WorldTransform();
            greyScale = world.m12() != 0 || world.m21() != 0; // rotated text
        }
        const uint32_t markUp = kTextOverbars | kTextArrows | kTextSubscript | kTextSuperscript | kTextHidden;
        if (greyScale || sizeInPoints > 18
            || (graphics && graphics->GetCompositingMode() == Gdiplus::CompositingModeSourceCopy) || (flags & markUp))
            chosen = Gdiplus::TextRenderingHintAntiAlias;
        else
            chosen = smoothing == FontSmoothing::ClearType ? Gdiplus::TextRenderingHintClearTypeGridFit
                                                           : Gdiplus::TextRenderingHintAntiAlias;
    }
    if (hint)
        *hint = chosen;
    if (quality)
        *quality = uint8_t(chosen);
}

std::unique_ptr<Gdiplus::StringFormat> MakeStringFormat(Gdiplus::Graphics* graphics, uint32_t flags, float sizeInPoints)
{
    // The generic typographic format is a shared object, so it is copied before anything is
    // changed.
    auto format = std::make_unique<Gdiplus::StringFormat>(*Gdiplus::StringFormat::GenericTypographic());
    format->SetAlignment((flags & kTextAnchorRight) ? Gdiplus::StringAlignmentFar
            : (flags & kTextAnchorCenter)           ? Gdiplus::StringAlignmentCenter
                                                    : Gdiplus::StringAlignmentNear);
    format->SetLineAlignment((flags & kTextAnchorMiddle) ? Gdiplus::StringAlignmentCenter
            : (flags & kTextAnchorBottom)                ? Gdiplus::StringAlignmentFar
                                                         : Gdiplus::StringAlignmentNear);
    format->SetTrimming((flags & kTextTrimCharacter) ? Gdiplus::StringTrimmingEllipsisCharacter
            : (flags & kTextTrimWord)                ? Gdiplus::StringTrimmingEllipsisWord
            : (flags & kTextTrimPath)                ? Gdiplus::StringTrimmingEllipsisPath
                                                     : Gdiplus::StringTrimmingNone);
    Gdiplus::INT formatFlags
        = format->GetFormatFlags() | Gdiplus::StringFormatFlagsNoClip | Gdiplus::StringFormatFlagsMeasureTrailingSpaces;
    if (flags & kTextNoWrap)
        formatFlags |= Gdiplus::StringFormatFlagsNoWrap;
    else
        formatFlags &= ~Gdiplus::StringFormatFlagsNoWrap;
    format->SetFormatFlags(formatFlags);
    if (graphics) {
        Gdiplus::TextRenderingHint hint;
        // The hint stays on the graphics after the return. DrawFormattedText therefore calls this
        // between Save and Restore. With a null graphics only the format is built.
        ChooseTextRenderingHint(graphics, flags, sizeInPoints, CurrentTextLook().forceGreyScaleText, &hint, nullptr);
        graphics->SetTextRenderingHint(hint);
    }
    return format;
}

// The outputs are zeroed before the lookup, so a missing family leaves no old metrics behind. The
// face's ascent and descent are in design units and are scaled by em pixels over em height: with
// 2048 units per em, an ascent of 1854, a descent of 434 and a 16-pixel em, the ascent is about
// 14.5 and the line height about 17.9.
bool CreateFontForText(Gdiplus::Graphics* graphics, const QString& family, float sizeInPoints, uint32_t flags,
    Gdiplus::FontFamily* outFamily, int* style, float* emSize, float* lineHeight, float* ascent)
{
    *style = int(flags & kTextStyleMask);
    *emSize = *lineHeight = *ascent = 0;
    const CachedFontFace* face = FindCachedFontFace(family, *style);
    if (!face)
        return false;
    *outFamily = face->family;
    *emSize = PointsToPixelsY(graphics, sizeInPoints);
    *ascent = face->cellAscent * *emSize / face->emHeight;
    *lineHeight = *ascent + face->cellDescent * *emSize / face->emHeight;
    return true;
}

void DrawFormattedText(Gdiplus::Graphics* graphics, const QString& text, int count, const QString& fontName,
    float sizeInPoints, uint32_t flags, Gdiplus::ARGB colour, float x, float y, const std::vector<float>* tabStops,
    bool scale, bool measureOnly, Gdiplus::SizeF* outSize)
{
    // Set before the first return, so a caller reads a zero size whenever nothing could be laid
    // out.
    if (outSize)
        *outSize = Gdiplus::SizeF(0, 0);
    if (!graphics)
        return;
    const float plotScale = TextPlotScale();
    Gdiplus::Pen outlinePen(Gdiplus::Color(CurrentTextLook().outlineColor), 3 * plotScale);
    // Covers the rendering hint that MakeStringFormat sets. Each exit below this line has to
    // restore the state.
    const Gdiplus::GraphicsState saved = graphics->Save();

    const int n = count < 0 ? int(text.size()) : std::min(count, int(text.size()));
    QString marked = text.left(n);
    // Pairs go first. If single carriage returns were replaced first, each pair would become two
    // line breaks.
    marked.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    marked.replace(QChar('\r'), QChar('\n'));

    // A size of 0 takes the device context's accumulated bounds, which a bitmap's graphics never has: 6 points.
    float size = sizeInPoints == 0 ? 6.0f : sizeInPoints;
    if (scale)
        size *= CurrentTextLook().outputScale;

    flags = (flags & ~kTextTrimMask) | kTextNoWrap;
    // Three forms of the text are kept from here on. With both mark-up flags set and the text
    // mark, A, mark, "<", marked keeps all four characters, bracketed is "A<" and displayed is "A"
    // followed by a space. Only displayed is measured and drawn as characters.
    QString displayed = marked;
    if (flags & kTextOverbars) {
        if (displayed.contains(kOverbarMark))
            displayed.remove(kOverbarMark);
        else
            flags &= ~kTextOverbars;
    }
    QString bracketed = displayed; // the displayed characters with their brackets
    if (flags & kTextArrows) {
        if (displayed.contains(QChar('<')) || displayed.contains(QChar('>'))) {
            // One space for each bracket keeps the indexes of displayed and bracketed equal, which
            // DrawArrows depends on.
            displayed.replace(QChar('<'), QChar(' '));
            displayed.replace(QChar('>'), QChar(' '));
        } else {
            flags &= ~kTextArrows;
        }
    }

    std::unique_ptr<Gdiplus::StringFormat> format = MakeStringFormat(graphics, flags, size);
    if (tabStops && !tabStops->empty())
        format->SetTabStops(0, Gdiplus::INT(tabStops->size()), tabStops->data());

    Gdiplus::FontFamily family;
    int style = 0;
    float em = 0, lineHeight = 0, ascent = 0;
    // When neither the named family nor the fallback is found, nothing is drawn and the size stays
    // zero.
    if (!CreateFontForText(graphics, fontName, size, flags, &family, &style, &em, &lineHeight, &ascent)
        && !CreateFontForText(graphics, kFallbackFamily, size, flags, &family, &style, &em, &lineHeight, &ascent)) {
        graphics->Restore(saved);
        return;
    }

    if (flags & (kTextSubscript | kTextSuperscript)) {
        float base = ascent + y;
        if (flags & kTextAnchorMiddle)
            base -= lineHeight / 2;
        else if (flags & kTextAnchorBottom)
            base -= lineHeight;
        // Half the em size, but not below 4 points at the output scale, so that small print stays
        // legible.
        const float smallEm = std::max(em / 2, PointsToPixelsY(graphics, 4 * CurrentTextLook().outputScale));
        const float smallAscent = ascent * smallEm / em;
        const float smallLine = lineHeight * smallEm / em;
        if (flags & kTextSubscript)
            y = base + smallLine / 6 - smallAscent;
        else
            y = (base - ascent) - smallLine / 6;
        // At this point y is the top of the small line, while the format still anchors by the
        // middle or bottom. Adding the matching part of the small line height turns it back into
        // an anchor point.
        if (flags & kTextAnchorMiddle)
            y += smallLine / 2;
        else if (flags & kTextAnchorBottom)
            y += smallLine;
        em = smallEm;
        lineHeight = smallLine;
    }

    // Made only now because a sub- or superscript changes em; the unit is pixels, as em has
    // already been converted.
    const Gdiplus::Font font(&family, em, style, Gdiplus::UnitPixel);
    // No text has no size (a line of nothing would otherwise measure a line's height). Plain text that nobody
    // asks the size of is not measured.
    const bool needsBox = outSize || measureOnly || (flags & (kTextOverbars | kTextArrows));
    const Gdiplus::RectF box = displayed.isEmpty() || !needsBox
        ? Gdiplus::RectF(x, y, 0, 0)
        : Measure(graphics, displayed, font, x, y, format.get());
    const float width = box.Width, height = box.Height;
    // The left edge of the text. It is right only when the box was measured, which needsBox
    // ensures for overbars and arrows, the two users of x0.
    const float x0 = (flags & kTextAnchorRight) ? x - width : (flags & kTextAnchorCenter) ? x - width / 2 : x;

    if (!measureOnly && !displayed.isEmpty()) {
        // The halo comes first so that it lies under the characters. The path uses the same em,
        // anchor point and format as the DrawString call below, which makes the two coincide.
        if (flags & kTextOutline) {
            Gdiplus::GraphicsPath outline;
            outline.AddString(displayed, -1, &family, style, em, Gdiplus::RectF(x, y, 0, 0), format.get());
            graphics->DrawPath(&outlinePen, &outline);
        }
        if (flags & kTextOverbars) {
            // The overbar walk needs the marks, but brackets that are shown as arrows must have
            // the width of the spaces that replaced them.
            QString bars = marked;
            if (flags & kTextArrows) {
                bars.replace(QChar('<'), QChar(' '));
                bars.replace(QChar('>'), QChar(' '));
            }
            DrawOverbars(graphics, bars, font, format.get(), flags, colour, x0, y, em, lineHeight, scale, &outlinePen);
        }
        if (flags & kTextArrows)
            DrawArrows(graphics, displayed, bracketed, font, format.get(), flags, colour, x0, y);
        const Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
        graphics->DrawString(displayed, -1, &font, Gdiplus::RectF(x, y, 0, 0), format.get(), &brush);
    }
    graphics->Restore(saved);
    if (outSize)
        *outSize = Gdiplus::SizeF(width, height);
}

// Takes the rectangle route only when the flags trim or allow wrapping and the layout has an area;
// everything else is measured as one unwrapped, untrimmed run by DrawFormattedText. outSize must
// not be null, and it stays zero when the font is not found or the measurement fails.
void MeasureFormattedText(Gdiplus::Graphics* graphics, const QString& text, float sizeInPoints, const QString& fontName,
    uint32_t flags, Gdiplus::SizeF* outSize, bool scale, const CQNRect* layout)
{
    *outSize = Gdiplus::SizeF(0, 0);
    const bool laysOut = (flags & kTextTrimMask) || !(flags & kTextNoWrap);
    if (laysOut && layout && !layout->FloatForm().IsEmptyArea()) {
        const std::unique_ptr<Gdiplus::Font> font = CreateFontByName(
            fontName, scale ? sizeInPoints * CurrentTextLook().outputScale : sizeInPoints, int(flags & kTextStyleMask));
        if (!font)
            return;
        const std::unique_ptr<Gdiplus::StringFormat> format = MakeStringFormat(graphics, flags, sizeInPoints);
        const Gdiplus::RectF& r = layout->FloatForm();
        Gdiplus::RectF box;
        // The extra 0.01 leaves room for rounding, so text exactly as wide as the layout is not
        // broken onto another line.
        if (graphics->MeasureString(
                text, -1, font.get(), Gdiplus::RectF(r.X, r.Y, r.Width + 0.01f, r.Height + 0.01f), format.get(), &box)
            == Gdiplus::Ok)
            *outSize = Gdiplus::SizeF(box.Width, box.Height);
        return;
    }
    DrawFormattedText(graphics, text, -1, fontName, sizeInPoints, (flags & ~kTextTrimMask) | kTextNoWrap, 0xFF000000, 0,
        0, nullptr, scale, true, outSize);
}

// Wrapping is decided here and not by the caller's kTextNoWrap. The text is measured with the flag
// set, and only if it is too wide for a non-empty rectangle is the flag cleared and the text
// measured again inside it.
void DrawTextInRect(Gdiplus::Graphics* graphics, const QString& text, float sizeInPoints, const QString& fontName,
    uint32_t flags, Gdiplus::ARGB colour, const CQNRect& rect, bool scale)
{
    if (!graphics)
        return;
    flags |= kTextNoWrap;
    Gdiplus::SizeF measured;
    MeasureFormattedText(graphics, text, sizeInPoints, fontName, flags, &measured, scale, &rect);
    const bool empty = rect.FloatForm().IsEmptyArea();
    if (!empty && measured.Width > float(rect.IntForm().Width)) {
        flags &= ~kTextNoWrap;
        MeasureFormattedText(graphics, text, sizeInPoints, fontName, flags, &measured, scale, &rect);
    }
    const float grow = 0.5f * TextPlotScale();
    const Gdiplus::RectF& r = rect.FloatForm();
    // Two placements are worked out together: box for the laid-out route and the anchor point (x,
    // y) for the one-line route. With a rectangle at 10 that is 100 wide and a box 40 wide,
    // centring puts the box at 40 and x at 60, while right alignment puts them at 70 and 110.
    Gdiplus::RectF box(0, 0, measured.Width + 2 * grow, measured.Height + 2 * grow);
    box.X = r.X + (r.Width - box.Width) / 2;
    box.Y = r.Y + (r.Height - box.Height) / 2;
    float x = r.X, y = r.Y;
    // Right alignment wins over centring, as in every text call.
    if (flags & kTextAnchorRight) {
        box.X = r.GetRight() - box.Width;
        x = r.GetRight();
    } else if (flags & kTextAnchorCenter) {
        x = box.X + box.Width / 2;
    } else {
        box.X = r.X;
    }
    if (flags & kTextAnchorMiddle) {
        y = box.Y + box.Height / 2;
    } else if (flags & kTextAnchorBottom) {
        box.Y = r.GetBottom() - box.Height;
        y = r.GetBottom();
    } else {
        box.Y = r.Y;
    }
    if ((flags & kTextTrimMask) || !(flags & kTextNoWrap)) {
        const std::unique_ptr<Gdiplus::Font> font = CreateFontByName(
            fontName, scale ? sizeInPoints * CurrentTextLook().outputScale : sizeInPoints, int(flags & kTextStyleMask));
        if (!font)
            return;
        // The style bits are already in the font, and this route draws the text without mark-up,
        // so those flags are removed before they can influence the rendering hint. Anchors,
        // trimming and wrapping remain.
        const uint32_t layoutFlags = flags & ~(0x3Fu | kTextSubscript | kTextSuperscript | kTextHidden | kTextOutline);
        const std::unique_ptr<Gdiplus::StringFormat> format = MakeStringFormat(graphics, layoutFlags, sizeInPoints);
        const Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
        graphics->DrawString(text, -1, font.get(), box, format.get(), &brush);
    } else {
        // DrawFormattedText applies the anchors itself, so it gets the anchor point and not the
        // box's corner.
        DrawFormattedText(graphics, text, -1, fontName, sizeInPoints,
            (flags & ~(kTextTrimMask | kTextNoWrap)) | kTextNoWrap, colour, x, y, nullptr, scale, false, nullptr);
    }
}

namespace {

// Squeezes the range into its top or bottom tenth, keeping a trace of the original colour. 0 and
// 255 become 229 and 255 when light, 0 and 25 when dark.
uint8_t EmbossComponent(uint8_t component, bool light)
{
    const float f = component / 255.0f * 0.100000024f;
    return uint8_t(std::clamp(int((light ? f + 0.9f : f) * 255), 0, 255));
}

Gdiplus::ARGB EmbossColour(Gdiplus::ARGB colour, bool light)
{
    const Gdiplus::Color c(colour);
    return Gdiplus::Color::MakeARGB(
        c.GetA(), EmbossComponent(c.GetR(), light), EmbossComponent(c.GetG(), light), EmbossComponent(c.GetB(), light));
}

constexpr double kDegrees = kRadToDeg;
constexpr double kRadians = kDegToRad;

// The box (width, height) that text of aspect k (height / width) turned by b degrees fills in a Wr x Hr
// rectangle. Zero when it cannot.
void FitRotatedBox(double k, double b, double wr, double hr, double* tw, double* th)
{
    // phi and psi are the angles of the text box's diagonal from its two sides and add up to 90.
    // Two candidate boxes follow: the first is limited by the rectangle's height, the second by
    // its width. For k = 0.5 and b = 0 in 100 x 30 the first is about 60 x 30 and is taken; in 100
    // x 80 it would be about 160 wide, so the second, about 100 x 50, is used.
    const double phi = std::atan(k) * kDegrees, psi = std::atan(1 / k) * kDegrees, cp = 90 - b;
    double w1, h1, w2, h2;
    if (b >= -45 && b <= 45) {
        const double t = std::tan(b * kRadians), co = std::cos(b * kRadians);
        w1 = std::trunc((std::tan((cp - phi) * kRadians) * hr / 2 + hr * t / 2) * 2 * co);
        h1 = std::trunc(w1 * k);
        h2 = std::trunc((std::tan((cp - psi) * kRadians) * wr / 2 + wr * t / 2) * 2 * co);
        w2 = std::trunc(h2 / k);
    } else {
        // The form above uses the tangent of b, which grows without limit towards 90 degrees, so
        // steep angles take this one. At b = 90 it gives w1 close to hr and h2 close to wr: the
        // sides have changed places.
        const double a2 = std::tan((cp - psi) * kRadians) * wr / 2, a1 = std::tan((cp - phi) * kRadians) * hr / 2;
        w2 = std::trunc(2 * std::sin(psi * kRadians) * std::sqrt(wr * wr / 4 + a2 * a2));
        h2 = std::trunc(w2 * k);
        h1 = std::trunc(2 * std::sin(phi * kRadians) * std::sqrt(hr * hr / 4 + a1 * a1));
        w1 = std::trunc(h1 / k);
    }
    const bool second = wr < w1 || (h1 >= hr && h1 != hr);
    *tw = second ? w2 : w1;
    *th = second ? h2 : h1;
    // Also catches rectangles so small that truncation leaves a side of 0. The caller draws
    // nothing for a zero box.
    if (!std::isfinite(*tw) || !std::isfinite(*th) || *tw <= 0 || *th <= 0)
        *tw = *th = 0;
}

} // namespace

void DrawRotatedText(Gdiplus::Graphics* graphics, const QString& text, float sizeInPoints, const QString& fontName,
    uint32_t flags, Gdiplus::ARGB colour, float angle, float emboss, const CQNRect& rect)
{
    if (!graphics)
        return;
    TextLookRec& look = CurrentTextLook();
    const bool previousForce = look.forceGreyScaleText;
    // Measuring happens before the graphics is turned, so the rotation test in
    // ChooseTextRenderingHint would not notice it yet. Forcing grey scale gives measuring and
    // drawing the same hint. The flag lives in the shared text look, so a new return further down
    // would have to put it back and restore the graphics too.
    look.forceGreyScaleText = true;
    const Gdiplus::GraphicsState saved = graphics->Save();
    angle = WrapAngle360(angle);
    Gdiplus::RectF r = rect.FloatForm();
    float size = sizeInPoints;
    bool scale = true;
    bool draw = true;
    if (size == 0) {
        CQNPoint points;
        // The search starts from the size whose em is as high as the rectangle; the result can
        // only be that size or smaller.
        PixelsToPointsForGraphics(points, graphics, CQNPoint(0, r.Height));
        const float fullSize = points.GetFloatY();
        Gdiplus::SizeF measured;
        if (fullSize > 0)
            MeasureFormattedText(graphics, text, fullSize, fontName, flags, &measured, false);
        double tw = 0, th = 0;
        // Text that measures no width (or no height) has no aspect to fit: nothing is drawn.
        if (measured.Width > 0 && measured.Height > 0) {
            const double k = double(measured.Height) / measured.Width;
            // Half a turn covers the same area, so 120 degrees is fitted as -60.
            FitRotatedBox(k, angle > 90 ? angle - 180.0 : angle, r.Width, r.Height, &tw, &th);
        }
        draw = tw > 0 && th > 0;
        if (draw) {
            size = fullSize;
            // Text width need not follow the font size exactly, so each step divides by the
            // overflow and measures again. A width of 200 against 100 halves the size; if the next
            // measurement is still 1 percent over, the size drops by that much once more. It stops
            // when both sides fit, when the change is at most 0.01 point, or after 64 steps.
            for (int step = 0; step < 64; ++step) {
                Gdiplus::SizeF m;
                MeasureFormattedText(graphics, text, size, fontName, flags, &m, false);
                const double rw = m.Width / tw, rh = m.Height / th;
                const float before = size;
                if (rw > 1)
                    size = float(size / rw);
                else if (rh > 1)
                    size = float(size / rh);
                if (size >= fullSize || (rw <= 1 && rh <= 1) || std::fabs(size - before) <= 0.01f)
                    break;
            }
            // The fitted box keeps the rectangle's centre, so the pivot is unchanged, but left and
            // right anchors now refer to the box's own edges.
            r = Gdiplus::RectF(r.X + (r.Width - float(tw)) / 2, r.Y + (r.Height - float(th)) / 2, float(tw), float(th));
            // The size was found from pixels of this graphics without the output scale; applying
            // the scale when drawing would undo the fit.
            scale = false;
        }
    }
    if (draw && size > 0) {
        flags |= kTextNoWrap | kTextAnchorMiddle;
        const float cx = r.X + r.Width / 2, cy = r.Y + r.Height / 2;
        // Each call is applied ahead of the earlier ones, so a point is first moved to the origin,
        // then turned, then moved back.
        graphics->TranslateTransform(cx, cy);
        graphics->RotateTransform(angle);
        graphics->TranslateTransform(-cx, -cy);
        const float x = (flags & kTextAnchorRight) ? r.GetRight() : (flags & kTextAnchorCenter) ? cx : r.X;
        const float y = cy;
        // The offsets are applied before the rotation, so the light and dark copies lie above and
        // below in the text's own direction, not the page's. The real colour is drawn last to
        // cover their middle.
        if (emboss != 0) {
            const float e = emboss * TextPlotScale();
            DrawFormattedTextAt(graphics, text, size, fontName, flags, EmbossColour(colour, true),
                Gdiplus::PointF(x, y - e), nullptr, scale);
            DrawFormattedTextAt(graphics, text, size, fontName, flags, EmbossColour(colour, false),
                Gdiplus::PointF(x, y + e), nullptr, scale);
        }
        DrawFormattedTextAt(graphics, text, size, fontName, flags, colour, Gdiplus::PointF(x, y), nullptr, scale);
    }
    graphics->Restore(saved);
    look.forceGreyScaleText = previousForce;
}

void DrawMeasurementLabel(Gdiplus::Graphics* graphics, const QString& text, float angleRadians, const CQNRect& rect,
    Gdiplus::ARGB colour, Gdiplus::ARGB outlineColour, const QString& fontName, float sizeInPoints, uint32_t flags)
{
    // Must precede the drawing, because DrawFormattedText reads the outline colour from the text
    // look when it makes its pen.
    CurrentTextLook().outlineColor = outlineColour;
    DrawRotatedText(
        graphics, text, sizeInPoints, fontName, flags | kTextOutline, colour, float(angleRadians * kDegrees), 0, rect);
}

void DrawFormattedTextAt(Gdiplus::Graphics* graphics, const QString& text, float sizeInPoints, const QString& fontName,
    uint32_t flags, Gdiplus::ARGB colour, const Gdiplus::PointF& at, Gdiplus::SizeF* outSize, bool scale,
    const std::vector<float>* tabStops)
{
    DrawFormattedTextXY(
        graphics, text, -1, fontName, sizeInPoints, flags, colour, at.X, at.Y, outSize, scale, tabStops);
}

void DrawFormattedTextXY(Gdiplus::Graphics* graphics, const QString& text, int count, const QString& fontName,
    float sizeInPoints, uint32_t flags, Gdiplus::ARGB colour, float x, float y, Gdiplus::SizeF* outSize, bool scale,
    const std::vector<float>* tabStops)
{
    // kTextHidden is honoured here and reported as a zero size. DrawFormattedText does not skip
    // hidden text itself, so callers that rely on the flag must come through this function.
    if (flags & kTextHidden) {
        if (outSize)
            *outSize = Gdiplus::SizeF(0, 0);
        return;
    }
    DrawFormattedText(graphics, text, count, fontName, sizeInPoints, (flags & ~kTextTrimMask) | kTextNoWrap, colour, x,
        y, tabStops, scale, false, outSize);
}

void DrawFormattedTextV(Gdiplus::Graphics* graphics, QChar character, const QString& fontName, float sizeInPoints,
    uint32_t flags, Gdiplus::ARGB colour, const CQNPoint& at, Gdiplus::SizeF* outSize, bool scale)
{
    DrawFormattedTextXY(graphics, QString(character), 1, fontName, sizeInPoints, flags, colour, at.GetFloatX(),
        at.GetFloatY(), outSize, scale);
}

void DrawFormattedTextOnDC(QPainter* painter, const QString& text, int x, int y, float sizeInPoints)
{
    QPaintDevice* device = painter ? painter->device() : nullptr;
    if (!device || text.isEmpty())
        return;
    const QString family = QStringLiteral("Arial");
    const uint32_t flags = kTextNoWrap;
    // The text is drawn into a bitmap of the device's resolution, then onto the painter.
    Gdiplus::Bitmap probe(1, 1);
    // Points are converted through the bitmap's resolution, so the one-pixel probe already
    // measures in the device's pixels. The real bitmap gets the same resolution to make the drawn
    // text match the measured size.
    probe.SetResolution(float(device->logicalDpiX()), float(device->logicalDpiY()));
    Gdiplus::SizeF size;
    {
        Gdiplus::Graphics measure(&probe);
        DrawFormattedText(&measure, text, -1, family, sizeInPoints, flags, 0, 0, 0, nullptr, true, true, &size);
    }
    // Rounds up and adds one pixel of margin: a width of 40.2 gives 42. A measured size of 0 gives
    // 1, which the next test takes as nothing to draw.
    const int w = int(std::ceil(size.Width)) + 1, h = int(std::ceil(size.Height)) + 1;
    if (w <= 1 || h <= 1)
        return;
    Gdiplus::Bitmap bitmap(w, h);
    bitmap.SetResolution(probe.GetHorizontalResolution(), probe.GetVerticalResolution());
    QColor penColour = painter->pen().color();
    penColour.setAlpha(255);
    {
        // The block ends the graphics before the bitmap's pixels are handed to the painter.
        Gdiplus::Graphics g(&bitmap);
        DrawFormattedText(
            &g, text, -1, family, sizeInPoints, flags, penColour.rgba(), 0, 0, nullptr, true, false, nullptr);
    }
    painter->drawImage(QPoint(x, y), bitmap.Pixels());
}
