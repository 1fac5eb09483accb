/*
 * Redirects painting into an off-screen image and changes painter state for the length of a scope.
 * The buffer sets up its image, resolution and clip in the constructor and copies the result out
 * in the destructor, so the target has to outlive it. The selectors save on construction and
 * restore on destruction; nested ones on the same painter have to end in reverse order, which
 * block scope gives. A null painter turns a selector into a no-op. The focus frame is drawn
 * separately, through Gdiplus.
 */
#include "render/buffer_dc.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "core/drawing_resolution.h"
#include "core/system_colours.h"
#include "core_ui/qn_pen.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/pen.h"

namespace {

QColor FromColorRef(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// QRect::right() is left + width - 1, while a RECT's right and bottom lie one past the last pixel,
// so the edges are computed from the size.
RECT ToRect(const QRect& r)
{
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The width of a focus frame's lines in screen pixels.
constexpr int kFocusBorderWidth = 1;

} // namespace

CBufferDC::CBufferDC(QPainter* target, const RECT& rect)
    : target_(target)
    , rect_(rect)
{
    // The clip bounds are tried first; the device size stands in when there is no clip or its
    // bounds are empty.
    if (IsEmpty(rect_) && target_) {
        QRect bounds = target_->hasClipping() ? target_->clipBoundingRect().toAlignedRect() : QRect();
        if (bounds.isEmpty() && target_->device())
            bounds = QRect(0, 0, target_->device()->width(), target_->device()->height());
        rect_ = ToRect(bounds);
    }
    if (IsEmpty(rect_) || rect_.right <= 0 || rect_.bottom <= 0)
        return;
    // The image reaches from the origin to the rectangle's far corner, not just over the
    // rectangle, so that target coordinates work in it without a translation. A rectangle from
    // (100, 50) to (300, 200) needs a 300 x 200 image.
    buffer_ = QImage(rect_.right, rect_.bottom, QImage::Format_ARGB32_Premultiplied);
    if (buffer_.isNull())
        return;
    // A new QImage has undefined contents, and whatever is left unpainted is copied to the target
    // too.
    buffer_.fill(Qt::transparent);
    if (target_ && target_->device()) {
        // Dots per inch become dots per metre, 96 / 0.0254 = 3780 rounded, so fonts sized in
        // points come out as large as on the target. This is set before the painter begins on the
        // image.
        buffer_.setDotsPerMeterX(qRound(target_->device()->logicalDpiX() / 0.0254));
        buffer_.setDotsPerMeterY(qRound(target_->device()->logicalDpiY() / 0.0254));
    }
    painter_.begin(&buffer_);
    // Only the buffered rectangle is drawn: the strips above it and to its left are clipped away.
    QRegion clip(0, 0, rect_.right, rect_.bottom);
    if (rect_.top > 0)
        clip -= QRegion(0, 0, rect_.right, rect_.top);
    if (rect_.left > 0)
        clip -= QRegion(0, rect_.top, rect_.left, rect_.bottom - rect_.top);
    painter_.setClipRegion(clip);
}

// Painting has to end before the image is read. When the constructor gave up early the buffer is
// null and the target stays untouched.
CBufferDC::~CBufferDC()
{
    if (painter_.isActive())
        painter_.end();
    if (!target_ || buffer_.isNull())
        return;
    const QRect r(rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top);
    target_->save();
    // Source mode replaces the target's pixels instead of blending, so transparent parts of the
    // buffer overwrite what was there.
    target_->setCompositionMode(QPainter::CompositionMode_Source);
    target_->drawImage(r.topLeft(), buffer_, r);
    target_->restore();
}

CPenSelector::CPenSelector(QPainter* painter, COLORREF colour)
    : painter_(painter)
{
    if (!painter_)
        return;
    previous_ = painter_->pen();
    SetColor(colour);
}

CPenSelector::~CPenSelector()
{
    if (painter_)
        painter_->setPen(previous_);
}

// A cosmetic pen stays one pixel wide under a scaling transform. The saved pen is not touched
// here, so the original one is restored however often the colour changes.
void CPenSelector::SetColor(COLORREF colour)
{
    if (!painter_)
        return;
    QPen pen(FromColorRef(colour));
    pen.setWidth(1);
    pen.setCosmetic(true);
    painter_->setPen(pen);
}

// The 64-bit parameter leaves room for a negative "none" beside the full range of 32-bit colours.
CBrushSelector::CBrushSelector(QPainter* painter, int64_t colourOrNone)
    : painter_(painter)
{
    if (!painter_)
        return;
    previous_ = painter_->brush();
    if (colourOrNone < 0)
        painter_->setBrush(Qt::NoBrush);
    else
        painter_->setBrush(QBrush(FromColorRef(COLORREF(colourOrNone))));
}

CBrushSelector::~CBrushSelector()
{
    if (painter_)
        painter_->setBrush(previous_);
}

CBoldFontSelector::CBoldFontSelector(QPainter* painter, bool bold)
    : painter_(painter)
{
    if (!painter_)
        return;
    const QFont current = painter_->font();
    const bool isBold = current.weight() == QFont::Bold;
    if (bold == isBold)
        return;
    if (!bold && current.weight() != QFont::Bold)
        return;
    // Saved only once a change is certain: an empty previous_ tells the destructor and Changed()
    // that the font was left alone.
    previous_ = current;
    QFont changed = current;
    changed.setWeight(bold ? QFont::Bold : QFont::Normal);
    painter_->setFont(changed);
}

CBoldFontSelector::~CBoldFontSelector()
{
    if (painter_ && previous_)
        painter_->setFont(*previous_);
}

CTextStyleSelector::CTextStyleSelector(QPainter* painter, const QFont* font, int64_t textColourOrNone)
    : painter_(painter)
{
    if (!painter_)
        return;
    if (font) {
        previousFont_ = painter_->font();
        painter_->setFont(*font);
    }
    if (textColourOrNone >= 0) {
        previousPen_ = painter_->pen();
        // Starting from the current pen keeps its width and style; only the colour changes.
        QPen pen = painter_->pen();
        pen.setColor(FromColorRef(COLORREF(textColourOrNone)));
        painter_->setPen(pen);
    }
}

CTextStyleSelector::~CTextStyleSelector()
{
    if (!painter_)
        return;
    if (previousFont_)
        painter_->setFont(*previousFont_);
    if (previousPen_)
        painter_->setPen(*previousPen_);
}

QPixmap GrabScreenBitmap(const RECT& rect)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || IsEmpty(rect))
        return QPixmap();
    return screen->grabWindow(0, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void DrawFocusFrame(Gdiplus::Graphics* graphics, const QWidget* window, const CQNRect* rect)
{
    if (!graphics)
        return;
    CQNRect frame;
    if (rect)
        frame = *rect;
    else if (window)
        frame.SetFromClientRect(window);
    else
        return;
    const Gdiplus::GraphicsState state = graphics->Save();
    const int border = kFocusBorderWidth;
    const COLORREF highlight = GetThemeSysColor(nullptr, kColorHighlight);
    const uint8_t alpha = 0x7F;
    Gdiplus::Pen pen(Gdiplus::Color(alpha, GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)),
        QNGraphics::CQNPen::ScaledWidth(float(border)));
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    const RECT& r = frame.WinForm();
    // The far edges are drawn at x + width and y + height, so the size is one border less than the
    // rectangle's: 100 pixels across gives a width of 99. Rectangles smaller than the border are
    // held at 0.
    Gdiplus::Rect outer(r.left, r.top, std::max(0, r.right - border - r.left), std::max(0, r.bottom - border - r.top));
    graphics->DrawRectangle(&pen, outer);
    // The inset is cut down when two borders would not fit, so the inner size cannot go negative:
    // a width of 5 leaves 3, a width of 1 gets no inset and stays 1.
    const int insetX = 2 * border > outer.Width ? outer.Width / 2 : border;
    const int insetY = 2 * border > outer.Height ? outer.Height / 2 : border;
    const Gdiplus::Rect inner(outer.X + insetX, outer.Y + insetY, outer.Width - 2 * insetX, outer.Height - 2 * insetY);
    // Half of the outer alpha: 127 gives 63.5, truncated to 63.
    const uint8_t innerAlpha = uint8_t(int(alpha / 255.0f * 0.5f * 255));
    pen.SetColor(Gdiplus::Color(innerAlpha, GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)));
    graphics->DrawRectangle(&pen, inner);
    graphics->Restore(state);
}
