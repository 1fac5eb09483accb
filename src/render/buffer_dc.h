#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <optional>

#include "core/qn_rect.h"
#include "platform/system/win_types.h"

class QWidget;
namespace Gdiplus {
class Graphics;
}

// Painter helpers for owner-drawn controls and windows: a double buffer that collects a widget's painting off
// screen and copies it to the target when it goes out of scope, and scoped selectors that put a pen, a brush or
// a font into a painter and restore the previous one.

// Painting into Painter() lands in an off-screen image in the target's coordinates; the destructor copies the
// buffered rectangle to the same place on the target. An empty rectangle buffers the target's clip bounds (the
// whole device when it has no clip).
class CBufferDC {
public:
    CBufferDC(QPainter* target, const RECT& rect);
    ~CBufferDC();
    CBufferDC(const CBufferDC&) = delete;
    CBufferDC& operator=(const CBufferDC&) = delete;

    QPainter* Painter() { return &painter_; }
    QPainter* operator->() { return &painter_; }
    const RECT& BufferedRect() const { return rect_; }
    const QImage& Buffer() const { return buffer_; }

private:
    QPainter* target_;
    RECT rect_;
    QImage buffer_;
    QPainter painter_;
};

// A solid pen one pixel wide in a colour (0x00BBGGRR); the previous pen is put back at the end.
class CPenSelector {
public:
    CPenSelector(QPainter* painter, COLORREF colour);
    ~CPenSelector();
    CPenSelector(const CPenSelector&) = delete;
    CPenSelector& operator=(const CPenSelector&) = delete;
    void SetColor(COLORREF colour);

private:
    QPainter* painter_;
    QPen previous_;
};

// A solid brush in a colour, or no brush for -1 (nothing is filled); the previous brush is put back at the end.
class CBrushSelector {
public:
    CBrushSelector(QPainter* painter, int64_t colourOrNone);
    ~CBrushSelector();
    CBrushSelector(const CBrushSelector&) = delete;
    CBrushSelector& operator=(const CBrushSelector&) = delete;

private:
    QPainter* painter_;
    QBrush previous_;
};

// Makes the painter's font bold (weight 700) or regular (400) when it is not already; a font of another weight
// (600, say) stays when regular is asked. Puts the previous font back when it changed one.
class CBoldFontSelector {
public:
    CBoldFontSelector(QPainter* painter, bool bold);
    ~CBoldFontSelector();
    CBoldFontSelector(const CBoldFontSelector&) = delete;
    CBoldFontSelector& operator=(const CBoldFontSelector&) = delete;
    bool Changed() const { return previous_.has_value(); }

private:
    QPainter* painter_;
    std::optional<QFont> previous_;
};

// A font and a text colour (0x00BBGGRR, or -1 to keep the colour) for a piece of text; both are put back at
// the end.
class CTextStyleSelector {
public:
    CTextStyleSelector(QPainter* painter, const QFont* font, int64_t textColourOrNone);
    ~CTextStyleSelector();
    CTextStyleSelector(const CTextStyleSelector&) = delete;
    CTextStyleSelector& operator=(const CTextStyleSelector&) = delete;

private:
    QPainter* painter_;
    std::optional<QFont> previousFont_;
    std::optional<QPen> previousPen_;
};

// The screen's pixels under a rectangle (screen coordinates); a null pixmap when there is no screen.
QPixmap GrabScreenBitmap(const RECT& rect);

// A focus frame: an outer frame in the highlight colour at half opacity and an inner one at a quarter, each
// the focus border's width (1 pixel, scaled by PlotRes() / ScreenRes()), drawn inside the rectangle. Without a
// rectangle the window's client rectangle is framed.
void DrawFocusFrame(Gdiplus::Graphics* graphics, const QWidget* window, const CQNRect* rect);
