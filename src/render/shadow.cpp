/*
 * Draws soft shadows behind rectangles, ellipses and paths from a cached, blurred mask. A derived
 * constructor sets the shape size, and BuildKernel then works out the blur and the padded mask
 * size from it. The first Draw has the derived class paint the shape through RenderMask, blurs
 * that bitmap and keeps it; later draws only cut the shape out through ClipOutShape and place the
 * bitmap. SetBounds and SetPath build a temporary shadow from the new values and compare; a
 * difference goes through CopyFrom, which drops the mask so that the next Draw makes it again.
 */
#include "render/shadow.h"

#include <algorithm>
#include <cmath>

#include "platform_ui/gdiplus/brush.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/matrix.h"
#include "render/image_services.h"

namespace QNGraphics {

namespace {

// The pen's colour is left out on purpose: RenderMask replaces it with black at MaskAlpha, so a
// recoloured pen can keep its mask. Two null pens count as the same, one null pen as different.
bool SamePen(const Gdiplus::Pen* a, const Gdiplus::Pen* b)
{
    if (!a || !b)
        return a == b;
    return a->GetWidth() == b->GetWidth() && a->GetUnit() == b->GetUnit() && a->DashPattern() == b->DashPattern()
        && a->GetDashOffset() == b->GetDashOffset() && a->GetDashCap() == b->GetDashCap()
        && a->GetStartCap() == b->GetStartCap() && a->GetEndCap() == b->GetEndCap()
        && a->GetLineJoin() == b->GetLineJoin() && a->GetMiterLimit() == b->GetMiterLimit()
        && a->GetAlignment() == b->GetAlignment();
}

// Exactly the same figures: element kinds and coordinates, and the fill rule.
bool SamePath(const Gdiplus::GraphicsPath* a, const Gdiplus::GraphicsPath* b)
{
    if (!a || !b)
        return a == b;
    const QPainterPath& p = a->ToQt();
    const QPainterPath& q = b->ToQt();
    if (p.elementCount() != q.elementCount() || p.fillRule() != q.fillRule())
        return false;
    for (int i = 0; i < p.elementCount(); ++i) {
        // Coordinates are compared exactly, without a tolerance; a tiny difference costs no more
        // than a rebuilt mask.
        const QPainterPath::Element e = p.elementAt(i), f = q.elementAt(i);
        if (e.type != f.type || e.x != f.x || e.y != f.y)
            return false;
    }
    return true;
}

} // namespace

CShadow::CShadow(float opacity, int radius)
    : radius_(radius)
    , reach_(radius + 1)
    , opacity_(opacity)
{
}

CShadow::~CShadow() = default;

void CShadow::CopyFrom(const CShadow& other)
{
    // The old mask shows the old shape, and Draw paints a new one only when there is none.
    bitmap_.reset();
    paddedRect_ = other.paddedRect_;
    shapeRect_ = other.shapeRect_;
    radius_ = other.radius_;
    reach_ = other.reach_;
    opacity_ = other.opacity_;
    // Must come after the copies above, since it reads the shape's size and the reach.
    BuildKernel();
}

bool CShadow::IsSameShape(const CShadow& other) const
{
    return shapeRect_.IntForm().Width == other.shapeRect_.IntForm().Width
        && shapeRect_.IntForm().Height == other.shapeRect_.IntForm().Height && radius_ == other.radius_
        && opacity_ == other.opacity_;
}

void CShadow::BuildKernel()
{
    const int reach = reach_;
    if (reach <= 0)
        return;
    blur_ = CAlphaBlur(reach);
    const Gdiplus::RectF& shape = shapeRect_.FloatForm();
    // The kernel reaches 2 * reach pixels to either side, so this margin leaves one pixel more on
    // each edge. With radius 1 the reach is 2 and the margin 5, and a 10 x 10 shape gets a 20 x 20
    // mask.
    const float grow = float(2 * reach + 1);
    paddedRect_.SetXYWH(0, 0, std::fabs(shape.Width) + 2 * grow, std::fabs(shape.Height) + 2 * grow);
}

uint8_t CShadow::MaskAlpha() const
{
    // Opacity 0.5 gives 0.8 and so alpha 204; from 0.625 upwards the mask is painted fully opaque.
    const float a = std::clamp(opacity_ * 2 * 0.8f, 0.0f, 1.0f);
    return uint8_t(a * 255);
}

Gdiplus::PointF CShadow::MaskPosition(const CQNPoint& p) const
{
    // The radius is the length of the diagonal shift, so each axis gets radius times the cosine of
    // 45 degrees.
    const float offset = float(radius_ * 0.70710678);
    const Gdiplus::RectF& shape = shapeRect_.FloatForm();
    const float pw = float(paddedRect_.IntForm().Width), ph = float(paddedRect_.IntForm().Height);
    // Half the size difference is negative and steps back over the padding. For a 10 x 10 shape at
    // (0, 0) with radius 1 and a 20 x 20 mask, both coordinates are -5 + 0.71 = -4.29.
    return Gdiplus::PointF(
        (shape.Width - pw) / 2 + p.GetFloatX() + offset, (shape.Height - ph) / 2 + p.GetFloatY() + offset);
}

void CShadow::Blur()
{
    if (!bitmap_ || blur_.KernelSum() <= 0)
        return;
    const Gdiplus::Rect whole(0, 0, int(bitmap_->GetWidth()), int(bitmap_->GetHeight()));
    Gdiplus::BitmapData data;
    // Locked for both reading and writing because the blur works in place. If the lock fails, the
    // mask stays as painted.
    if (bitmap_->LockBits(
            &whole, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data)
        != Gdiplus::Ok)
        return;
    blur_.Apply(static_cast<uint8_t*>(data.Scan0), whole.Width, whole.Height, data.Stride);
    bitmap_->UnlockBits(&data);
}

void CShadow::Draw(Gdiplus::Graphics* graphics, const CQNPoint& p)
{
    if (!graphics || reach_ <= 0)
        return;
    if (!bitmap_) {
        const int w = paddedRect_.IntForm().Width, h = paddedRect_.IntForm().Height;
        bitmap_ = CreateArgbBitmap(w, h);
        {
            // This graphics lives in its own block so that it is gone before Blur locks the same
            // bitmap.
            Gdiplus::Graphics mask(bitmap_.get());
            mask.Clear(Gdiplus::Color(0));
            mask.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
            const Gdiplus::RectF& shape = shapeRect_.FloatForm();
            // Centres the shape in the mask, leaving equal padding on opposite sides; MaskPosition
            // relies on this when it steps back by half the difference.
            RenderMask(&mask,
                Gdiplus::RectF((float(w) - shape.Width) / 2, (float(h) - shape.Height) / 2, shape.Width, shape.Height));
        }
        Blur();
    }
    // The clip and the compositing mode changed below belong to the caller's graphics, and Restore
    // puts both back.
    const Gdiplus::GraphicsState state = graphics->Save();
    ClipOutShape(graphics, p);
    // Only the position changes here; IsSameShape looks at width and height alone, so moving the
    // shape never costs the mask.
    shapeRect_.MoveToF(p.GetFloatX(), p.GetFloatY());
    const Gdiplus::PointF at = MaskPosition(p);
    graphics->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    graphics->DrawImage(
        bitmap_.get(), Gdiplus::RectF(at.X, at.Y, float(bitmap_->GetWidth()), float(bitmap_->GetHeight())));
    graphics->Restore(state);
}

CShadowRect::CShadowRect(const CQNRect& rect, float opacity)
    : CShadow(opacity, 1)
{
    // The size has to be set before BuildKernel, which derives the padded rectangle from it.
    SetShapeRect(rect);
    BuildKernel();
}

void CShadowRect::RenderMask(Gdiplus::Graphics* maskGraphics, const Gdiplus::RectF& shapeInMask)
{
    const Gdiplus::SolidBrush brush{Gdiplus::Color(Gdiplus::Color::MakeARGB(MaskAlpha(), 0, 0, 0))};
    maskGraphics->FillRectangle(&brush, shapeInMask);
}

void CShadowRect::ClipOutShape(Gdiplus::Graphics* graphics, const CQNPoint& p)
{
    const Gdiplus::RectF& shape = ShapeRect().FloatForm();
    graphics->ExcludeClip(Gdiplus::RectF(p.GetFloatX(), p.GetFloatY(), shape.Width, shape.Height));
}

bool CShadowEllipse::SetBounds(const CQNRect& rect, float opacity)
{
    // A temporary with the new values lets the base comparison decide; it never draws, so it
    // creates no bitmap.
    const CShadowEllipse other(rect, opacity);
    if (IsSameShape(other))
        return false;
    CopyFrom(other);
    clip_.reset(); // a new size needs a new clip region too
    return true;
}

void CShadowEllipse::RenderMask(Gdiplus::Graphics* maskGraphics, const Gdiplus::RectF& shapeInMask)
{
    const Gdiplus::SolidBrush brush{Gdiplus::Color(Gdiplus::Color::MakeARGB(MaskAlpha(), 0, 0, 0))};
    maskGraphics->FillEllipse(&brush, shapeInMask);
}

void CShadowEllipse::ClipOutShape(Gdiplus::Graphics* graphics, const CQNPoint& p)
{
    // The region is built once at the origin and kept between draws, until SetBounds drops it.
    if (!clip_) {
        Gdiplus::GraphicsPath ellipse;
        const Gdiplus::RectF& shape = ShapeRect().FloatForm();
        ellipse.AddEllipse(Gdiplus::RectF(0, 0, shape.Width, shape.Height));
        clip_ = std::make_unique<Gdiplus::Region>(&ellipse);
    }
    clip_->Translate(p.GetFloatX(), p.GetFloatY());
    graphics->ExcludeClip(clip_.get());
    // Moves the region back to the origin, as the next draw shifts it by its own p again.
    clip_->Translate(-p.GetFloatX(), -p.GetFloatY());
}

CShadowPath::CShadowPath(
    const Gdiplus::GraphicsPath* path, const Gdiplus::Pen* pen, int radius, float opacity, bool fill, bool clipOut)
    : CShadow(opacity, radius)
    , path_(path ? path->Clone() : new Gdiplus::GraphicsPath())
    , pen_(pen ? pen->Clone() : nullptr)
    , fill_(fill)
    , clipOut_(clipOut)
{
    // The shadow owns clones of the path and pen, so moving the path to the origin leaves the
    // caller's untouched. A null path becomes an empty one.
    Gdiplus::RectF bounds;
    path_->GetBounds(&bounds);
    const Gdiplus::Matrix toOrigin(1, 0, 0, 1, -bounds.X, -bounds.Y);
    path_->Transform(&toOrigin);
    CQNRect shape;
    shape.SetXYWH(0, 0, bounds.Width, bounds.Height);
    SetShapeRect(shape);
    BuildKernel();
}

bool CShadowPath::IsSameShape(const CShadow& other) const
{
    // The cheap size, radius and opacity test comes first and spares most changed shapes the walk
    // over their points.
    if (!CShadow::IsSameShape(other))
        return false;
    const auto* o = dynamic_cast<const CShadowPath*>(&other);
    return o && fill_ == o->fill_ && SamePath(path_.get(), o->path_.get()) && SamePen(pen_.get(), o->pen_.get());
}

bool CShadowPath::SetPath(
    const Gdiplus::GraphicsPath* path, const Gdiplus::Pen* pen, int radius, float opacity, bool fill, bool clipOut)
{
    CShadowPath other(path, pen, radius, opacity, fill, clipOut);
    clipOut_ = clipOut;
    if (IsSameShape(other))
        return false;
    // CopyFrom takes over the base part only, so the fill, path and pen follow separately; the
    // temporary gives up its clones, as it is about to be destroyed.
    CopyFrom(other);
    fill_ = other.fill_;
    path_ = std::move(other.path_);
    pen_ = std::move(other.pen_);
    return true;
}

void CShadowPath::RenderMask(Gdiplus::Graphics* maskGraphics, const Gdiplus::RectF& shapeInMask)
{
    // Works on a copy with the same fill mode, since path_ must stay at the origin for later
    // comparisons and draws.
    Gdiplus::GraphicsPath moved(path_->GetFillMode());
    moved.AddPath(path_.get(), false);
    const Gdiplus::Matrix shift(1, 0, 0, 1, shapeInMask.X, shapeInMask.Y);
    moved.Transform(&shift);
    const Gdiplus::Color black(Gdiplus::Color::MakeARGB(MaskAlpha(), 0, 0, 0));
    // Without a pen there is nothing to stroke with, so the path is filled even when fill_ is
    // false.
    if (fill_ || !pen_) {
        const Gdiplus::SolidBrush brush{black};
        maskGraphics->FillPath(&brush, &moved);
    } else {
        // The colour and alignment are changed on a clone, which keeps pen_ as given for SamePen.
        std::unique_ptr<Gdiplus::Pen> pen(pen_->Clone());
        pen->SetColor(black);
        pen->SetAlignment(Gdiplus::PenAlignmentCenter);
        maskGraphics->DrawPath(pen.get(), &moved);
    }
}

void CShadowPath::ClipOutShape(Gdiplus::Graphics* graphics, const CQNPoint& p)
{
    if (!clipOut_)
        return;
    Gdiplus::GraphicsPath moved(path_->GetFillMode());
    moved.AddPath(path_.get(), false);
    const Gdiplus::Matrix shift(1, 0, 0, 1, p.GetFloatX(), p.GetFloatY());
    moved.Transform(&shift);
    // A region made from a path covers its interior, so a stroked shape also has its inside cut
    // out of the shadow.
    const Gdiplus::Region region(&moved);
    graphics->ExcludeClip(&region);
}

} // namespace QNGraphics
