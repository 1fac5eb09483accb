/*
 * Draws shapes, images and text onto an Image through a QPainter, keeping its own transform, clip
 * and quality modes in one state value that can be saved and restored. Setters only change that
 * state; Painter() brings the QPainter into line with it when something is drawn, and takes the
 * picture over from another Graphics if needed. Outlines pass through StrokePath and path fills
 * through FillArea, while regions and cached bitmaps work in device pixels. The clip is held in
 * device pixels too, so later transform changes don't move it. Failures are returned and mostly
 * recorded through Fail().
 */
#include "platform_ui/gdiplus/graphics.h"

#include <QPainterPathStroker>
#include <cmath>
#include <cstring>

#include "platform_ui/gdiplus/brush.h"
#include "platform_ui/gdiplus/font.h"
#include "platform_ui/gdiplus/graphics_path.h"
#include "platform_ui/gdiplus/image.h"
#include "platform_ui/gdiplus/image_attributes.h"
#include "platform_ui/gdiplus/matrix.h"
#include "platform_ui/gdiplus/pen.h"
#include "platform_ui/gdiplus/region.h"
#include "platform_ui/gdiplus/span_raster.h"
#include "platform_ui/gdiplus/string_format.h"
#include "platform_ui/gdiplus/text_layout.h"

namespace Gdiplus {
namespace {

bool Finite(const RectF& r)
{
    return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height);
}

// Falls back to the identity when the transform can't be inverted, so the clip queries below still
// return something defined.
QTransform Inverse(const QTransform& t)
{
    bool ok = false;
    QTransform inverse = t.inverted(&ok);
    return ok ? inverse : QTransform();
}

} // namespace

Graphics::Graphics(Image* image)
    : target_(image)
    , bitmap_(dynamic_cast<Bitmap*>(image))
{
    // A null or empty image leaves no target at all, and later drawing fails with
    // InvalidParameter. A locked bitmap stays the target: only the status is set here, and
    // Painter() tests the lock again on each call, so drawing works once it is unlocked.
    if (!target_ || target_->GetWidth() == 0 || target_->GetHeight() == 0) {
        target_ = nullptr;
        bitmap_ = nullptr;
        last_ = InvalidParameter;
    } else if (bitmap_ && bitmap_->IsLocked()) {
        last_ = WrongState;
    }
}

Graphics::~Graphics()
{
    EndPainting();
}

void Graphics::EndPainting()
{
    // Only the graphics drawing into a picture has an active painter, and a picture ends that painter before it
    // goes; a graphics without one touches nothing, so it may outlive its picture.
    applied_.valid = false;
    if (!painter_.isActive())
        return;
    painter_.end();
    // The picture's owner is cleared only if it is this graphics; another one may have taken over
    // the picture.
    if (target_ && target_->painterOwner_ == this)
        target_->painterOwner_ = nullptr;
}

QRect Graphics::DeviceBounds() const
{
    return target_ ? QRect(0, 0, int(target_->GetWidth()), int(target_->GetHeight())) : QRect();
}

Status Graphics::Flush()
{
    return Ok;
}

REAL Graphics::GetDpiX() const
{
    return target_ ? target_->GetHorizontalResolution() : Bitmap::kDefaultDpi;
}
REAL Graphics::GetDpiY() const
{
    return target_ ? target_->GetVerticalResolution() : Bitmap::kDefaultDpi;
}

// Whether shapes are moved by half a pixel before painting. With antialiasing and whole-number
// pixel centres, a one-pixel vertical line at x = 10 should cover 10 to 11, but Qt would spread it
// over 9.5 to 10.5.
bool Graphics::ShiftsVectors() const
{
    return IsAntialiasMode(state_.smoothing) && state_.pixelOffset != PixelOffsetModeHalf
        && state_.pixelOffset != PixelOffsetModeHighQuality;
}

// The square root of the area scale, which reduces an uneven transform to one number: scaling by 2
// and 8 gives 4, and a pure rotation gives 1.
double Graphics::DeviceScale() const
{
    return std::sqrt(std::fabs(state_.world.determinant()));
}

// Returns the painter set up for the current state, or null with the failure already recorded, so
// callers can return last_. The space picks the mapping: Vector uses the world transform plus any
// half-pixel shift, Image the world transform alone, and Device the identity. Applied remembers
// what the painter was last given, so unchanged settings are not sent again. Code that changes the
// painter directly must undo the change or update applied_.
QPainter* Graphics::Painter(Space space)
{
    if (!target_ || (bitmap_ && bitmap_->IsLocked())) {
        Fail(target_ ? WrongState : InvalidParameter);
        return nullptr;
    }
    // A paint device accepts one active painter at a time, so another graphics drawing into this
    // picture has to end its painter before this one begins.
    if (target_->painterOwner_ != this || !painter_.isActive()) {
        if (target_->painterOwner_ && target_->painterOwner_ != this)
            target_->painterOwner_->EndPainting();
        if (!painter_.begin(target_->PaintDevice())) {
            Fail(GenericError);
            return nullptr;
        }
        target_->painterOwner_ = this;
        // A newly begun painter has default settings, so whatever was remembered about the
        // previous session no longer holds.
        applied_ = Applied{};
    }
    QTransform transform;
    if (space == Space::Vector) {
        transform = state_.world;
        // Multiplying on the right applies the shift after the world transform, which keeps it at
        // half a device pixel whatever the scale.
        if (ShiftsVectors())
            transform *= QTransform::fromTranslate(0.5, 0.5);
    } else if (space == Space::Image) {
        transform = state_.world;
    }
    // The clip is in device pixels, but QPainter reads a clip region through its current
    // transform. The transform is therefore set to the identity first, and recorded as such so
    // that the next step puts the wanted one back.
    if (!applied_.valid || applied_.clip != state_.clip) {
        if (state_.clip) {
            painter_.setWorldTransform(QTransform());
            painter_.setClipRegion(*state_.clip);
            applied_.transform = QTransform();
        } else {
            painter_.setClipping(false);
        }
        applied_.clip = state_.clip;
    }
    if (!applied_.valid || applied_.transform != transform) {
        painter_.setWorldTransform(transform);
        applied_.transform = transform;
    }
    // Images, text and device-pixel fills are painted without edge antialiasing, whatever the
    // smoothing mode.
    const bool antialias = space == Space::Vector && IsAntialiasMode(state_.smoothing);
    if (!applied_.valid || applied_.antialias != antialias) {
        painter_.setRenderHint(QPainter::Antialiasing, antialias);
        applied_.antialias = antialias;
    }
    const bool smoothImages = state_.interpolation != InterpolationModeNearestNeighbor;
    if (!applied_.valid || applied_.smoothImages != smoothImages) {
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, smoothImages);
        applied_.smoothImages = smoothImages;
    }
    const QPainter::CompositionMode composition = state_.compositing == CompositingModeSourceCopy
        ? QPainter::CompositionMode_Source
        : QPainter::CompositionMode_SourceOver;
    if (!applied_.valid || applied_.composition != composition) {
        painter_.setCompositionMode(composition);
        applied_.composition = composition;
    }
    // Set last: while it is false, each test above sends its setting regardless of the remembered
    // value.
    applied_.valid = true;
    return &painter_;
}

QPainter* Graphics::VectorPainter()
{
    return Painter(Space::Vector);
}

// Stores a copy of the whole state under a new number; the painter is not touched, since Painter()
// compares settings on the next drawing call.
GraphicsState Graphics::Save()
{
    const GraphicsState id = nextState_++;
    saved_.emplace_back(id, state_);
    return id;
}

// Goes back to a saved state and drops that entry along with the later ones. After saves a, b and
// c, restoring b leaves only a, so restoring b or c again fails with InvalidParameter and changes
// nothing.
Status Graphics::Restore(GraphicsState id)
{
    for (size_t i = 0; i < saved_.size(); ++i) {
        if (saved_[i].first == id) {
            state_ = saved_[i].second;
            saved_.resize(i); // states saved after it are gone with it
            return Ok;
        }
    }
    return Fail(InvalidParameter);
}

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8)
        return Fail(InvalidParameter);
    state_.smoothing = mode;
    return Ok;
}

Status Graphics::SetCompositingMode(CompositingMode mode)
{
    if (mode != CompositingModeSourceOver && mode != CompositingModeSourceCopy)
        return Fail(InvalidParameter);
    state_.compositing = mode;
    return Ok;
}

Status Graphics::SetCompositingQuality(CompositingQuality quality)
{
    if (quality < CompositingQualityDefault || quality > CompositingQualityAssumeLinear)
        return Fail(InvalidParameter);
    state_.compositingQuality = quality;
    return Ok;
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode)
{
    if (mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf)
        return Fail(InvalidParameter);
    state_.pixelOffset = mode;
    return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode)
{
    if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic)
        return Fail(InvalidParameter);
    state_.interpolation = mode;
    return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint)
{
    if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return Fail(InvalidParameter);
    state_.textHint = hint;
    return Ok;
}

Status Graphics::SetTextContrast(UINT contrast)
{
    // The valid range is 0 to 12 inclusive; the type is unsigned, so only the upper end needs a
    // test.
    if (contrast > 12)
        return Fail(InvalidParameter);
    state_.textContrast = contrast;
    return Ok;
}

Status Graphics::SetTransform(const Matrix* matrix)
{
    // A singular matrix is refused because the clip queries map device pixels back through the
    // inverse of the world transform.
    if (!matrix || !matrix->IsInvertible())
        return Fail(InvalidParameter);
    state_.world = matrix->ToQt();
    return Ok;
}

Status Graphics::GetTransform(Matrix* matrix) const
{
    if (!matrix)
        return InvalidParameter;
    matrix->SetQt(state_.world);
    return Ok;
}

Status Graphics::ResetTransform()
{
    state_.world.reset();
    return Ok;
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    const QTransform op = QTransform::fromTranslate(dx, dy);
    // With Qt's row vectors the left factor acts first. If the world scales by 2 and the step
    // moves by 10, x = 1 goes to (1 + 10) * 2 = 22 when prepended and to 1 * 2 + 10 = 12 when
    // appended.
    state_.world = order == MatrixOrderPrepend ? op * state_.world : state_.world * op;
    return Ok;
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    // A zero factor would make the world transform singular.
    if (sx == 0 || sy == 0)
        return Fail(InvalidParameter);
    const QTransform op = QTransform::fromScale(sx, sy);
    state_.world = order == MatrixOrderPrepend ? op * state_.world : state_.world * op;
    return Ok;
}

Status Graphics::RotateTransform(REAL degrees, MatrixOrder order)
{
    QTransform op;
    op.rotate(degrees);
    state_.world = order == MatrixOrderPrepend ? op * state_.world : state_.world * op;
    return Ok;
}

Status Graphics::MultiplyTransform(const Matrix* matrix, MatrixOrder order)
{
    if (!matrix || !matrix->IsInvertible())
        return Fail(InvalidParameter);
    state_.world = order == MatrixOrderPrepend ? matrix->ToQt() * state_.world : state_.world * matrix->ToQt();
    return Ok;
}

// Turns a region in world coordinates into the device pixels it covers under the present
// transform.
QRegion Graphics::ToDevice(const Region& region) const
{
    return region.DevicePixels(state_.world);
}

// Combines a region of device pixels with the current clip. The SetClip overloads end here after
// converting their shape. An unknown mode returns before anything is stored, so the old clip
// stays.
Status Graphics::CombineClip(const QRegion& device, CombineMode mode)
{
    // No stored clip means that nothing is cut off, so it takes part in the set operations as the
    // infinite region.
    const QRegion current = state_.clip ? *state_.clip : InfiniteSpans();
    switch (mode) {
    case CombineModeReplace:
        state_.clip = device;
        break;
    case CombineModeIntersect:
        state_.clip = current.intersected(device);
        break;
    case CombineModeUnion:
        state_.clip = current.united(device);
        break;
    case CombineModeXor:
        state_.clip = current.xored(device);
        break;
    case CombineModeExclude:
        state_.clip = current.subtracted(device);
        break;
    case CombineModeComplement:
        // The reverse of Exclude: what remains is the new area without the current one.
        state_.clip = device.subtracted(current);
        break;
    default:
        return Fail(InvalidParameter);
    }
    // An infinite result is stored as no clip, which gives that state a single form. An empty
    // result stays stored, and then nothing is drawn.
    if (*state_.clip == InfiniteSpans())
        state_.clip.reset();
    return Ok;
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode)
{
    if (!Finite(rect))
        return Fail(InvalidParameter);
    return CombineClip(ToDevice(Region(rect)), mode);
}

Status Graphics::SetClip(const Region* region, CombineMode mode)
{
    if (!region)
        return Fail(InvalidParameter);
    return CombineClip(ToDevice(*region), mode);
}

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode)
{
    if (!path)
        return Fail(InvalidParameter);
    return CombineClip(ToDevice(Region(path)), mode);
}

Status Graphics::SetClip(const Graphics* other, CombineMode mode)
{
    if (!other)
        return Fail(InvalidParameter);
    // The other graphics' clip is already in device pixels, so it is taken over as it stands;
    // neither world transform plays a part.
    return CombineClip(other->state_.clip ? *other->state_.clip : InfiniteSpans(), mode);
}

Status Graphics::ResetClip()
{
    state_.clip.reset();
    return Ok;
}

Status Graphics::TranslateClip(REAL dx, REAL dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return Fail(InvalidParameter);
    if (!state_.clip)
        return Ok;
    // Subtracting the mapped origin removes the translation part, since an offset should only be
    // scaled and rotated. With a scale of 2 and a translation of 100, dx = 5 gives 110 - 100 = 10
    // pixels.
    const QPointF offset = state_.world.map(QPointF(dx, dy)) - state_.world.map(QPointF(0, 0));
    state_.clip = TransformSpans(*state_.clip, QTransform::fromTranslate(offset.x(), offset.y()));
    return Ok;
}

Status Graphics::GetClip(Region* region) const
{
    if (!region)
        return InvalidParameter;
    if (!state_.clip)
        return region->MakeInfinite();
    *region = Region(*state_.clip);
    // The stored pixels are mapped back so that the caller gets the clip in today's world
    // coordinates, which may differ from those in force when it was set.
    Matrix back(Inverse(state_.world));
    return region->Transform(&back);
}

Status Graphics::GetClipBounds(RectF* rect) const
{
    if (!rect)
        return InvalidParameter;
    // Under a rotation, mapRect gives the upright rectangle enclosing the mapped one, so the
    // bounds can be larger than the clip itself.
    const QRect device = (state_.clip ? *state_.clip : InfiniteSpans()).boundingRect();
    *rect = RectF::FromQt(Inverse(state_.world).mapRect(QRectF(device)));
    return Ok;
}

Status Graphics::GetVisibleClipBounds(RectF* rect) const
{
    if (!rect)
        return InvalidParameter;
    // Unlike GetClipBounds, this is limited to the picture, so without a clip it gives the
    // picture's own area.
    QRect device = DeviceBounds();
    if (state_.clip)
        device = state_.clip->intersected(device).boundingRect();
    *rect = RectF::FromQt(Inverse(state_.world).mapRect(QRectF(device)));
    return Ok;
}

bool Graphics::IsClipEmpty() const
{
    // Having no clip counts as unlimited, not as empty.
    return state_.clip && state_.clip->isEmpty();
}

bool Graphics::IsVisible(REAL x, REAL y) const
{
    const QPointF p = state_.world.map(QPointF(x, y));
    // Tested before the conversion to int, which is undefined for NaN and infinity.
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return false;
    // Rounding down keeps points left of or above the picture outside it: -0.5 becomes pixel -1,
    // where truncation would give pixel 0.
    const QPoint pixel(int(std::floor(p.x())), int(std::floor(p.y())));
    if (!DeviceBounds().contains(pixel))
        return false;
    return !state_.clip || state_.clip->contains(pixel);
}

bool Graphics::IsVisible(const RectF& rect) const
{
    // The test uses the rectangle's upright bounds in device space, reduced to whole pixels and
    // then to the picture.
    QRegion pixels = RasterizeRect(state_.world.mapRect(rect.ToQt()));
    pixels &= DeviceBounds();
    return state_.clip ? state_.clip->intersects(pixels) : !pixels.isEmpty();
}

Status Graphics::Clear(const Color& color)
{
    QPainter* p = Painter(Space::Device);
    if (!p)
        return last_;
    // Replaces the pixels, alpha included, whatever the compositing mode, so a transparent colour
    // really clears. The clip set by Painter() still applies.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->fillRect(DeviceBounds(), QColor::fromRgba(color.GetValue()));
    // Records the direct change, so that the next Painter() call can see it and return to the mode
    // in the state.
    applied_.composition = QPainter::CompositionMode_Source;
    return Ok;
}

// The common end of the outline methods. closedShape tells whether the path has an inside, without
// which an inset pen is drawn like a centred one.
Status Graphics::StrokePath(const Pen* pen, const QPainterPath& path, bool closedShape)
{
    if (!pen)
        return Fail(InvalidParameter);
    QPainter* p = Painter(Space::Vector);
    if (!p)
        return last_;
    // Lives in this scope because ToQPen receives a pointer to it; it stays empty when the pen has
    // no brush of its own.
    std::optional<QBrush> brush;
    if (pen->GetBrush())
        brush = pen->GetBrush()->ToQBrush(state_.world, p->worldTransform());
    const QPen qpen = pen->ToQPen(DeviceScale(), brush ? &*brush : nullptr);
    if (closedShape && pen->GetAlignment() == PenAlignmentInset && pen->DeviceWidth(DeviceScale()) > 1) {
        // Inset: a stroke twice as wide, kept to the inside of the shape.
        QPen wide = qpen;
        // Half of a centred stroke lies outside the outline. A width of 4 is doubled to 8, and
        // cutting away the outer half leaves the wanted 4 inside.
        wide.setWidthF(qpen.widthF() * 2);
        QPainterPathStroker stroker(wide);
        QPainterPath inside = path;
        // With the winding rule, places where the outline overlaps itself in the same direction
        // still count as inside and keep their stroke.
        inside.setFillRule(Qt::WindingFill);
        p->fillPath(stroker.createStroke(path).intersected(inside), qpen.brush());
        return Ok;
    }
    p->strokePath(path, qpen);
    return Ok;
}

// The common end of the path fills. The path is taken by value because a brush with a shape of its
// own narrows it here; both are in world coordinates at that point.
Status Graphics::FillArea(const Brush* brush, QPainterPath path)
{
    if (!brush)
        return Fail(InvalidParameter);
    QPainterPath area;
    if (brush->PaintArea(&area, state_.world))
        path = path.intersected(area);
    QPainter* p = Painter(Space::Vector);
    if (!p)
        return last_;
    // The brush gets the painter's actual mapping as well as the world transform, as the two
    // differ by the half-pixel shift when that is on.
    p->fillPath(path, brush->ToQBrush(state_.world, p->worldTransform()));
    return Ok;
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return Fail(InvalidParameter);
    QPainterPath path(QPointF(x1, y1));
    path.lineTo(x2, y2);
    return StrokePath(pen, path, false);
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count)
{
    if (!points || count < 2)
        return Fail(InvalidParameter);
    return StrokePath(pen, PointsPath(points, count, false), false);
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count)
{
    if (!points || count < 2)
        return Fail(InvalidParameter);
    return StrokePath(pen, PointsPath(points, count, false), false);
}

Status Graphics::DrawRectangle(const Pen* pen, const RectF& rect)
{
    if (!pen || !Finite(rect))
        return Fail(InvalidParameter);
    QPainterPath path;
    path.addRect(rect.ToQt());
    return StrokePath(pen, path, true);
}

Status Graphics::DrawEllipse(const Pen* pen, const RectF& rect)
{
    if (!pen || !Finite(rect))
        return Fail(InvalidParameter);
    QPainterPath path;
    path.addEllipse(rect.ToQt());
    return StrokePath(pen, path, true);
}

Status Graphics::DrawArc(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle)
{
    GraphicsPath path;
    if (Status s = path.AddArc(rect, startAngle, sweepAngle); s != Ok)
        return Fail(s);
    // An arc has no inside, so an inset pen is drawn centred on it.
    return StrokePath(pen, path.ToQt(), false);
}

Status Graphics::DrawPie(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle)
{
    GraphicsPath path;
    if (Status s = path.AddPie(rect, startAngle, sweepAngle); s != Ok)
        return Fail(s);
    return StrokePath(pen, path.ToQt(), true);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count)
{
    // Two points are enough for an outline, whereas FillPolygon needs three to enclose an area.
    if (!points || count < 2)
        return Fail(InvalidParameter);
    return StrokePath(pen, PointsPath(points, count, true), true);
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* points, INT count)
{
    if (!points || count < 2)
        return Fail(InvalidParameter);
    return StrokePath(pen, PointsPath(points, count, true), true);
}

Status Graphics::DrawBezier(const Pen* pen, const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4)
{
    QPainterPath path(p1.ToQt());
    path.cubicTo(p2.ToQt(), p3.ToQt(), p4.ToQt());
    return StrokePath(pen, path, false);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path)
{
    if (!path)
        return Fail(InvalidParameter);
    // The path counts as closed unless its figure is still open, which decides whether inset
    // alignment applies.
    return StrokePath(pen, path->ToQt(), !path->IsFigureOpen());
}

Status Graphics::FillRectangle(const Brush* brush, const RectF& rect)
{
    if (!Finite(rect))
        return Fail(InvalidParameter);
    QPainterPath path;
    path.addRect(rect.ToQt().normalized());
    return FillArea(brush, path);
}

Status Graphics::FillRectangles(const Brush* brush, const RectF* rects, INT count)
{
    if (!rects || count < 0)
        return Fail(InvalidParameter);
    QPainterPath path;
    // With the winding rule, overlapping rectangles are painted as one area; under the odd-even
    // rule the overlap would be left out. Normalizing each rectangle below gives them the same
    // direction, so their windings add up instead of cancelling.
    path.setFillRule(Qt::WindingFill);
    for (INT i = 0; i < count; ++i) {
        // One bad rectangle fails the whole call before anything is painted.
        if (!Finite(rects[i]))
            return Fail(InvalidParameter);
        path.addRect(rects[i].ToQt().normalized());
    }
    return FillArea(brush, path);
}

Status Graphics::FillEllipse(const Brush* brush, const RectF& rect)
{
    if (!Finite(rect))
        return Fail(InvalidParameter);
    QPainterPath path;
    path.addEllipse(rect.ToQt());
    return FillArea(brush, path);
}

Status Graphics::FillPie(const Brush* brush, const RectF& rect, REAL startAngle, REAL sweepAngle)
{
    GraphicsPath path;
    if (Status s = path.AddPie(rect, startAngle, sweepAngle); s != Ok)
        return Fail(s);
    return FillArea(brush, path.ToQt());
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode mode)
{
    if (!points || count < 3)
        return Fail(InvalidParameter);
    QPainterPath path = PointsPath(points, count, true);
    path.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return FillArea(brush, path);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count, FillMode mode)
{
    if (!points || count < 3)
        return Fail(InvalidParameter);
    QPainterPath path = PointsPath(points, count, true);
    path.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return FillArea(brush, path);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path)
{
    if (!path)
        return Fail(InvalidParameter);
    return FillArea(brush, path->ToQt());
}

// Fills whole device pixels, without antialiasing or the half-pixel shift, so that the filled area
// agrees with a clip made from the same region.
Status Graphics::FillRegion(const Brush* brush, const Region* region)
{
    if (!brush || !region)
        return Fail(InvalidParameter);
    QRegion pixels = ToDevice(*region);
    QPainterPath area;
    // The brush's own shape is in world coordinates, so it is mapped and turned into pixels before
    // it can limit the region.
    if (brush->PaintArea(&area, state_.world))
        pixels &= RasterizePath(state_.world.map(area));
    QPainter* p = Painter(Space::Device);
    if (!p)
        return last_;
    // The painter is in device space here, hence the identity as its mapping.
    const QBrush qbrush = brush->ToQBrush(state_.world, QTransform());
    // Limits the loop to the picture, which matters for an infinite region.
    pixels &= DeviceBounds();
    for (const QRect& r : pixels)
        p->fillRect(r, qbrush);
    return Ok;
}

// Gives the pixels to read from, or a null image and InvalidParameter when the source is not a
// Bitmap. It can end the current painter, so callers must ask for Painter() afterwards.
QImage Graphics::SourcePixels(Image* image, Status* status)
{
    auto* bitmap = dynamic_cast<Bitmap*>(image);
    if (!bitmap) {
        *status = InvalidParameter;
        return QImage();
    }
    *status = Ok;
    if (bitmap == bitmap_) {
        EndPainting();
        return bitmap->Pixels().copy(); // drawing a bitmap into itself reads a snapshot
    }
    return bitmap->Pixels();
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y)
{
    if (!image)
        return Fail(InvalidParameter);
    // Keeps the physical size across resolutions: an image 200 pixels wide at 192 dpi is drawn 100
    // units wide on a 96 dpi target.
    const REAL w = image->GetWidth() * GetDpiX() / image->GetHorizontalResolution();
    const REAL h = image->GetHeight() * GetDpiY() / image->GetVerticalResolution();
    return DrawImage(
        image, RectF(x, y, w, h), 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel, nullptr);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h)
{
    if (!image)
        return Fail(InvalidParameter);
    return DrawImage(
        image, RectF(x, y, w, h), 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel, nullptr);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL srcX, REAL srcY, REAL srcW, REAL srcH, Unit unit)
{
    // The destination takes its size from the source rectangle, so the part is drawn unscaled
    // before the world transform.
    return DrawImage(image, RectF(x, y, srcW, srcH), srcX, srcY, srcW, srcH, unit, nullptr);
}

// The other DrawImage overloads lead here. Metafiles are played back as drawing commands, bitmaps
// are copied as pixels, and the source rectangle must have a positive size.
Status Graphics::DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcW, REAL srcH, Unit,
    const ImageAttributes* attributes)
{
    if (!image || !Finite(dest) || !std::isfinite(srcX) || !std::isfinite(srcY) || !std::isfinite(srcW)
        || !std::isfinite(srcH))
        return Fail(InvalidParameter);
    if (srcW <= 0 || srcH <= 0)
        return Fail(InvalidParameter);
    if (auto* metafile = dynamic_cast<Metafile*>(image)) {
        // A metafile can't be played into itself while it is being recorded.
        if (metafile == target_)
            return Fail(InvalidParameter);
        QPainter* p = Painter(Space::Image);
        if (!p)
            return last_;
        // The source rectangle picks the part of the frame that fills the destination.
        const double sx = dest.Width / srcW, sy = dest.Height / srcH;
        // The whole frame is placed so that the chosen part lands on the destination. With srcX =
        // 50, srcW = 100, dest.X = 10 and dest.Width = 200, the scale is 2 and the frame starts at
        // 10 - 100 = -90, which puts source column 50 at -90 + 100 = 10.
        metafile->Play(
            p, QRectF(dest.X - srcX * sx, dest.Y - srcY * sy, metafile->GetWidth() * sx, metafile->GetHeight() * sy));
        return Ok;
    }
    Status status = Ok;
    QImage pixels = SourcePixels(image, &status);
    if (status != Ok)
        return Fail(status);
    QRectF source(srcX, srcY, srcW, srcH);
    if (attributes && (attributes->ChangesPixels() || attributes->HasWrapMode())) {
        // Apply works on whole pixels, so the source is widened to the enclosing pixel rectangle:
        // 1.5 to 4.5 becomes 1 to 5.
        const QRect whole = source.toAlignedRect();
        pixels = attributes->Apply(pixels, whole);
        if (pixels.isNull())
            return Fail(OutOfMemory);
        // The adjusted pixels start at the corner of that rectangle, so the source moves along but
        // keeps its fraction: 1.5 becomes 0.5.
        source.translate(-whole.x(), -whole.y());
    }
    // Fetched only now, because SourcePixels ends the painter when a bitmap is drawn into itself.
    QPainter* p = Painter(Space::Image);
    if (!p)
        return last_;
    p->drawImage(dest.ToQt(), pixels, source);
    return Ok;
}

namespace {

// A negative length means the whole text, and one beyond the end gives the whole text as well.
QString TextPrefix(const QString& text, INT length)
{
    return length < 0 ? text : text.left(length);
}

} // namespace

// Lays the text out as DrawString does, with the same font size and paint device resolution, so
// that measured and drawn lines agree. The fitted count and line count are optional; the box is
// required.
Status Graphics::MeasureString(const QString& text, INT length, const Font* font, const RectF& layout,
    const StringFormat* format, RectF* boundingBox, INT* codepointsFitted, INT* linesFilled)
{
    if (!font || !boundingBox)
        return Fail(InvalidParameter);
    if (font->GetLastStatus() != Ok)
        return Fail(font->GetLastStatus());
    // Only the bitmap's resolution is read, so a painter drawing into it need not pause.
    QPaintDevice* device = target_ ? target_->PaintDevice() : TextMetricsDevice();
    const TextLayoutResult laid
        = LayOutText(TextPrefix(text, length), *font, font->SizeInPixels(GetDpiY()), layout, format, device);
    *boundingBox = RectF::FromQt(laid.box);
    if (codepointsFitted)
        *codepointsFitted = laid.charactersFitted;
    if (linesFilled)
        *linesFilled = INT(laid.lines.size());
    return Ok;
}

Status Graphics::DrawString(const QString& text, INT length, const Font* font, const RectF& layout,
    const StringFormat* format, const Brush* brush)
{
    if (!font || !brush)
        return Fail(InvalidParameter);
    if (font->GetLastStatus() != Ok)
        return Fail(font->GetLastStatus());
    // Image space gives text the world transform without the half-pixel shift used for shapes.
    QPainter* p = Painter(Space::Image);
    if (!p)
        return last_;
    const TextLayoutResult laid
        = LayOutText(TextPrefix(text, length), *font, font->SizeInPixels(GetDpiY()), layout, format, p->device());
    // A layout without a positive width and height is only a position, so there is nothing to clip
    // to; StringFormatFlagsNoClip turns clipping off for real rectangles.
    const bool clip
        = layout.Width > 0 && layout.Height > 0 && !(format && (format->GetFormatFlags() & StringFormatFlagsNoClip));
    // The clip, hint, font and pen set below bypass applied_, so they must be undone by restore()
    // for the remembered settings to stay true.
    p->save();
    if (clip)
        p->setClipRect(layout.ToQt(), Qt::IntersectClip);
    p->setRenderHint(QPainter::TextAntialiasing,
        state_.textHint != TextRenderingHintSingleBitPerPixel
            && state_.textHint != TextRenderingHintSingleBitPerPixelGridFit);
    p->setFont(laid.font);
    // The text is coloured through the pen, and a pen built on a brush lets gradients and textures
    // run through the letters.
    p->setPen(QPen(brush->ToQBrush(state_.world, p->worldTransform()), 0));
    for (const TextLayoutResult::Line& line : laid.lines)
        DrawTextLine(p, line.text, laid.font, laid.option, line.baseline);
    p->restore();
    return Ok;
}

// Draws a prepared bitmap one to one at a device position. Only translations are accepted, as the
// pixels are not resampled; other transforms fail with WrongState.
Status Graphics::DrawCachedBitmap(const CachedBitmap* cached, INT x, INT y)
{
    if (!cached || cached->GetLastStatus() != Ok)
        return Fail(InvalidParameter);
    if (state_.world.type() > QTransform::TxTranslate)
        return Fail(WrongState);
    // Repeats the checks made by Painter(), because the direct copy below doesn't go through it.
    if (!target_ || (bitmap_ && bitmap_->IsLocked()))
        return Fail(target_ ? WrongState : InvalidParameter);
    const QPointF at = state_.world.map(QPointF(x, y));
    // Rounds to the nearest whole pixel, with halves going away from zero: 10.5 becomes 11 and
    // -10.5 becomes -11.
    const QPoint origin(int(std::lround(at.x())), int(std::lround(at.y())));
    if (bitmap_ && state_.compositing == CompositingModeSourceCopy) {
        // Copying replaces pixels whole: the visible spans are copied row by row, no blending, no conversion. The
        // painter writes straight into the same pixels, so it need not be paused unless the pixels are shared.
        if (!bitmap_->image_.isDetached())
            EndPainting();
        const QImage& source = cached->Straight();
        QRegion visible(QRect(origin, source.size()));
        // Together with the source rectangle above, this keeps each copied span inside both
        // images; memcpy has no bounds check of its own.
        visible &= QRect(0, 0, bitmap_->image_.width(), bitmap_->image_.height());
        if (state_.clip)
            visible &= *state_.clip;
        QImage& target = bitmap_->image_;
        for (const QRect& r : visible) {
            // Both images are treated as having four bytes per pixel, which the copy depends on.
            const size_t bytes = size_t(r.width()) * 4;
            for (int row = r.top(); row <= r.bottom(); ++row) {
                // Target positions are turned into source positions by subtracting the origin.
                // With the origin at x = -3, the span starts at target column 0 and reads from
                // source column 3.
                std::memcpy(target.scanLine(row) + size_t(r.left()) * 4,
                    source.constScanLine(row - origin.y()) + size_t(r.left() - origin.x()) * 4, bytes);
            }
        }
        return Ok;
    }
    QPainter* p = Painter(Space::Device);
    if (!p)
        return last_;
    // The painter has the identity transform here, since the translation is already part of the
    // origin.
    p->drawImage(origin, cached->Pixels());
    return Ok;
}

} // namespace Gdiplus
