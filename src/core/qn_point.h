#pragma once

#include "platform/gdiplus/gdiplus_types.h"
#include "platform/system/win_types.h"

#include <cstdint>

// Which form of a CQNRect or CQNPoint was written last; the others are brought in step by SyncForms.
enum QNFormTag : int32_t {
    kFormsAgree = 0,
    kIntFormWritten = 1, // Gdiplus::Rect / Gdiplus::Point
    kFloatFormWritten = 2, // Gdiplus::RectF / Gdiplus::PointF
    kWinFormWritten = 3, // RECT / POINT
};

// A point that is at once a POINT, a Gdiplus::Point and a Gdiplus::PointF, so that any of them can be handed to
// a drawing call without conversion. Code that writes one form directly sets formTag to that form and calls
// SyncForms.
class CQNPoint : public POINT, public Gdiplus::Point, public Gdiplus::PointF {
public:
    int32_t formTag = kFormsAgree;

    CQNPoint() = default;
    // The float form as passed; the POINT and int forms round each coordinate half away from zero.
    CQNPoint(float x, float y);

    // Re-derives the other forms from the one formTag names; the tag becomes kFormsAgree.
    void SyncForms();
    // The float form as passed, the POINT and int forms rounded half away from zero; formTag is left as it is.
    void Set(float x, float y);

    POINT& WinForm() { return *this; }
    const POINT& WinForm() const { return *this; }
    Gdiplus::Point& IntForm() { return *this; }
    const Gdiplus::Point& IntForm() const { return *this; }
    Gdiplus::PointF& FloatForm() { return *this; }
    const Gdiplus::PointF& FloatForm() const { return *this; }

    Gdiplus::PointF GetPointF() const { return FloatForm(); }
    float GetFloatX() const { return Gdiplus::PointF::X; }
    float GetFloatY() const { return Gdiplus::PointF::Y; }
    // The int form (the base); a null CQNPoint pointer converts to a null Gdiplus::Point pointer.
    Gdiplus::Point* GetPoint() { return this; }
    const Gdiplus::Point* GetPoint() const { return this; }
};
