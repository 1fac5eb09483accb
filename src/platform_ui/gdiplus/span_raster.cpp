/*
 * Converts rectangles, paths and transformed pixel spans into regions of whole pixels, where a
 * pixel belongs to a shape if its centre does. Both rasterisers round edges with the same
 * function, so a rectangle gets the same pixels directly or as a path. Coordinates are clamped to
 * a fixed limit before they become integers. Spans are moved exactly when the transform allows it
 * and otherwise go through the path rasteriser.
 */
#include "platform_ui/gdiplus/span_raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Gdiplus {
namespace {

// A non-horizontal edge stored with y0 < y1; direction remembers which way the path ran before the
// ends were swapped.
struct Edge {
    double x0, y0, x1, y1;
    int direction; // +1 downwards, -1 upwards
};

struct Crossing {
    double x;
    int direction;
};

// First pixel whose centre is at or right of x.
int FirstCentreAtOrAfter(double x)
{
    // 2.5 gives 2 and 2.6 gives 3. Used for the start and for the exclusive end of a span, so
    // shapes that share an edge neither overlap nor leave a gap.
    return int(std::ceil(x - 0.5));
}

constexpr double kCoordinateLimit = 4194304.0; // 2^22

} // namespace

const QRegion& InfiniteSpans()
{
    // Must span exactly -kCoordinateLimit to kCoordinateLimit, or a clamped rectangle would no
    // longer match it.
    static const QRegion infinite(-4194304, -4194304, 8388608, 8388608);
    return infinite;
}

bool IsWholePixelTranslation(const QTransform& t)
{
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

QRegion RasterizeRect(const QRectF& rect)
{
    const QRectF r = rect.normalized();
    // Written as a negation so that a NaN size is rejected too.
    if (!(r.width() > 0) || !(r.height() > 0))
        return QRegion();
    const double left = std::clamp(r.left(), -kCoordinateLimit, kCoordinateLimit);
    const double right = std::clamp(r.right(), -kCoordinateLimit, kCoordinateLimit);
    const double top = std::clamp(r.top(), -kCoordinateLimit, kCoordinateLimit);
    const double bottom = std::clamp(r.bottom(), -kCoordinateLimit, kCoordinateLimit);
    const int x0 = FirstCentreAtOrAfter(left), x1 = FirstCentreAtOrAfter(right);
    const int y0 = FirstCentreAtOrAfter(top), y1 = FirstCentreAtOrAfter(bottom);
    if (x1 <= x0 || y1 <= y0)
        return QRegion();
    return QRegion(x0, y0, x1 - x0, y1 - y0);
}

QRegion RasterizePath(const QPainterPath& path)
{
    std::vector<Edge> edges;
    double minY = kCoordinateLimit, maxY = -kCoordinateLimit;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        const int n = int(polygon.size());
        for (int k = 0; k < n; ++k) {
            // The modulo closes open subpaths; if the last point repeats the first, the resulting
            // zero-length edge is dropped below.
            QPointF a = polygon[k], b = polygon[(k + 1) % n];
            if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
                continue;
            // A horizontal edge crosses no row centre, and would divide by zero in the
            // interpolation below.
            if (a.y() == b.y())
                continue;
            int direction = 1;
            if (a.y() > b.y()) {
                std::swap(a, b);
                direction = -1;
            }
            edges.push_back({a.x(), a.y(), b.x(), b.y(), direction});
            minY = std::min(minY, a.y());
            maxY = std::max(maxY, b.y());
        }
    }
    if (edges.empty())
        return QRegion();
    minY = std::max(minY, -kCoordinateLimit);
    maxY = std::min(maxY, kCoordinateLimit);
    const bool winding = path.fillRule() == Qt::WindingFill;

    std::vector<QRect> rects;
    std::vector<Crossing> crossings;
    const int firstRow = FirstCentreAtOrAfter(minY), endRow = FirstCentreAtOrAfter(maxY);
    for (int row = firstRow; row < endRow; ++row) {
        const double yc = row + 0.5;
        crossings.clear();
        for (const Edge& e : edges) {
            // The upper end counts and the lower does not, so a vertex lying exactly on a row
            // centre, where one edge ends and the next begins, is counted once.
            if (yc < e.y0 || yc >= e.y1)
                continue;
            crossings.push_back({e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.direction});
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int count = 0;
        // Marks where this row's rectangles begin, so that merging never extends one from the row
        // above.
        const size_t rowStart = rects.size();
        for (size_t k = 0; k + 1 < crossings.size(); ++k) {
            // For two nested squares drawn the same way round, winding counts 1, 2, 1 and fills
            // everything; odd-even counts 1, 2, 3 and leaves the inner square open.
            count += winding ? crossings[k].direction : 1;
            const bool inside = winding ? count != 0 : (count & 1) != 0;
            if (!inside)
                continue;
            const int x0 = FirstCentreAtOrAfter(std::max(crossings[k].x, -kCoordinateLimit));
            const int x1 = FirstCentreAtOrAfter(std::min(crossings[k + 1].x, kCoordinateLimit));
            if (x1 <= x0)
                continue;
            // Neighbouring spans of one row that touch are merged, as a region requires.
            if (rects.size() > rowStart && rects.back().right() + 1 >= x0) {
                rects.back().setRight(std::max(rects.back().right(), x1 - 1));
            } else {
                rects.emplace_back(x0, row, x1 - x0, 1);
            }
        }
    }
    QRegion region;
    // setRects needs rectangles sorted by row and then by x, without overlap; the row loop, the
    // sort and the merging provide that.
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

QRegion TransformSpans(const QRegion& spans, const QTransform& transform)
{
    if (transform.isIdentity() || spans.isEmpty())
        return spans;
    // Shifting by whole pixels needs no resampling, so the spans keep their exact shape.
    if (IsWholePixelTranslation(transform))
        return spans.translated(int(transform.dx()), int(transform.dy()));
    QPainterPath outline;
    outline.addRegion(spans);
    // Set before mapping, because the mapped path takes over the fill rule that RasterizePath
    // reads.
    outline.setFillRule(Qt::WindingFill);
    return RasterizePath(transform.map(outline));
}

} // namespace Gdiplus
