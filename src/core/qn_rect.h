#pragma once

#include "core/qn_point.h"
#include "platform/gdiplus/gdiplus_types.h"
#include "platform/system/win_types.h"

#include <cstdint>

class QWidget;

// A rectangle that is at once a RECT (left, top, right, bottom), a Gdiplus::Rect and a Gdiplus::RectF, so that
// it can be handed to Windows-shaped and GDI+-shaped calls alike. formTag names the form written last (see
// QNFormTag). Code that writes one form directly sets the tag and calls SyncForms; the operations below keep
// the forms in step themselves.
//
// From the float form, positions round up and sizes down (SyncForms, SetXYWH, the RectF constructor); the
// operations that move a rectangle by a float position (SetFloatX, SetFloatY and those built on them) take the
// floor of positions. Unless stated, an operation leaves formTag as it was.
class CQNRect : public RECT, public Gdiplus::Rect, public Gdiplus::RectF {
public:
    int32_t formTag = kFormsAgree;

    CQNRect() = default;
    CQNRect(const RECT& rect);
    CQNRect(const Gdiplus::RectF& rect);
    CQNRect(const SIZE& size);
    CQNRect(const Gdiplus::SizeF& size);
    CQNRect(const CQNRect&) = default;
    CQNRect& operator=(const CQNRect&) = default;

    CQNRect& operator=(const RECT& rect);
    CQNRect& operator=(const Gdiplus::Rect& rect);

    // Re-derives the other forms from the one formTag names; the tag becomes kFormsAgree.
    void SyncForms();

    RECT& WinForm() { return *this; }
    const RECT& WinForm() const { return *this; }
    Gdiplus::Rect& IntForm() { return *this; }
    const Gdiplus::Rect& IntForm() const { return *this; }
    Gdiplus::RectF& FloatForm() { return *this; }
    const Gdiplus::RectF& FloatForm() const { return *this; }

    void SetLTRB(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetLTRB(float left, float top, float right, float bottom);
    void SetXYWH(float x, float y, float width, float height);
    // SetXYWH with the other's float form.
    void AssignFloat(const CQNRect& other);

    void SetX(int32_t x);
    void SetY(int32_t y);
    // Moves the top edge, keeping the bottom.
    void SetTop(int32_t top);
    void SetRight(int32_t right);
    void SetHeight(int32_t height);
    void SetFloatX(float x);
    void SetFloatY(float y);
    void MoveToF(float x, float y);
    void CenterAt(float centerX, float centerY);
    void CenterIn(const CQNRect& outer);
    void CenterIn(const RECT& outer);

    // Scales the float size into the bounds' float size keeping the aspect ratio; the position is kept.
    void FitInto(const CQNRect& bounds);
    // Scales the float size by |sx|, |sy| about the float centre; a zero factor empties every form.
    void ScaleAboutCenter(float sx, float sy);
    // Non-negative float size at the origin.
    void NormalizeAtOrigin();
    // Shrinks by the inset on every side, never by more than half the int width or height.
    void Deflate(float inset);
    void Deflate(int32_t inset);
    void Deflate(int32_t insetX, int32_t insetY);

    // The smallest rectangle holding both float forms; a rectangle of no width or height takes no part.
    CQNRect Union(const CQNRect& other) const;
    // The intersection of the float forms (zero or negative size when they do not overlap; all zero when either
    // is degenerate), stored with AssignFloat. Returns this rectangle.
    CQNRect& Intersect(const CQNRect& other);
    // Strict overlap of the float forms: touching edges do not overlap.
    bool Intersects(const CQNRect& other) const;
    // The point in the float form, edges included.
    bool Contains(const POINT& point) const;
    bool operator!=(const CQNRect& other) const;

    // The float form (the base); a null CQNRect pointer converts to a null Gdiplus::RectF pointer.
    Gdiplus::RectF* GetRectF() { return this; }
    const Gdiplus::RectF* GetRectF() const { return this; }
    CQNPoint BottomLeft() const;
    // The corners (x, y) and (x + width, y + height) of the float form.
    CQNPoint TopLeft() const;
    CQNPoint BottomRight() const;
    // Zeroes the RECT, int and float forms; formTag is left as it is.
    void SetEmpty();

    // Window rectangles (defined by the widget layer, core_ui/qn_rect_window.cpp): each does nothing, the tag
    // included, for a null window or one not created yet.
    void SetFromClientRect(const QWidget* window);
    void SetFromWindowRect(const QWidget* window);
    // The frame as the user sees it (see IWindowFrameBounds), else the window rectangle.
    void SetFromVisibleWindowRect(const QWidget* window);
    // The RECT form converted from screen to the window's client coordinates.
    void ScreenToClient(const QWidget* window);

private:
    // Writes the float form and derives the others by the rule of SyncForms for the float form.
    void SetFloatForm(float x, float y, float width, float height);
    void DeflateBy(float insetX, float insetY);
    // Tag RECT, the RECT form from `read`, SyncForms; nothing for a window that does not exist.
    void ReadWindowRect(const QWidget* window, RECT (*read)(const QWidget&));
};
