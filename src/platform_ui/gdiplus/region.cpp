/*
 * Represents an area as a tree of shapes and set operations, and turns it into pixels only when a
 * question is asked. Combining and transforming build new nodes, while queries go through
 * DevicePixels, which evaluates the tree under a world transform and caches the result. Nodes are
 * immutable and shared between regions, so copying a region is cheap. Each method that replaces
 * root_ must also clear cacheValid_, or queries would answer from the old shape. Because the
 * answers come from pixels, they depend on the transform of the Graphics passed in; null means the
 * identity.
 */
#include "platform_ui/gdiplus/region.h"

#include <cmath>

#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/graphics_path.h"
#include "platform_ui/gdiplus/matrix.h"
#include "platform_ui/gdiplus/span_raster.h"

namespace Gdiplus {

// One node of the tree; kind decides which other fields count. Spans uses spans with
// spansTransform, and Combined uses mode with left and right, which must both be set because
// Evaluate dereferences them unchecked.
struct Region::Node {
    enum Kind { Empty, Infinite, RectArea, PathArea, Spans, Combined } kind = Empty;
    QRectF rect;
    QPainterPath path;
    QRegion spans;
    QTransform spansTransform; // maps the spans' own units to the region's units
    CombineMode mode = CombineModeUnion;
    std::shared_ptr<const Node> left, right;
};

namespace {

using NodePtr = std::shared_ptr<const Region::Node>;

NodePtr MakeNode(Region::Node node)
{
    return std::make_shared<const Region::Node>(std::move(node));
}

NodePtr MakeKind(Region::Node::Kind kind)
{
    Region::Node n;
    n.kind = kind;
    return MakeNode(std::move(n));
}

// Computes the pixels of a subtree, with t mapping region units to device pixels. Both operands of
// a Combined node are rasterised under the same t before the set operation, so it works on whole
// pixels and not on exact outlines.
QRegion Evaluate(const Region::Node& node, const QTransform& t)
{
    switch (node.kind) {
    case Region::Node::Empty:
        return QRegion();
    case Region::Node::Infinite:
        return InfiniteSpans();
    case Region::Node::RectArea:
        // Up to a scale, a rectangle stays axis-aligned and can be rasterised directly; a rotation
        // or shear has to go through a path.
        if (t.type() <= QTransform::TxScale)
            return RasterizeRect(t.mapRect(node.rect));
        {
            QPainterPath p;
            p.addRect(node.rect);
            return RasterizePath(t.map(p));
        }
    case Region::Node::PathArea:
        return RasterizePath(t.map(node.path));
    case Region::Node::Spans:
        // The left factor acts first: spans go to region units, then to the device.
        return TransformSpans(node.spans, node.spansTransform * t);
    case Region::Node::Combined: {
        const QRegion a = Evaluate(*node.left, t), b = Evaluate(*node.right, t);
        switch (node.mode) {
        case CombineModeReplace:
            return b;
        case CombineModeIntersect:
            return a.intersected(b);
        case CombineModeUnion:
            return a.united(b);
        case CombineModeXor:
            return a.xored(b);
        case CombineModeExclude:
            return a.subtracted(b);
        case CombineModeComplement:
            // Complement is Exclude with the operands swapped: what is in b but not in a.
            return b.subtracted(a);
        }
        return QRegion();
    }
    }
    return QRegion();
}

// Returns a transformed tree and leaves the given one untouched, since other regions may share its
// nodes. Empty and infinite areas are the same under any transform, so their node is reused.
NodePtr TransformNode(const NodePtr& node, const QTransform& t)
{
    Region::Node n = *node;
    switch (n.kind) {
    case Region::Node::Empty:
    case Region::Node::Infinite:
        return node;
    case Region::Node::RectArea:
        if (t.type() <= QTransform::TxScale) {
            n.rect = t.mapRect(n.rect);
        } else {
            // A turned rectangle no longer fits a QRectF, so the node becomes a path.
            n.kind = Region::Node::PathArea;
            n.path = QPainterPath();
            n.path.addRect(node->rect);
            n.path = t.map(n.path);
        }
        break;
    case Region::Node::PathArea:
        n.path = t.map(n.path);
        break;
    case Region::Node::Spans:
        // Only the matrix accumulates; the pixels themselves are resampled once, in Evaluate, so a
        // chain of transforms does not add rounding at each step.
        n.spansTransform = n.spansTransform * t;
        break;
    case Region::Node::Combined:
        n.left = TransformNode(n.left, t);
        n.right = TransformNode(n.right, t);
        break;
    }
    return MakeNode(std::move(n));
}

QTransform WorldOf(const Graphics* graphics)
{
    return graphics ? graphics->WorldTransform() : QTransform();
}

} // namespace

Region::Region()
    : root_(MakeKind(Node::Infinite))
{
}

Region::Region(const RectF& rect)
{
    Node n;
    n.kind = Node::RectArea;
    // A negative width or height is turned into the same area with positive sides.
    n.rect = rect.ToQt().normalized();
    root_ = MakeNode(std::move(n));
}

Region::Region(const Rect& rect)
    : Region(rect.ToRectF())
{
}

Region::Region(const GraphicsPath* path)
{
    if (!path) {
        // root_ must never be null, so even a failed construction gets a node: the empty area,
        // with the failure kept in last_.
        root_ = MakeKind(Node::Empty);
        last_ = InvalidParameter;
        return;
    }
    Node n;
    n.kind = Node::PathArea;
    n.path = path->ToQt();
    root_ = MakeNode(std::move(n));
}

Region::Region(const QRegion& spans)
{
    Node n;
    n.kind = Node::Spans;
    n.spans = spans;
    root_ = MakeNode(std::move(n));
}

// Shares the tree; the cache and last_ start afresh.
Region::Region(const Region& o)
    : root_(o.root_)
{
}

Region& Region::operator=(const Region& o)
{
    root_ = o.root_;
    cacheValid_ = false;
    return *this;
}

Region::~Region() = default;

Status Region::MakeInfinite()
{
    root_ = MakeKind(Node::Infinite);
    cacheValid_ = false;
    return Ok;
}

Status Region::MakeEmpty()
{
    root_ = MakeKind(Node::Empty);
    cacheValid_ = false;
    return Ok;
}

Status Region::Combine(const Region* other, CombineMode mode)
{
    if (!other)
        return last_ = InvalidParameter;
    if (mode == CombineModeReplace) {
        root_ = other->root_;
    } else {
        Node n;
        n.kind = Node::Combined;
        n.mode = mode;
        // The old root becomes the left operand, which matters for Exclude and Complement. Each
        // call adds a node on top, so evaluation costs more as calls pile up.
        n.left = root_;
        n.right = other->root_;
        root_ = MakeNode(std::move(n));
    }
    cacheValid_ = false;
    return Ok;
}

Status Region::Translate(REAL dx, REAL dy)
{
    // Checked first because a NaN or infinite offset would be baked into the new nodes.
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return last_ = InvalidParameter;
    root_ = TransformNode(root_, QTransform::fromTranslate(dx, dy));
    cacheValid_ = false;
    return Ok;
}

Status Region::Translate(INT dx, INT dy)
{
    return Translate(REAL(dx), REAL(dy));
}

Status Region::Transform(const Matrix* matrix)
{
    if (!matrix)
        return last_ = InvalidParameter;
    root_ = TransformNode(root_, matrix->ToQt());
    cacheValid_ = false;
    return Ok;
}

QRegion Region::DevicePixels(const QTransform& transform) const
{
    // The cache holds the pixels for a single transform, so alternating between two transforms
    // evaluates the tree each time.
    if (!cacheValid_ || cachedTransform_ != transform) {
        cachedPixels_ = Evaluate(*root_, transform);
        cachedTransform_ = transform;
        cacheValid_ = true;
    }
    return cachedPixels_;
}

Status Region::GetBounds(RectF* bounds, const Graphics* graphics) const
{
    if (!bounds)
        return InvalidParameter;
    const QTransform world = WorldOf(graphics);
    // The bounds follow the covered pixels, not the exact shape: under the identity, a rectangle
    // from x = 0.6 to 2.4 covers only pixel 1 and reports 1 to 2.
    const QRect device = DevicePixels(world).boundingRect();
    if (device.isEmpty()) {
        *bounds = RectF();
        return Ok;
    }
    bool ok = false;
    // If the world transform cannot be inverted, the bounds stay in device pixels.
    const QTransform back = world.inverted(&ok);
    *bounds = RectF::FromQt(ok ? back.mapRect(QRectF(device)) : QRectF(device));
    return Ok;
}

Status Region::GetBounds(Rect* bounds, const Graphics* graphics) const
{
    if (!bounds)
        return InvalidParameter;
    RectF f;
    GetBounds(&f, graphics);
    // Rounds outwards to the smallest whole-number rectangle that holds the bounds.
    const QRect r = f.ToQt().toAlignedRect();
    *bounds = Rect(r.x(), r.y(), r.width(), r.height());
    return Ok;
}

bool Region::IsEmpty(const Graphics* graphics) const
{
    return DevicePixels(WorldOf(graphics)).isEmpty();
}

bool Region::IsInfinite(const Graphics* graphics) const
{
    // A finite rectangle that reaches the coordinate limit on all sides rasterises to the same
    // pixels and also counts as infinite.
    return DevicePixels(WorldOf(graphics)) == InfiniteSpans();
}

bool Region::IsVisible(REAL x, REAL y, const Graphics* graphics) const
{
    const QTransform world = WorldOf(graphics);
    const QPointF p = world.map(QPointF(x, y));
    // Converting a NaN or infinite value to int is undefined, so such points are ruled out first.
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return false;
    // floor, not truncation, finds the pixel: -0.5 lies in pixel -1, while a plain cast would give
    // 0.
    return DevicePixels(world).contains(QPoint(int(std::floor(p.x())), int(std::floor(p.y()))));
}

bool Region::IsVisible(const RectF& rect, const Graphics* graphics) const
{
    const QTransform world = WorldOf(graphics);
    // A rectangle that covers no pixel centre, such as one from 0.6 to 1.4, rasterises to nothing
    // and is reported as not visible.
    return DevicePixels(world).intersects(RasterizeRect(world.mapRect(rect.ToQt())));
}

bool Region::Equals(const Region* other, const Graphics* graphics) const
{
    if (!other)
        return false;
    const QTransform world = WorldOf(graphics);
    // Different shapes are equal if they cover the same pixels: edges at 0 and 2 match edges at
    // 0.2 and 2.3 under the identity.
    return DevicePixels(world) == other->DevicePixels(world);
}

} // namespace Gdiplus
