/*
 * Checks a rectangle and a point that hold the same geometry in three forms, a Windows struct, an
 * integer form and a float form, with a tag that names the form written last. Code may write one
 * form directly, set the tag and call SyncForms to rebuild the others, or use setters that update
 * all three at once. FormsOf flattens a rectangle so that one comparison covers every form and the
 * tag. The expected values pin down the rounding, which differs between operations, and which
 * operations reset the tag. The window tests use real widgets, with a fake service for the visible
 * frame.
 */
#include "core/qn_rect.h"
#include "core_ui/window_frame_bounds.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// All three forms and the tag: RECT, int and float forms.
struct Forms {
    // The RECT form holds edges while the other two hold position and size, so left 10 with width
    // 30 shows up as right 40.
    int32_t l, t, r, b;
    int32_t ix, iy, iw, ih;
    float fx, fy, fw, fh;
    int32_t tag;
    // Floats are compared exactly, so the expected values must be what the arithmetic yields to
    // the last bit.
    bool operator==(const Forms&) const = default;
};

Forms FormsOf(const CQNRect& r)
{
    // The integer and float forms use the same member names X, Y, Width and Height, so each is
    // read through its own accessor.
    const Gdiplus::Rect& i = r.IntForm();
    const Gdiplus::RectF& f = r.FloatForm();
    return {r.left, r.top, r.right, r.bottom, i.X, i.Y, i.Width, i.Height, f.X, f.Y, f.Width, f.Height, r.formTag};
}

// googletest finds this function by argument-dependent lookup and prints a failed comparison with
// it, so it has to stay in the namespace of Forms.
void PrintTo(const Forms& f, std::ostream* os)
{
    *os << "RECT(" << f.l << "," << f.t << "," << f.r << "," << f.b << ") int(" << f.ix << "," << f.iy << "," << f.iw
        << "," << f.ih << ") float(" << f.fx << "," << f.fy << "," << f.fw << "," << f.fh << ") tag " << f.tag;
}

// The tag is 0 in the result: the default constructor sets it so, and assignment leaves it alone.
CQNRect Whole(int32_t x, int32_t y, int32_t w, int32_t h)
{
    CQNRect r;
    r = Gdiplus::Rect(x, y, w, h);
    return r;
}

} // namespace

TEST(QNRect, ConstructionAndAssignment)
{
    struct Case {
        const char* name;
        std::function<CQNRect()> make;
        Forms expected;
    };
    // Building from floats rounds positions up and sizes down, and takes the right and bottom
    // edges down from the float sum. For x -1.5 and width 3.75, left is -1, the integer width is
    // 3, and right is 2, from 2.25.
    const Case cases[] = {
        {"default", [] { return CQNRect(); }, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"RECT",
            [] {
                return CQNRect(RECT{1, 2, 11, 22});
            },
            {1, 2, 11, 22, 1, 2, 10, 20, 1, 2, 10, 20, 0}},
        {"RectF", [] { return CQNRect(Gdiplus::RectF(0.5f, 0.5f, 10, 10)); },
            {1, 1, 10, 10, 1, 1, 10, 10, 0.5f, 0.5f, 10, 10, 0}},
        {"RectF negative", [] { return CQNRect(Gdiplus::RectF(-1.5f, -0.25f, 3.75f, 2.5f)); },
            {-1, 0, 2, 2, -1, 0, 3, 2, -1.5f, -0.25f, 3.75f, 2.5f, 0}},
        {"SIZE",
            [] {
                return CQNRect(SIZE{30, 40});
            },
            {0, 0, 30, 40, 0, 0, 30, 40, 0, 0, 30, 40, 0}},
        {"SizeF", [] { return CQNRect(Gdiplus::SizeF(30.9f, 40.1f)); },
            {0, 0, 30, 40, 0, 0, 30, 40, 0, 0, 30.9f, 40.1f, 0}},
        {"= Rect", [] { return Whole(3, 4, 5, 6); }, {3, 4, 8, 10, 3, 4, 5, 6, 3, 4, 5, 6, 0}},
        {"= RECT",
            [] {
                CQNRect r;
                // Reversed edges are kept as they are, not swapped: 2 - 5 gives width -3 and 1 - 5
                // gives height -4.
                r = RECT{5, 5, 2, 1};
                return r;
            },
            {5, 5, 2, 1, 5, 5, -3, -4, 5, 5, -3, -4, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormsOf(c.make()), c.expected) << c.name;

    // Assignment leaves the tag as it was.
    CQNRect tagged;
    tagged.formTag = kIntFormWritten;
    tagged = RECT{0, 0, 1, 1};
    EXPECT_EQ(tagged.formTag, kIntFormWritten);
    tagged = Gdiplus::Rect(0, 0, 1, 1);
    EXPECT_EQ(tagged.formTag, kIntFormWritten);
}

TEST(QNRect, SyncFormsFromEachForm)
{
    // Int form written.
    CQNRect r = Whole(1, 1, 1, 1);
    // Writing through the accessor changes this one form only. The tag tells SyncForms which form
    // to copy from; here right becomes -4 + 10 = 6 and bottom 6 + 3 = 9, and the tag returns to 0.
    r.IntForm() = Gdiplus::Rect(-4, 6, 10, 3);
    r.formTag = kIntFormWritten;
    r.SyncForms();
    EXPECT_EQ(FormsOf(r), (Forms{-4, 6, 6, 9, -4, 6, 10, 3, -4, 6, 10, 3, 0}));

    // Float form written: positions round up, sizes down, and the RECT follows the int form.
    r.FloatForm() = Gdiplus::RectF(0.5f, 0.5f, 10, 10);
    r.formTag = kFloatFormWritten;
    r.SyncForms();
    EXPECT_EQ(FormsOf(r), (Forms{1, 1, 11, 11, 1, 1, 10, 10, 0.5f, 0.5f, 10, 10, 0}));
    // Rounding down also applies to a negative size: height -0.5 becomes -1, so bottom is 3 - 1 =
    // 2, above top.
    r.FloatForm() = Gdiplus::RectF(-1.5f, 3.0f, 2.9f, -0.5f);
    r.formTag = kFloatFormWritten;
    r.SyncForms();
    EXPECT_EQ(FormsOf(r), (Forms{-1, 3, 1, 2, -1, 3, 2, -1, -1.5f, 3.0f, 2.9f, -0.5f, 0}));

    // RECT written.
    r.WinForm() = RECT{10, 20, 15, 18};
    r.formTag = kWinFormWritten;
    r.SyncForms();
    EXPECT_EQ(FormsOf(r), (Forms{10, 20, 15, 18, 10, 20, 5, -2, 10, 20, 5, -2, 0}));

    // With tag 0 nothing changes.
    r.left = 99;
    // A direct write without a tag is not passed on: left is 99 while the integer form still says
    // 10.
    r.SyncForms();
    EXPECT_EQ(r.left, 99);
    EXPECT_EQ(r.IntForm().X, 10);
}

TEST(QNRect, WritesKeepTheFormsInStep)
{
    struct Case {
        const char* name;
        std::function<void(CQNRect&)> write;
        Forms expected;
    };
    // Each write starts from the int rectangle (10, 20, 30, 40) with the int form tag left on, to show which
    // writes leave the tag alone and which settle it.
    const Case cases[] = {
        {"SetLTRB ints", [](CQNRect& r) { r.SetLTRB(1, 2, 5, 9); }, {1, 2, 5, 9, 1, 2, 4, 7, 1, 2, 4, 7, 1}},
        {"SetLTRB floats", [](CQNRect& r) { r.SetLTRB(0.5f, -1.5f, 10.5f, 3.0f); },
            {1, -1, 10, 3, 1, -1, 9, 4, 0.5f, -1.5f, 10, 4.5f, 1}},
        {"SetXYWH", [](CQNRect& r) { r.SetXYWH(-1.5f, 0.25f, 10.75f, 5.5f); },
            {-1, 1, 9, 6, -1, 1, 10, 5, -1.5f, 0.25f, 10.75f, 5.5f, 1}},
        {"AssignFloat", [](CQNRect& r) { r.AssignFloat(CQNRect(Gdiplus::RectF(0.5f, 0.5f, 10, 10))); },
            {1, 1, 11, 11, 1, 1, 10, 10, 0.5f, 0.5f, 10, 10, 1}},
        {"SetX", [](CQNRect& r) { r.SetX(-5); }, {-5, 20, 25, 60, -5, 20, 30, 40, -5, 20, 30, 40, 1}},
        {"SetY", [](CQNRect& r) { r.SetY(7); }, {10, 7, 40, 47, 10, 7, 30, 40, 10, 7, 30, 40, 1}},
        {"SetTop", [](CQNRect& r) { r.SetTop(50); }, {10, 50, 40, 60, 10, 50, 30, 10, 10, 50, 30, 10, 1}},
        {"SetRight", [](CQNRect& r) { r.SetRight(15); }, {10, 20, 15, 60, 10, 20, 5, 40, 10, 20, 5, 40, 1}},
        {"SetHeight", [](CQNRect& r) { r.SetHeight(3); }, {10, 20, 40, 23, 10, 20, 30, 3, 10, 20, 30, 3, 1}},
        {"SetFloatX", [](CQNRect& r) { r.SetFloatX(-1.5f); }, {-2, 20, 28, 60, -2, 20, 30, 40, -1.5f, 20, 30, 40, 1}},
        {"SetFloatY", [](CQNRect& r) { r.SetFloatY(0.5f); }, {10, 0, 40, 40, 10, 0, 30, 40, 10, 0.5f, 30, 40, 1}},
        {"MoveToF", [](CQNRect& r) { r.MoveToF(2.5f, -0.5f); }, {2, -1, 32, 39, 2, -1, 30, 40, 2.5f, -0.5f, 30, 40, 1}},
        {"CenterAt", [](CQNRect& r) { r.CenterAt(0, 0); }, {-15, -20, 15, 20, -15, -20, 30, 40, -15, -20, 30, 40, 1}},
        {"CenterIn CQNRect", [](CQNRect& r) { r.CenterIn(Whole(0, 0, 35, 45)); },
            {2, 2, 32, 42, 2, 2, 30, 40, 2.5f, 2.5f, 30, 40, 1}},
        {"CenterIn RECT",
            [](CQNRect& r) {
                // The target is 31 wide and the rectangle 30, so the float x is 100 + 0.5 and the
                // whole-number forms round it down to 100.
                r.CenterIn(RECT{100, 100, 131, 140});
            },
            {100, 100, 130, 140, 100, 100, 30, 40, 100.5f, 100, 30, 40, 1}},
        {"FitInto", [](CQNRect& r) { r.FitInto(Whole(0, 0, 15, 100)); },
            {10, 20, 25, 40, 10, 20, 15, 20, 10, 20, 15, 20, 0}},
        {"ScaleAboutCenter", [](CQNRect& r) { r.ScaleAboutCenter(-2, 0.5f); },
            {-5, 30, 55, 50, -5, 30, 60, 20, -5, 30, 60, 20, 0}},
        {"NormalizeAtOrigin", [](CQNRect& r) { r.NormalizeAtOrigin(); }, {0, 0, 30, 40, 0, 0, 30, 40, 0, 0, 30, 40, 0}},
        {"Deflate float", [](CQNRect& r) { r.Deflate(2.5f); },
            {13, 23, 38, 58, 13, 23, 25, 35, 12.5f, 22.5f, 25, 35, 0}},
        {"Deflate int", [](CQNRect& r) { r.Deflate(20); }, {25, 40, 25, 40, 25, 40, 0, 0, 25, 40, 0, 0, 0}},
        {"Deflate xy", [](CQNRect& r) { r.Deflate(1, 3); }, {11, 23, 39, 57, 11, 23, 28, 34, 11, 23, 28, 34, 0}},
        {"Intersect", [](CQNRect& r) { r.Intersect(Whole(25, 0, 100, 30)); },
            {25, 20, 40, 30, 25, 20, 15, 10, 25, 20, 15, 10, 1}},
    };
    // Of these writes, FitInto, ScaleAboutCenter, NormalizeAtOrigin and the Deflate calls reset
    // the tag to 0; the others leave it at 1. A caller that mixes direct writes with the second
    // group still has a pending tag afterwards.
    for (const Case& c : cases) {
        CQNRect r = Whole(10, 20, 30, 40);
        r.formTag = kIntFormWritten;
        c.write(r);
        EXPECT_EQ(FormsOf(r), c.expected) << c.name;
    }
}

TEST(QNRect, RoundingEdgeCases)
{
    CQNRect r = Whole(0, 0, 10, 10);
    // The same -1.5 goes down to -2 here and up to -1 through SetXYWH below, so the two calls
    // can't be swapped without moving the rectangle by a pixel.
    r.SetFloatX(-1.5f);
    EXPECT_EQ(r.left, -2);
    r.SetXYWH(-1.5f, 0, 10, 10);
    EXPECT_EQ(r.left, -1);
    // The RectF constructor floors the right edge, SyncForms derives it from the int form.
    const CQNRect direct(Gdiplus::RectF(0.5f, 0.5f, 10, 10));
    // Left is 0.5 rounded up to 1 and right is 10.5 rounded down to 10, so the edges are 9 apart
    // while the integer width is 10.
    EXPECT_EQ(direct.right - direct.left, 9);
    EXPECT_EQ(direct.IntForm().Width, 10);
    // Huge and not-a-number coordinates saturate instead of overflowing.
    const CQNRect huge(Gdiplus::RectF(-1e20f, NAN, 1e20f, 1e20f));
    EXPECT_EQ(huge.left, INT32_MIN);
    // Not-a-number has no nearest limit and becomes 0.
    EXPECT_EQ(huge.top, 0);
    EXPECT_EQ(huge.IntForm().Width, INT32_MAX);
}

TEST(QNRect, FitInto)
{
    struct Case {
        float w, h, fitW, fitH;
    };
    // The smaller of the two ratios scales both sides: 200x100 into 50x50 uses 50/200 and gives
    // 50x25. With a zero side there is no proportion to keep, and the result takes the full target
    // size.
    const Case cases[] = {{200, 100, 50, 25}, {100, 200, 25, 50}, {0, 0, 50, 50}, {100, 100, 50, 50}, {1, 0, 50, 50}};
    for (const Case& c : cases) {
        CQNRect r(Gdiplus::RectF(3, 4, c.w, c.h));
        r.FitInto(Whole(0, 0, 50, 50));
        EXPECT_EQ(r.FloatForm().Width, c.fitW) << c.w << "x" << c.h;
        EXPECT_EQ(r.FloatForm().Height, c.fitH) << c.w << "x" << c.h;
        // Only the size is fitted; the rectangle stays at its own position and does not move to
        // the target's.
        EXPECT_EQ(r.FloatForm().X, 3.0f);
        EXPECT_EQ(r.formTag, kFormsAgree);
    }
}

TEST(QNRect, ScaleAboutCenter)
{
    CQNRect r = Whole(10, 20, 30, 40);
    r.formTag = kIntFormWritten;
    // A zero factor on one axis empties the whole rectangle, position included, and unlike
    // ordinary scaling leaves the tag as it was.
    r.ScaleAboutCenter(0, 2);
    EXPECT_EQ(FormsOf(r), (Forms{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kIntFormWritten}));

    r = Whole(10, 20, 30, 40);
    // The sign of a factor is ignored, so -2 doubles the size instead of mirroring it. The centre
    // stays at 10 + 15 = 25 and 20 + 20 = 40.
    r.ScaleAboutCenter(-2, -2);
    EXPECT_EQ(r.FloatForm().Width, 60.0f);
    EXPECT_EQ(r.FloatForm().Height, 80.0f);
    EXPECT_EQ(r.FloatForm().X + r.FloatForm().Width * 0.5f, 25.0f);
    EXPECT_EQ(r.FloatForm().Y + r.FloatForm().Height * 0.5f, 40.0f);
}

TEST(QNRect, DeflateIsCappedAtHalfTheSize)
{
    CQNRect r = Whole(0, 0, 15, 40);
    // The cap works on each axis by itself: half of 15 is 7.5, so the width shrinks to 0 instead
    // of -5, while the height loses the full 10 on both sides.
    r.Deflate(10);
    EXPECT_EQ(r.FloatForm().X, 7.5f);
    EXPECT_EQ(r.FloatForm().Y, 10.0f);
    EXPECT_EQ(r.FloatForm().Width, 0.0f);
    EXPECT_EQ(r.FloatForm().Height, 20.0f);
}

TEST(QNRect, UnionIntersectionAndHitTests)
{
    const CQNRect a = Whole(0, 0, 10, 10);
    // A rectangle without width or height adds nothing to a union, whichever side of the call it
    // is on, even if it reaches past the other one as this one does down to 15.
    EXPECT_EQ(FormsOf(a.Union(Whole(5, 5, 0, 10))), FormsOf(a));
    EXPECT_EQ(FormsOf(Whole(5, 5, 10, 0).Union(a)), FormsOf(a));
    // Left is -2.5 and right stays 10, which gives the float width 12.5; the integer form has -2
    // and 12, and the RECT still ends at 10.
    const CQNRect u = a.Union(CQNRect(Gdiplus::RectF(-2.5f, 4, 5, 20)));
    EXPECT_EQ(FormsOf(u), (Forms{-2, 0, 10, 24, -2, 0, 12, 24, -2.5f, 0, 12.5f, 24, 0}));

    CQNRect apart = a;
    // Rectangles that do not overlap leave a negative size, here from left 20 to right 10, rather
    // than an empty rectangle at the origin. An operand with no width, as below, gives all zeros
    // instead.
    apart.Intersect(Whole(20, 20, 5, 5));
    EXPECT_EQ(apart.FloatForm().X, 20.0f);
    EXPECT_EQ(apart.FloatForm().Y, 20.0f);
    EXPECT_EQ(apart.FloatForm().Width, -10.0f);
    EXPECT_EQ(apart.FloatForm().Height, -10.0f);
    CQNRect degenerate = a;
    degenerate.Intersect(Whole(3, 3, 0, 5));
    EXPECT_EQ(FormsOf(degenerate), (Forms{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    EXPECT_FALSE(a.Intersects(Whole(20, 20, 5, 5)));
    // Sharing an edge is not an overlap, yet Contains below accepts a point on that same right
    // edge at x 10.
    EXPECT_FALSE(a.Intersects(Whole(10, 0, 5, 5)));
    EXPECT_TRUE(a.Intersects(Whole(9, 9, 5, 5)));
    EXPECT_TRUE(a.Contains(POINT{10, 5}));
    EXPECT_TRUE(a.Contains(POINT{0, 0}));
    EXPECT_FALSE(a.Contains(POINT{11, 5}));
    EXPECT_FALSE(a.Contains(POINT{5, -1}));

    EXPECT_FALSE(a != Whole(0, 0, 10, 10));
    // The RECT and integer forms are equal here, since 10.5 rounds down to 10; the float height
    // alone makes the difference.
    EXPECT_TRUE(a != CQNRect(Gdiplus::RectF(0, 0, 10, 10.5f)));
}

TEST(QNRect, BasesAndBottomLeft)
{
    CQNRect r(Gdiplus::RectF(1.5f, 2.5f, 3, 4));
    EXPECT_EQ(r.GetRectF(), static_cast<Gdiplus::RectF*>(&r));
    CQNRect* none = nullptr;
    // Converting a null pointer to a base must give null even where the base lies at an offset
    // inside the object.
    EXPECT_EQ(static_cast<Gdiplus::RectF*>(none), nullptr);
    EXPECT_EQ(static_cast<RECT*>(none), nullptr);
    const CQNPoint p = r.BottomLeft();
    EXPECT_EQ(p.GetFloatX(), 1.5f);
    EXPECT_EQ(p.GetFloatY(), 6.5f);
    // A point rounds to the nearest whole number, with halves away from zero: 1.5 gives 2 and 6.5
    // gives 7.
    EXPECT_EQ(p.IntForm().X, 2);
    EXPECT_EQ(p.IntForm().Y, 7);
}

TEST(QNRect, CornersAndSetEmpty)
{
    CQNRect r(Gdiplus::RectF(-1.5f, 2.25f, 3.5f, 4.5f));
    const CQNPoint topLeft = r.TopLeft(), bottomRight = r.BottomRight();
    EXPECT_EQ(topLeft.GetFloatX(), -1.5f);
    EXPECT_EQ(topLeft.GetFloatY(), 2.25f);
    // The corner is rounded as a point, so -1.5 becomes -2, although the rectangle's own left is
    // -1.
    EXPECT_EQ(topLeft.IntForm().X, -2);
    EXPECT_EQ(topLeft.POINT::y, 2);
    EXPECT_EQ(bottomRight.GetFloatX(), 2.0f);
    EXPECT_EQ(bottomRight.GetFloatY(), 6.75f);
    EXPECT_EQ(bottomRight.IntForm().Y, 7);

    for (int32_t tag : {kFormsAgree, kFloatFormWritten, kWinFormWritten}) {
        r = Whole(3, 4, 5, 6);
        // The forms are made to disagree first, so the check covers clearing each of them and not
        // just the one the tag names.
        r.FloatForm() = Gdiplus::RectF(3.5f, 4.5f, 5.5f, 6.5f);
        r.formTag = tag;
        r.SetEmpty();
        EXPECT_EQ(FormsOf(r), (Forms{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, tag}));
    }
}

TEST(QNPoint, SetKeepsTheFloatsAndTheTagAndRoundsTheRest)
{
    struct Case {
        float x, y;
        int32_t ix, iy;
    };
    const Case cases[] = {{2.5f, -2.5f, 3, -3}, {0.49f, -0.51f, 0, -1}, {-7.5f, 7.49f, -8, 7}};
    for (const Case& c : cases) {
        // Starts from other coordinates and a tag that is not 0, so a value left over or a tag
        // reset by Set would show.
        CQNPoint p(100, 200);
        p.formTag = kWinFormWritten;
        p.Set(c.x, c.y);
        EXPECT_EQ(p.GetFloatX(), c.x);
        EXPECT_EQ(p.GetFloatY(), c.y);
        EXPECT_EQ(p.POINT::x, c.ix);
        EXPECT_EQ(p.POINT::y, c.iy);
        EXPECT_EQ(p.IntForm().X, c.ix);
        EXPECT_EQ(p.IntForm().Y, c.iy);
        EXPECT_EQ(p.formTag, kWinFormWritten);
    }
}

TEST(QNPoint, FormsAndSync)
{
    struct Case {
        float x, y;
        int32_t ix, iy;
    };
    const Case cases[] = {{2.5f, -2.5f, 3, -3}, {0.49f, -0.49f, 0, 0}, {-7.5f, 7.49f, -8, 7}};
    for (const Case& c : cases) {
        // Building a point from floats uses the same rounding as Set, but the tag comes out as
        // kFormsAgree.
        const CQNPoint p(c.x, c.y);
        EXPECT_EQ(p.POINT::x, c.ix);
        EXPECT_EQ(p.POINT::y, c.iy);
        EXPECT_EQ(p.IntForm().X, c.ix);
        EXPECT_EQ(p.IntForm().Y, c.iy);
        EXPECT_EQ(p.GetPointF().X, c.x);
        EXPECT_EQ(p.GetPointF().Y, c.y);
        EXPECT_EQ(p.formTag, kFormsAgree);
    }

    CQNPoint p;
    // As with the rectangle, the tag has to be set after a direct write and before SyncForms,
    // which copies from the named form and clears the tag.
    p.IntForm() = Gdiplus::Point(4, -5);
    p.formTag = kIntFormWritten;
    p.SyncForms();
    EXPECT_EQ(p.POINT::x, 4);
    EXPECT_EQ(p.POINT::y, -5);
    EXPECT_EQ(p.GetFloatX(), 4.0f);
    EXPECT_EQ(p.GetFloatY(), -5.0f);
    EXPECT_EQ(p.formTag, kFormsAgree);

    p.FloatForm() = Gdiplus::PointF(-0.5f, 1.5f);
    p.formTag = kFloatFormWritten;
    p.SyncForms();
    EXPECT_EQ(p.POINT::x, -1);
    EXPECT_EQ(p.POINT::y, 2);
    EXPECT_EQ(p.IntForm().X, -1);
    EXPECT_EQ(p.IntForm().Y, 2);

    p.WinForm() = POINT{8, 9};
    p.formTag = kWinFormWritten;
    p.SyncForms();
    EXPECT_EQ(p.IntForm().X, 8);
    EXPECT_EQ(p.GetFloatY(), 9.0f);
    EXPECT_EQ(p.GetPoint(), static_cast<Gdiplus::Point*>(&p));
}

namespace {

class FakeFrameBounds : public IWindowFrameBounds {
public:
    bool renderingQueryOk = true;
    bool renderingEnabled = true;
    bool boundsQueryOk = true;
    RECT bounds{7, 8, 107, 208};

    bool QueryNonClientRenderingEnabled(const QWidget*, bool& enabled) override
    {
        // The value is filled in even when the query reports failure, so a caller that ignored the
        // result would act on it.
        enabled = renderingEnabled;
        return renderingQueryOk;
    }
    bool QueryExtendedFrameBounds(const QWidget*, RECT& out) override
    {
        // On failure out keeps whatever the caller had in it.
        if (boundsQueryOk)
            out = bounds;
        return boundsQueryOk;
    }
};

struct LookupReset {
    // The lookup is global, and the test's lambda refers to its local variables. Clearing it in a
    // destructor also covers a test that returns early.
    ~LookupReset() { SetWindowFrameBoundsLookup(nullptr); }
};

} // namespace

TEST(QNRectWindow, ClientAndWindowRectangles)
{
    QWidget window;
    window.resize(120, 80);
    window.move(30, 40);

    // No window, or one not created yet: nothing changes, the tag included.
    CQNRect r = Whole(1, 2, 3, 4);
    // The tag is deliberately not 0, so a call that did settle the forms would change the
    // comparison below.
    r.formTag = kFloatFormWritten;
    r.SetFromClientRect(nullptr);
    r.SetFromClientRect(&window);
    r.SetFromWindowRect(&window);
    r.SetFromVisibleWindowRect(&window);
    r.ScreenToClient(&window);
    EXPECT_EQ(FormsOf(r), (Forms{1, 2, 4, 6, 1, 2, 3, 4, 1, 2, 3, 4, kFloatFormWritten}));

    window.winId(); // creates the window
    r.SetFromClientRect(&window);
    EXPECT_EQ(FormsOf(r), (Forms{0, 0, 120, 80, 0, 0, 120, 80, 0, 0, 120, 80, 0}));

    r.SetFromWindowRect(&window);
    const RECT expected = GetWindowRect(window);
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.bottom, expected.bottom);
    EXPECT_EQ(r.IntForm().Width, expected.right - expected.left);
    EXPECT_EQ(r.formTag, kFormsAgree);

    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    // A 10 by 20 rectangle in screen coordinates, placed 5 and 6 from the client origin, so
    // ScreenToClient has to give back exactly 5 and 6 with the size unchanged.
    r = RECT{origin.x() + 5, origin.y() + 6, origin.x() + 15, origin.y() + 26};
    r.ScreenToClient(&window);
    EXPECT_EQ(FormsOf(r), (Forms{5, 6, 15, 26, 5, 6, 10, 20, 5, 6, 10, 20, 0}));
}

TEST(QNRectWindow, VisibleFrameFromTheWindowManager)
{
    const LookupReset reset;
    QWidget window;
    window.resize(120, 80);
    window.winId(); // creates the window
    const RECT windowRect = GetWindowRect(window);

    // Without the service: the window rectangle. A failed lookup is retried on the next call.
    FakeFrameBounds fake;
    int lookups = 0;
    bool available = false;
    SetWindowFrameBoundsLookup([&]() -> IWindowFrameBounds* {
        ++lookups;
        return available ? &fake : nullptr;
    });
    CQNRect r;
    r.SetFromVisibleWindowRect(&window);
    EXPECT_EQ(r.left, windowRect.left);
    EXPECT_EQ(r.right, windowRect.right);
    EXPECT_EQ(lookups, 1);

    available = true;
    r.SetFromVisibleWindowRect(&window);
    // The frame runs from 7 to 107 and from 8 to 208, hence the size 100 by 200.
    EXPECT_EQ(FormsOf(r), (Forms{7, 8, 107, 208, 7, 8, 100, 200, 7, 8, 100, 200, 0}));
    EXPECT_EQ(lookups, 2);
    // Found once, kept.
    r.SetFromVisibleWindowRect(&window);
    EXPECT_EQ(lookups, 2);

    struct Failure {
        bool renderingOk, enabled, boundsOk;
    };
    // One step fails at a time: the query whether rendering is on, its answer, and the query for
    // the bounds. Any one of them is enough to fall back to the window rectangle. The service is
    // already kept, so changing the fake's fields takes effect without another lookup.
    for (const Failure f : {Failure{false, true, true}, Failure{true, false, true}, Failure{true, true, false}}) {
        fake.renderingQueryOk = f.renderingOk;
        fake.renderingEnabled = f.enabled;
        fake.boundsQueryOk = f.boundsOk;
        r.SetFromVisibleWindowRect(&window);
        EXPECT_EQ(r.left, windowRect.left);
        EXPECT_EQ(r.bottom, windowRect.bottom);
    }
}
