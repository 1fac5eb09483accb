/*
 * Keeps the three forms of a rectangle in step: edges as a RECT, and position with size as whole
 * numbers and as floats. Assignments and setters write one form and derive the others at once,
 * while SyncForms does so after a direct write, picking the source by formTag. Geometry such as
 * Union, Intersect and FitInto is worked out on the float form, so fractions survive a chain of
 * operations. The rounding differs by route: resizing goes through SetFloatForm, which rounds
 * positions up, and moving goes through SetFloatX and SetFloatY, which round them down.
 */
#include "core/qn_rect.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// A whole float value to int32, saturating outside the range (not-a-number gives 0).
int32_t ToInt(float whole)
{
    // Not-a-number fails both range tests below and would reach the cast, whose result is then
    // undefined.
    if (std::isnan(whole))
        return 0;
    // The bound is 2^31 because INT32_MAX has no exact float. The lower test is strict, as -2^31
    // itself fits.
    if (whole >= 2147483648.0f)
        return INT32_MAX;
    if (whole < -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(whole);
}

int32_t Ceil(float value)
{
    return ToInt(std::ceil(value));
}

int32_t Floor(float value)
{
    return ToInt(std::floor(value));
}

// Sums and differences of edges wrap like the 32-bit arithmetic of the window system rather than overflow.
int32_t Add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t Sub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

} // namespace

CQNRect::CQNRect(const RECT& rect)
{
    *this = rect;
}

// The right edge is floored from X + Width, whereas SetFloatForm adds the rounded size to the
// rounded position: X 10.4 and Width 20.5 give right 30 here and 31 there.
CQNRect::CQNRect(const Gdiplus::RectF& rect)
    : RECT{Ceil(rect.X), Ceil(rect.Y), Floor(rect.X + rect.Width), Floor(rect.Y + rect.Height)}
    , Gdiplus::Rect(Ceil(rect.X), Ceil(rect.Y), Floor(rect.Width), Floor(rect.Height))
    , Gdiplus::RectF(rect)
{
}

CQNRect::CQNRect(const SIZE& size)
    : RECT{0, 0, size.cx, size.cy}
    , Gdiplus::Rect(0, 0, size.cx, size.cy)
    , Gdiplus::RectF(0.0f, 0.0f, static_cast<float>(size.cx), static_cast<float>(size.cy))
{
}

CQNRect::CQNRect(const Gdiplus::SizeF& size)
    : RECT{0, 0, Floor(size.Width), Floor(size.Height)}
    , Gdiplus::Rect(0, 0, Floor(size.Width), Floor(size.Height))
    , Gdiplus::RectF(0.0f, 0.0f, size.Width, size.Height)
{
}

CQNRect& CQNRect::operator=(const RECT& rect)
{
    SetLTRB(rect.left, rect.top, rect.right, rect.bottom);
    return *this;
}

CQNRect& CQNRect::operator=(const Gdiplus::Rect& rect)
{
    // SyncForms passes this object's own int form, so it must be written first, unchanged, and
    // stay the source for the lines below.
    IntForm() = rect;
    WinForm() = RECT{rect.X, rect.Y, Add(rect.X, rect.Width), Add(rect.Y, rect.Height)};
    FloatForm() = Gdiplus::RectF(static_cast<float>(rect.X), static_cast<float>(rect.Y), static_cast<float>(rect.Width),
        static_cast<float>(rect.Height));
    return *this;
}

void CQNRect::SyncForms()
{
    switch (formTag) {
    case kIntFormWritten:
        *this = IntForm();
        break;
    case kFloatFormWritten:
        SetFloatForm(Gdiplus::RectF::X, Gdiplus::RectF::Y, Gdiplus::RectF::Width, Gdiplus::RectF::Height);
        break;
    case kWinFormWritten:
        SetLTRB(left, top, right, bottom);
        break;
    default:
        break;
    }
    formTag = kFormsAgree;
}

// The arguments are taken by value because SyncForms passes the fields being overwritten. The RECT
// comes from the rounded int form, so those two agree: x 10.4 and width 20.5 give left 11, width
// 20 and right 31.
void CQNRect::SetFloatForm(float x, float y, float width, float height)
{
    FloatForm() = Gdiplus::RectF(x, y, width, height);
    Gdiplus::Rect& i = IntForm();
    i = Gdiplus::Rect(Ceil(x), Ceil(y), Floor(width), Floor(height));
    WinForm() = RECT{i.X, i.Y, Add(i.X, i.Width), Add(i.Y, i.Height)};
}

void CQNRect::SetLTRB(int32_t l, int32_t t, int32_t r, int32_t b)
{
    WinForm() = RECT{l, t, r, b};
    // A right edge left of the left one is kept as a negative width; nothing is swapped.
    const int32_t width = Sub(r, l);
    const int32_t height = Sub(b, t);
    IntForm() = Gdiplus::Rect(l, t, width, height);
    FloatForm() = Gdiplus::RectF(
        static_cast<float>(l), static_cast<float>(t), static_cast<float>(width), static_cast<float>(height));
}

// Rounds the edges inward and takes the int size from them: 0.5 to 10.5 gives left 1, right 10 and
// int width 9, though the float width is 10.
void CQNRect::SetLTRB(float l, float t, float r, float b)
{
    FloatForm() = Gdiplus::RectF(l, t, r - l, b - t);
    WinForm() = RECT{Ceil(l), Ceil(t), Floor(r), Floor(b)};
    IntForm() = Gdiplus::Rect(left, top, Sub(right, left), Sub(bottom, top));
}

void CQNRect::SetXYWH(float x, float y, float width, float height)
{
    SetFloatForm(x, y, width, height);
}

// Only the other's float form counts; its RECT and int forms are derived afresh here, whatever its
// tag says.
void CQNRect::AssignFloat(const CQNRect& other)
{
    const Gdiplus::RectF f = other.FloatForm();
    SetXYWH(f.X, f.Y, f.Width, f.Height);
}

// A move: both widths stay, and the right edge follows from the int one.
void CQNRect::SetX(int32_t x)
{
    left = Gdiplus::Rect::X = x;
    Gdiplus::RectF::X = static_cast<float>(x);
    right = Add(x, Gdiplus::Rect::Width);
}

void CQNRect::SetY(int32_t y)
{
    top = Gdiplus::Rect::Y = y;
    Gdiplus::RectF::Y = static_cast<float>(y);
    bottom = Add(y, Gdiplus::Rect::Height);
}

void CQNRect::SetTop(int32_t t)
{
    top = Gdiplus::Rect::Y = t;
    Gdiplus::RectF::Y = static_cast<float>(t);
    // The height is measured from the RECT's bottom, so a fraction in the float height is lost.
    Gdiplus::Rect::Height = Sub(bottom, t);
    Gdiplus::RectF::Height = static_cast<float>(Gdiplus::Rect::Height);
}

void CQNRect::SetRight(int32_t r)
{
    right = r;
    Gdiplus::Rect::Width = Sub(r, left);
    Gdiplus::RectF::Width = static_cast<float>(Gdiplus::Rect::Width);
}

void CQNRect::SetHeight(int32_t height)
{
    Gdiplus::Rect::Height = height;
    Gdiplus::RectF::Height = static_cast<float>(height);
    bottom = Add(top, height);
}

// Leaves both widths alone, so repeated moves do not wear the size down. With x 2.6 and float
// width 10.5, left is 2 and right is 13, the floor of 13.1.
void CQNRect::SetFloatX(float x)
{
    Gdiplus::RectF::X = x;
    left = Gdiplus::Rect::X = Floor(x);
    right = Floor(x + Gdiplus::RectF::Width);
}

void CQNRect::SetFloatY(float y)
{
    Gdiplus::RectF::Y = y;
    top = Gdiplus::Rect::Y = Floor(y);
    bottom = Floor(y + Gdiplus::RectF::Height);
}

void CQNRect::MoveToF(float x, float y)
{
    SetFloatX(x);
    SetFloatY(y);
}

void CQNRect::CenterAt(float centerX, float centerY)
{
    SetFloatX(centerX - Gdiplus::RectF::Width * 0.5f);
    SetFloatY(centerY - Gdiplus::RectF::Height * 0.5f);
}

// An outer rectangle smaller than this one gives a negative offset, so the overhang is equal on
// both sides.
void CQNRect::CenterIn(const CQNRect& outer)
{
    const Gdiplus::RectF& o = outer.FloatForm();
    SetFloatX((o.Width - Gdiplus::RectF::Width) * 0.5f + o.X);
    SetFloatY((o.Height - Gdiplus::RectF::Height) * 0.5f + o.Y);
}

void CQNRect::CenterIn(const RECT& outer)
{
    SetFloatX((static_cast<float>(Sub(outer.right, outer.left)) - Gdiplus::RectF::Width) * 0.5f
        + static_cast<float>(outer.left));
    SetFloatY((static_cast<float>(Sub(outer.bottom, outer.top)) - Gdiplus::RectF::Height) * 0.5f
        + static_cast<float>(outer.top));
}

void CQNRect::FitInto(const CQNRect& bounds)
{
    formTag = kFloatFormWritten;
    // All four sizes are read before any is written, so the bounds may be this rectangle itself.
    const float w = Gdiplus::RectF::Width;
    const float h = Gdiplus::RectF::Height;
    const float boundsW = bounds.Gdiplus::RectF::Width;
    const float boundsH = bounds.Gdiplus::RectF::Height;
    if (w > FLT_EPSILON && h > FLT_EPSILON) {
        // True when filling the width would make the height too large. For 100x200 in 100x100 that
        // height is 200, so the result is 50x100; for 200x100 it is 50, giving 100x50.
        if (boundsH < h * boundsW / w) {
            Gdiplus::RectF::Height = boundsH;
            Gdiplus::RectF::Width = w * boundsH / h;
        } else {
            Gdiplus::RectF::Height = h * boundsW / w;
            Gdiplus::RectF::Width = boundsW;
        }
    } else {
        // Without a usable size there is no ratio to keep, so the bounds' size is taken whole.
        Gdiplus::RectF::Width = boundsW;
        Gdiplus::RectF::Height = boundsH;
    }
    SyncForms();
}

void CQNRect::ScaleAboutCenter(float sx, float sy)
{
    if (sx == 0.0f || sy == 0.0f) {
        WinForm() = RECT{};
        IntForm() = Gdiplus::Rect();
        FloatForm() = Gdiplus::RectF();
        return;
    }
    // The centre must be taken before the size changes. X 10 and width 20 scaled by 2 keep centre
    // 20, giving X 0 and width 40.
    const float centerX = Gdiplus::RectF::X + Gdiplus::RectF::Width * 0.5f;
    const float centerY = Gdiplus::RectF::Y + Gdiplus::RectF::Height * 0.5f;
    formTag = kFloatFormWritten;
    Gdiplus::RectF::Width *= std::fabs(sx);
    Gdiplus::RectF::Height *= std::fabs(sy);
    // Needed for the int size, which CenterAt does not touch; CenterAt then replaces the positions
    // rounded up here.
    SyncForms();
    CenterAt(centerX, centerY);
}

void CQNRect::NormalizeAtOrigin()
{
    Gdiplus::RectF::Width = std::fabs(Gdiplus::RectF::Width);
    Gdiplus::RectF::Height = std::fabs(Gdiplus::RectF::Height);
    Gdiplus::RectF::X = 0.0f;
    Gdiplus::RectF::Y = 0.0f;
    formTag = kFloatFormWritten;
    SyncForms();
}

void CQNRect::DeflateBy(float insetX, float insetY)
{
    const float width = static_cast<float>(Gdiplus::Rect::Width);
    const float height = static_cast<float>(Gdiplus::Rect::Height);
    // An inset of 8 on an int width of 10 is cut to 5, so the edges meet and do not cross. A
    // negative inset grows a rectangle of non-negative size.
    const float dx = 2.0f * insetX > width ? width * 0.5f : insetX;
    const float dy = 2.0f * insetY > height ? height * 0.5f : insetY;
    Gdiplus::RectF::X += dx;
    Gdiplus::RectF::Y += dy;
    Gdiplus::RectF::Width -= 2.0f * dx;
    Gdiplus::RectF::Height -= 2.0f * dy;
    formTag = kFloatFormWritten;
    SyncForms();
}

void CQNRect::Deflate(float inset)
{
    DeflateBy(inset, inset);
}

void CQNRect::Deflate(int32_t inset)
{
    DeflateBy(static_cast<float>(inset), static_cast<float>(inset));
}

void CQNRect::Deflate(int32_t insetX, int32_t insetY)
{
    DeflateBy(static_cast<float>(insetX), static_cast<float>(insetY));
}

CQNRect CQNRect::Union(const CQNRect& other) const
{
    const Gdiplus::RectF& a = FloatForm();
    const Gdiplus::RectF& b = other.FloatForm();
    // When both are degenerate, this rectangle is the one returned.
    if (b.Width <= FLT_EPSILON || b.Height <= FLT_EPSILON)
        return CQNRect(a);
    if (a.Width <= FLT_EPSILON || a.Height <= FLT_EPSILON)
        return CQNRect(b);
    const float l = std::min(a.X, b.X);
    const float t = std::min(a.Y, b.Y);
    const float r = std::max(a.X + a.Width, b.X + b.Width);
    const float btm = std::max(a.Y + a.Height, b.Y + b.Height);
    return CQNRect(Gdiplus::RectF(l, t, r - l, btm - t));
}

CQNRect& CQNRect::Intersect(const CQNRect& other)
{
    const Gdiplus::RectF a = FloatForm();
    const Gdiplus::RectF& b = other.FloatForm();
    Gdiplus::RectF result;
    // Spans 0 to 10 and 20 to 30 pass this test and give X 20 with width -10, so callers must
    // check the size for an overlap.
    if (a.Width > FLT_EPSILON && a.Height > FLT_EPSILON && b.Width > FLT_EPSILON && b.Height > FLT_EPSILON) {
        const float l = std::max(a.X, b.X);
        const float t = std::max(a.Y, b.Y);
        result = Gdiplus::RectF(
            l, t, std::min(a.X + a.Width, b.X + b.Width) - l, std::min(a.Y + a.Height, b.Y + b.Height) - t);
    }
    SetXYWH(result.X, result.Y, result.Width, result.Height);
    return *this;
}

// Has no test for degenerate sizes, unlike Intersect: a zero-width rectangle at 5 overlaps one
// spanning 0 to 10 if their heights overlap.
bool CQNRect::Intersects(const CQNRect& other) const
{
    const Gdiplus::RectF& a = FloatForm();
    const Gdiplus::RectF& b = other.FloatForm();
    return a.X < b.X + b.Width && a.Y < b.Y + b.Height && b.X < a.X + a.Width && b.Y < a.Y + a.Height;
}

// With the far edges included, a width of 10 at 0 accepts x from 0 to 10, eleven whole positions;
// PtInRect would leave out the last.
bool CQNRect::Contains(const POINT& point) const
{
    const Gdiplus::RectF& a = FloatForm();
    const float px = static_cast<float>(point.x);
    const float py = static_cast<float>(point.y);
    return a.X <= px && px <= a.X + a.Width && a.Y <= py && py <= a.Y + a.Height;
}

// Compares floats exactly, with no tolerance; the other forms and the tag play no part.
bool CQNRect::operator!=(const CQNRect& other) const
{
    const Gdiplus::RectF& a = FloatForm();
    const Gdiplus::RectF& b = other.FloatForm();
    return a.X != b.X || a.Y != b.Y || a.Width != b.Width || a.Height != b.Height;
}

// The point's whole forms round half away from zero, so they can differ from this RECT: Y 0 and
// height 10.5 give 11, where SetFloatForm puts bottom at 10.
CQNPoint CQNRect::BottomLeft() const
{
    return CQNPoint(Gdiplus::RectF::X, Gdiplus::RectF::Y + Gdiplus::RectF::Height);
}

CQNPoint CQNRect::TopLeft() const
{
    return CQNPoint(Gdiplus::RectF::X, Gdiplus::RectF::Y);
}

CQNPoint CQNRect::BottomRight() const
{
    return CQNPoint(Gdiplus::RectF::X + Gdiplus::RectF::Width, Gdiplus::RectF::Y + Gdiplus::RectF::Height);
}

void CQNRect::SetEmpty()
{
    SetLTRB(int32_t(0), int32_t(0), int32_t(0), int32_t(0));
}
