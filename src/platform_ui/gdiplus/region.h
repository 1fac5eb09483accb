#pragma once

#include <QPainterPath>
#include <QRegion>
#include <QTransform>
#include <memory>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

class Graphics;
class GraphicsPath;
class Matrix;

// An area made of rectangles, paths and pixel spans combined by union, intersection, exclusion and xor.
// Its pixels on a target are worked out by the pixel-centre rule of span_raster.h under the target's world
// transform, so clipping with a region, filling it and testing a point against it cover the same pixels.
// Spans are whole pixels in world units: a span region under a whole-pixel translation keeps its pixels
// exactly.
class Region {
public:
    Region(); // infinite
    explicit Region(const RectF& rect);
    explicit Region(const Rect& rect);
    explicit Region(const GraphicsPath* path);
    // Whole pixels, (x, y) meaning the pixel square [x, x+1) x [y, y+1).
    explicit Region(const QRegion& spans);
    Region(const Region& other);
    Region& operator=(const Region& other);
    ~Region();
    Region* Clone() const { return new Region(*this); }

    Status MakeInfinite();
    Status MakeEmpty();
    Status Intersect(const Region* other) { return Combine(other, CombineModeIntersect); }
    Status Intersect(const RectF& rect) { return Combine(Region(rect), CombineModeIntersect); }
    Status Intersect(const GraphicsPath* path) { return Combine(Region(path), CombineModeIntersect); }
    Status Union(const Region* other) { return Combine(other, CombineModeUnion); }
    Status Union(const RectF& rect) { return Combine(Region(rect), CombineModeUnion); }
    Status Union(const GraphicsPath* path) { return Combine(Region(path), CombineModeUnion); }
    Status Xor(const Region* other) { return Combine(other, CombineModeXor); }
    Status Exclude(const Region* other) { return Combine(other, CombineModeExclude); }
    Status Exclude(const RectF& rect) { return Combine(Region(rect), CombineModeExclude); }
    Status Exclude(const GraphicsPath* path) { return Combine(Region(path), CombineModeExclude); }
    Status Complement(const Region* other) { return Combine(other, CombineModeComplement); }
    Status Combine(const Region* other, CombineMode mode);
    Status Combine(const Region& other, CombineMode mode) { return Combine(&other, mode); }

    Status Translate(REAL dx, REAL dy);
    Status Translate(INT dx, INT dy);
    Status Transform(const Matrix* matrix);

    // Bounds of the region's pixels in world units of the graphics (or of the region's own units).
    Status GetBounds(RectF* bounds, const Graphics* graphics) const;
    Status GetBounds(Rect* bounds, const Graphics* graphics) const;
    bool IsEmpty(const Graphics* graphics) const;
    bool IsInfinite(const Graphics* graphics) const;
    // Whether the pixel under a world point belongs to the region.
    bool IsVisible(REAL x, REAL y, const Graphics* graphics = nullptr) const;
    bool IsVisible(const PointF& p, const Graphics* graphics = nullptr) const { return IsVisible(p.X, p.Y, graphics); }
    bool IsVisible(INT x, INT y, const Graphics* graphics = nullptr) const
    {
        return IsVisible(REAL(x), REAL(y), graphics);
    }
    // Whether any pixel of the rectangle belongs to the region.
    bool IsVisible(const RectF& rect, const Graphics* graphics = nullptr) const;
    bool Equals(const Region* other, const Graphics* graphics) const;
    Status GetLastStatus()
    {
        Status s = last_;
        last_ = Ok;
        return s;
    }

    // The region's pixels on a device that maps world to device by `transform`.
    QRegion DevicePixels(const QTransform& transform) const;

    struct Node;

private:
    std::shared_ptr<const Node> root_;
    mutable QTransform cachedTransform_;
    mutable QRegion cachedPixels_;
    mutable bool cacheValid_ = false;
    Status last_ = Ok;
};

} // namespace Gdiplus
