#include "render/triangle_raster.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform_ui/gdiplus/image.h"
#include "platform_ui/gdiplus/span_raster.h"
#include "render/edge_area.h"
#include "render/narrow_line_patterns.h"
#include "render/pixel_blend.h"
#include "render/raster_arithmetic.h"
#include "render/render_context.h"
#include "render/span_coverage_scratch.h"

namespace {

// The first pixel whose centre (index + 0.5 on the device) is at or after a device coordinate.
int FirstCentreAtOrAfter(double v)
{
    return CeilInt(v - 0.5);
}

constexpr double kLimit = 4194304.0;

// The first pixel whose centre is strictly after a device coordinate.
int FirstCentreAfter(double v)
{
    return FloorInt(v + 0.5);
}

} // namespace

namespace {

constexpr int kMaxRuns = CSpanFiller::kRunCapacity;

} // namespace

CSpanFiller::CSpanFiller(Gdiplus::Graphics* graphics)
{
    const RenderPathsRec& paths = CurrentRenderContext().paths;
    Gdiplus::Bitmap* bitmap = paths.fastSpanFill && graphics ? graphics->Target() : nullptr;
    directNarrowLines_ = paths.directNarrowLines;
    if (!bitmap || bitmap->IsLocked() || !Gdiplus::IsWholePixelTranslation(graphics->WorldTransform()))
        return;
    antialias_ = IsAntialiasMode(graphics->GetSmoothingMode());
    copy_ = graphics->GetCompositingMode() == Gdiplus::CompositingModeSourceCopy;
    if (antialias_ && copy_)
        return;
    const Gdiplus::PixelOffsetMode offset = graphics->GetPixelOffsetMode();
    shift_ = antialias_ && offset != Gdiplus::PixelOffsetModeHalf && offset != Gdiplus::PixelOffsetModeHighQuality
        ? 0.5
        : 0.0;
    QImage* pixels = &bitmap->PixelsWhilePainting();
    limit_ = QRect(0, 0, pixels->width(), pixels->height());
    if (const std::optional<QRegion>& clip = graphics->DeviceClip()) {
        limit_ &= clip->boundingRect();
        if (clip->rectCount() > 1)
            regionRects_.assign(clip->begin(), clip->end());
    }
    graphics_ = graphics;
    bitmap_ = bitmap;
    transform_ = graphics->WorldTransform();
    smoothing_ = graphics->GetSmoothingMode();
    compositing_ = graphics->GetCompositingMode();
    offset_ = offset;
    deviceClip_ = graphics->DeviceClip();
    size_ = pixels->size();
    pixels_ = pixels;
    bits_ = pixels->bits();
    stride_ = pixels->bytesPerLine();
    dx_ = graphics->WorldTransform().dx();
    dy_ = graphics->WorldTransform().dy();
}

bool CSpanFiller::Fits(Gdiplus::Graphics* graphics) const
{
    const RenderPathsRec& paths = CurrentRenderContext().paths;
    if (!pixels_ || !paths.fastSpanFill || paths.directNarrowLines != directNarrowLines_ || graphics != graphics_
        || graphics->Target() != bitmap_ || bitmap_->IsLocked())
        return false;
    // The same pixels, not shared with a copy (writing would reach the copy) and not moved.
    if (&const_cast<Gdiplus::Bitmap*>(bitmap_)->PixelsWhilePainting() != pixels_ || !pixels_->isDetached()
        || pixels_->constBits() != bits_ || pixels_->bytesPerLine() != stride_ || pixels_->size() != size_)
        return false;
    return graphics->GetSmoothingMode() == smoothing_ && graphics->GetCompositingMode() == compositing_
        && graphics->GetPixelOffsetMode() == offset_ && graphics->WorldTransform() == transform_
        && graphics->DeviceClip() == deviceClip_;
}

void CSpanFiller::ClearPolygonClip()
{
    clip_.clear();
    clipRuns_.clear();
    clipRowStart_.clear();
}

CSpanFiller& CurrentSpanFiller(Gdiplus::Graphics* graphics)
{
    thread_local CSpanFiller tKept(nullptr);
    if (tKept.Fits(graphics))
        tKept.ClearPolygonClip();
    else
        tKept = CSpanFiller(graphics);
    return tKept;
}

int CSpanFiller::RowCrossings(const DevicePoint* d, int count, double yc, bool closedAtEnd, double* out)
{
    int found = 0;
    for (int k = 0; k < count; ++k) {
        const DevicePoint& p = d[k];
        const DevicePoint& q = d[(k + 1) % count];
        const double low = std::min(p.y, q.y), high = std::max(p.y, q.y);
        if (p.y == q.y || (closedAtEnd ? (yc <= low || yc > high) : (yc < low || yc >= high)))
            continue;
        out[found++] = p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y);
    }
    return found;
}

void CSpanFiller::ClipToPolygon(const Gdiplus::PointF* points, int count, const Gdiplus::PointF& offset)
{
    clip_.clear();
    for (int i = 0; i < count; ++i)
        clip_.push_back({double(points[i].X) + double(offset.X) + dx_, double(points[i].Y) + double(offset.Y) + dy_});
    if (clip_.size() < 3)
        clip_.assign(3, DevicePoint{0, 0}); // a polygon of no area lets nothing through
    // The polygon's pixels row by row, once per clip rather than once per shape drawn under it: centres between
    // pairs of edge crossings, edges half-open.
    double top = kLimit, bottom = -kLimit;
    for (const DevicePoint& p : clip_) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    clipTop_ = std::max(FirstCentreAtOrAfter(std::max(top, -kLimit)), limit_.top());
    const int end = std::max(clipTop_, std::min(FirstCentreAtOrAfter(std::min(bottom, kLimit)), limit_.bottom() + 1));
    clipRuns_.clear();
    clipRowStart_.assign(1, 0);
    // Each edge hands its crossings to the rows it spans (rather than every row asking every edge): counted,
    // placed, then sorted row by row.
    const int rows = end - clipTop_;
    const size_t m = clip_.size();
    rowFill_.assign(size_t(rows) + 1, 0);
    auto rowsOf = [&](const DevicePoint& p, const DevicePoint& q, int& first, int& last) {
        const double low = std::min(p.y, q.y), high = std::max(p.y, q.y);
        if (p.y == q.y || !std::isfinite(low) || !std::isfinite(high)) {
            first = last = 0;
            return;
        }
        first = std::max(FirstCentreAtOrAfter(std::max(low, -kLimit)), clipTop_) - clipTop_;
        last = std::min(FirstCentreAtOrAfter(std::min(high, kLimit)), end) - clipTop_;
    };
    for (size_t k = 0; k < m; ++k) {
        int first, last;
        rowsOf(clip_[k], clip_[(k + 1) % m], first, last);
        for (int r = first; r < last; ++r)
            ++rowFill_[size_t(r) + 1];
    }
    for (int r = 0; r < rows; ++r)
        rowFill_[size_t(r) + 1] += rowFill_[size_t(r)];
    rowCrossings_.resize(size_t(rowFill_[size_t(rows)]));
    std::vector<int>& next = rowNext_;
    next.assign(rowFill_.begin(), rowFill_.end() - 1);
    for (size_t k = 0; k < m; ++k) {
        const DevicePoint& p = clip_[k];
        const DevicePoint& q = clip_[(k + 1) % m];
        int first, last;
        rowsOf(p, q, first, last);
        for (int r = first; r < last; ++r) {
            const double yc = clipTop_ + r + 0.5;
            rowCrossings_[size_t(next[size_t(r)]++)] = p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y);
        }
    }
    for (int r = 0; r < rows; ++r) {
        double* crossings = rowCrossings_.data() + rowFill_[size_t(r)];
        const int c = rowFill_[size_t(r) + 1] - rowFill_[size_t(r)];
        if (c == 2) {
            if (crossings[1] < crossings[0])
                std::swap(crossings[0], crossings[1]);
        } else {
            std::sort(crossings, crossings + c);
        }
        for (int k = 0; k + 1 < c; k += 2) {
            const int a = FirstCentreAtOrAfter(std::max(crossings[k], -kLimit));
            const int b = FirstCentreAtOrAfter(std::min(crossings[k + 1], kLimit));
            if (a < b)
                clipRuns_.push_back({a, b});
        }
        clipRowStart_.push_back(int(clipRuns_.size()));
    }
}

int CSpanFiller::ClipRuns(int row, int from, int to, Run* runs, int capacity) const
{
    from = std::max(from, limit_.left());
    to = std::min(to, limit_.right() + 1);
    if (from >= to || row < limit_.top() || row > limit_.bottom())
        return 0;
    if (regionRects_.empty() && clip_.empty()) {
        runs[0] = {from, to};
        return 1;
    }
    Run base[kMaxRuns];
    int n = 0;
    if (regionRects_.empty()) {
        base[n++] = {from, to};
    } else {
        for (const QRect& r : regionRects_) {
            if (row < r.top() || row > r.bottom())
                continue;
            const int a = std::max(from, r.left()), b = std::min(to, r.right() + 1);
            if (a < b && n < kMaxRuns)
                base[n++] = {a, b};
        }
    }
    if (clip_.empty()) {
        n = std::min(n, capacity);
        std::copy(base, base + n, runs);
        return n;
    }
    const int index = row - clipTop_;
    if (index < 0 || index + 1 >= int(clipRowStart_.size()))
        return 0;
    int out = 0;
    for (int k = clipRowStart_[size_t(index)]; k < clipRowStart_[size_t(index + 1)]; ++k) {
        const Run& cut = clipRuns_[size_t(k)];
        for (int r = 0; r < n && out < capacity; ++r) {
            const int lo = std::max(cut.from, base[r].from), hi = std::min(cut.to, base[r].to);
            if (lo < hi)
                runs[out++] = {lo, hi};
        }
    }
    // The polygon's runs of a row are in order and apart, so cuts of one base run are already in order.
    if (n > 1)
        std::sort(runs, runs + out, [](const Run& x, const Run& y) { return x.from < y.from; });
    return out;
}

bool CSpanFiller::PixelVisible(int x, int y) const
{
    if (regionRects_.empty()) {
        if (!InLimit(x, y))
            return false;
        if (clip_.empty())
            return true;
        const int index = y - clipTop_;
        if (index < 0 || index + 1 >= int(clipRowStart_.size()))
            return false;
        for (int k = clipRowStart_[size_t(index)]; k < clipRowStart_[size_t(index + 1)]; ++k)
            if (x >= clipRuns_[size_t(k)].from && x < clipRuns_[size_t(k)].to)
                return true;
        return false;
    }
    Run run[kMaxRuns];
    return ClipRuns(y, x, x + 1, run, kMaxRuns) > 0;
}

void CSpanFiller::FillRun(uint32_t* line, int from, int to, Gdiplus::ARGB colour) const
{
    if (copy_ || (colour >> 24) == 255) {
        std::fill(line + from, line + to, colour);
        return;
    }
    for (int x = from; x < to; ++x)
        line[x] = BlendPixel(line[x], colour);
}

void CSpanFiller::FillPolygon(const Gdiplus::PointF* points, int count, Gdiplus::ARGB colour)
{
    if (!pixels_ || !points || count < 3 || (!copy_ && (colour >> 24) == 0))
        return;
    DevicePoint device[64];
    std::vector<DevicePoint> many;
    DevicePoint* d = device;
    if (count > 64) {
        many.resize(size_t(count));
        d = many.data();
    }
    const double sx = dx_ + shift_, sy = dy_ + shift_;
    for (int i = 0; i < count; ++i) {
        d[i] = {double(points[i].X) + sx, double(points[i].Y) + sy};
        if (!std::isfinite(d[i].x) || !std::isfinite(d[i].y))
            return;
    }
    FillDevice(d, count, colour);
}

void CSpanFiller::FillDevice(const DevicePoint* d, int count, Gdiplus::ARGB colour)
{
    SpanCoverageScratch& coverage = CurrentRenderContext().SpanCoverage();
    double minX = kLimit, maxX = -kLimit, minY = kLimit, maxY = -kLimit;
    for (int i = 0; i < count; ++i) {
        minX = std::min(minX, d[i].x);
        maxX = std::max(maxX, d[i].x);
        minY = std::min(minY, d[i].y);
        maxY = std::max(maxY, d[i].y);
    }
    Run runs[kMaxRuns];
    if (!antialias_) {
        // Centres inside, between pairs of crossings of the row's centre line (alternate rule). The painter takes
        // a centre on an edge for the shape on its left or above it: spans are open at the start, closed at the
        // end.
        int firstRow = std::max(FirstCentreAfter(std::max(minY, -kLimit)), limit_.top());
        int endRow = std::min(FirstCentreAfter(std::min(maxY, kLimit)), limit_.bottom() + 1);
        if (!clip_.empty()) {
            // Rows the clip polygon does not reach draw nothing.
            firstRow = std::max(firstRow, clipTop_);
            endRow = std::min(endRow, clipTop_ + int(clipRowStart_.size()) - 1);
        }
        if (firstRow >= endRow)
            return;
        // The edges that cross rows, each with its extent, once rather than again for every row.
        struct Edge {
            DevicePoint p, q;
            double low, high;
        };
        Edge fewEdges[64];
        std::vector<Edge> manyEdges(count > 64 ? size_t(count) : 0);
        Edge* edges = count > 64 ? manyEdges.data() : fewEdges;
        int edgeCount = 0;
        for (int k = 0; k < count; ++k) {
            const DevicePoint& p = d[k];
            const DevicePoint& q = d[k + 1 < count ? k + 1 : 0];
            if (p.y != q.y)
                edges[edgeCount++] = {p, q, std::min(p.y, q.y), std::max(p.y, q.y)};
        }
        double few[64];
        std::vector<double> many(count > 64 ? size_t(count) : 0);
        double* crossings = count > 64 ? many.data() : few;
        for (int row = firstRow; row < endRow; ++row) {
            const double yc = row + 0.5;
            // As RowCrossings with the edges closed at their lower end.
            int found = 0;
            for (int k = 0; k < edgeCount; ++k) {
                const Edge& e = edges[k];
                if (yc <= e.low || yc > e.high)
                    continue;
                crossings[found++] = e.p.x + (yc - e.p.y) * (e.q.x - e.p.x) / (e.q.y - e.p.y);
            }
            if (found == 2) {
                if (crossings[1] < crossings[0])
                    std::swap(crossings[0], crossings[1]);
            } else {
                std::sort(crossings, crossings + found);
            }
            auto* line = Row(row);
            for (int k = 0; k + 1 < found; k += 2) {
                const int x0 = FirstCentreAfter(std::max(crossings[k], -kLimit));
                const int x1 = FirstCentreAfter(std::min(crossings[k + 1], kLimit));
                const int n = ClipRuns(row, x0, x1, runs, kMaxRuns);
                for (int r = 0; r < n; ++r)
                    FillRun(line, runs[r].from, runs[r].to, colour);
            }
        }
        return;
    }
    // Exact area coverage: each edge adds its signed share of every pixel it passes to a coverage row, and a
    // running sum along the row gives what the polygon covers of each pixel.
    const int left = std::max(FloorInt(std::max(minX, -kLimit)), limit_.left());
    const int right = std::min(FloorInt(std::min(maxX, kLimit)) + 1, limit_.right() + 1);
    const int top = std::max(FloorInt(std::max(minY, -kLimit)), limit_.top());
    const int bottom = std::min(FloorInt(std::min(maxY, kLimit)) + 1, limit_.bottom() + 1);
    if (left >= right || top >= bottom)
        return;
    const int columns = right - left + 2, rows = bottom - top;
    // The coverage rows are all zero between shapes: each row is cleared again over the columns its edges
    // touched, rather than the whole box of every shape, most of which a slanted band leaves empty.
    const size_t need = size_t(columns) * size_t(rows);
    if (coverage.coverage.size() < need)
        coverage.coverage.resize(need, 0.0f);
    coverage.touchedFirst.assign(size_t(rows), columns);
    coverage.touchedLast.assign(size_t(rows), -1);
    for (int k = 0; k < count; ++k) {
        const DevicePoint& p = d[k];
        const DevicePoint& q = d[(k + 1) % count];
        AccumulateEdge(p.x, p.y, q.x, q.y, left, top, columns, rows);
    }
    for (int r = 0; r < rows; ++r) {
        const int first = coverage.touchedFirst[size_t(r)], last = coverage.touchedLast[size_t(r)];
        if (last < 0)
            continue;
        float* acc = coverage.coverage.data() + size_t(r) * size_t(columns);
        const int row = top + r;
        const int n = ClipRuns(row, left, right, runs, kMaxRuns);
        auto* line = Row(row);
        // Left of the first touched column the running sum is nought; right of the last it stays at the row's
        // total, which draws nothing unless it rounds to some cover.
        float total = 0;
        for (int c = first; c <= last; ++c)
            total += acc[c];
        const float totalCover = std::fabs(total) > 1 ? std::max(0.0f, 2.0f - std::fabs(total)) : std::fabs(total);
        const int end = int(totalCover * 255.0f + 0.5f) > 0 ? right : std::min(right, left + last + 1);
        float sum = 0;
        int x = left + first;
        for (int run = 0; run < n; ++run) {
            for (; x < runs[run].from; ++x)
                sum += acc[x - left];
            for (; x < std::min(runs[run].to, end); ++x) {
                sum += acc[x - left];
                // Alternate rule: a winding of two or more folds back to no cover.
                float cover = std::fabs(sum);
                if (cover > 1)
                    cover = std::max(0.0f, 2.0f - cover);
                Put(line, x, colour, int(cover * 255.0f + 0.5f));
            }
        }
        std::fill(acc + first, acc + last + 1, 0.0f);
    }
}

void CSpanFiller::AccumulateEdge(double x0, double y0, double x1, double y1, int left, int top, int columns, int rows)
{
    SpanCoverageScratch& coverage = CurrentRenderContext().SpanCoverage();
    AccumulateEdgeArea(x0, y0, x1, y1, left, top, columns, rows, coverage.coverage.data(),
        [&](int row, int first, int last) { coverage.Touch(row, first, last); });
}

bool CSpanFiller::DrawLine(const Gdiplus::PointF& a, const Gdiplus::PointF& b, float width, Gdiplus::ARGB colour)
{
    if (!pixels_)
        return false;
    const double sx = dx_ + shift_, sy = dy_ + shift_;
    const DevicePoint p{double(a.X) + sx, double(a.Y) + sy}, q{double(b.X) + sx, double(b.Y) + sy};
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) || !std::isfinite(q.y))
        return true;
    const double ex = q.x - p.x, ey = q.y - p.y;
    // Ends apart by any amount have a length (no square of it is taken): the cell grid's thousands of one-pixel
    // edges need no more.
    if (ex == 0 && ey == 0)
        return false;
    if (!(width > 1)) {
        if (antialias_)
            ThinLine(p, q, colour);
        else
            HardThinLine(p, q, colour);
        return true;
    }
    if (!copy_ && (colour >> 24) == 0)
        return true;
    if (antialias_ && directNarrowLines_ && width <= 2) {
        NarrowLine(p, q, width, colour);
        return true;
    }
    const double length = std::hypot(ex, ey);
    const double nx = -ey / length * width * 0.5, ny = ex / length * width * 0.5;
    const DevicePoint quad[4]
        = {{p.x + nx, p.y + ny}, {q.x + nx, q.y + ny}, {q.x - nx, q.y - ny}, {p.x - nx, p.y - ny}};
    FillDevice(quad, 4, colour);
    return true;
}

template <class BlendPixelAt> void CSpanFiller::BlendPattern(const LinePatternView& view, BlendPixelAt&& blend) const
{
    const int left = limit_.left(), top = limit_.top(), right = limit_.right() + 1, bottom = limit_.bottom() + 1;
    // Every pixel of the line is asked for before any is blended: a frame's lines fall all over a bitmap larger
    // than the caches, and read one by one each pixel would wait for memory in turn.
    constexpr int kPixelsALine = 16; // of the cache
    view.ForEachRun(left, top, right, bottom, [&](int y, int from, int to, const uint8_t*) {
        const uint32_t* row = Row(y);
        for (int x = from; x < to; x += kPixelsALine)
            __builtin_prefetch(row + x, 1);
        __builtin_prefetch(row + to - 1, 1);
    });
    const bool clipped = !regionRects_.empty() || !clip_.empty();
    view.ForEachRun(left, top, right, bottom, [&](int y, int from, int to, const uint8_t* coverage) {
        uint32_t* row = Row(y);
        for (int x = from; x < to; ++x, coverage += view.stride)
            if (!clipped || PixelVisible(x, y))
                blend(row, x, coverage);
    });
}

bool CSpanFiller::DrawHaloedLine(const Gdiplus::PointF& a, const Gdiplus::PointF& b, float haloWidth,
    Gdiplus::ARGB halo, float lineWidth, Gdiplus::ARGB line)
{
    if (!pixels_ || !antialias_ || copy_ || !directNarrowLines_ || !(haloWidth > 1 && haloWidth <= 2) || lineWidth > 1
        || (halo >> 24) == 0)
        return false;
    const double sx = dx_ + shift_, sy = dy_ + shift_;
    const DevicePoint p{double(a.X) + sx, double(a.Y) + sy}, q{double(b.X) + sx, double(b.Y) + sy};
    LinePatternView view;
    if ((p.x == q.x && p.y == q.y)
        || !CurrentRenderContext().NarrowLinePatterns().Find(
            p.x, p.y, q.x, q.y, LinePatternKind::Haloed, haloWidth, view))
        return false;
    auto inTurn = [&](uint32_t* row, int x, const uint8_t* coverage) {
        Put(row, x, halo, coverage[0]);
        Put(row, x, line, coverage[1]);
    };
    if ((halo >> 24) != 255 || (line >> 24) != 255) {
        BlendPattern(view, inTurn);
        return true;
    }
    // Opaque colours over an opaque pixel (nearly every pixel of a frame) are weighed by the coverages as they are,
    // a coverage of 0 leaving the pixel and one of 255 taking the colour: no case to tell apart.
    BlendPattern(view, [&](uint32_t* row, int x, const uint8_t* coverage) {
        const uint32_t under = row[x];
        if ((under >> 24) == 255)
            row[x] = BlendOverOpaque(BlendOverOpaque(under, halo, coverage[0]), line, coverage[1]);
        else
            inTurn(row, x, coverage);
    });
    return true;
}

void CSpanFiller::NarrowLine(DevicePoint a, DevicePoint b, float width, Gdiplus::ARGB colour)
{
    CNarrowLinePatterns& patterns = CurrentRenderContext().NarrowLinePatterns();
    LinePatternView view;
    if (patterns.Find(a.x, a.y, b.x, b.y, LinePatternKind::Narrow, width, view)) {
        BlendPattern(view, [&](uint32_t* row, int x, const uint8_t* coverage) { Put(row, x, colour, *coverage); });
        return;
    }
    const bool clipped = !regionRects_.empty() || !clip_.empty();
    patterns.Step(a.x, a.y, b.x, b.y, width, limit_.left(), limit_.top(), limit_.right() + 1, limit_.bottom() + 1,
        [&](int x, int y, int coverage) {
            if (!clipped || PixelVisible(x, y))
                Put(Row(y), x, colour, coverage);
        });
}

void CSpanFiller::ThinLine(DevicePoint a, DevicePoint b, Gdiplus::ARGB colour)
{
    if (!copy_ && (colour >> 24) == 0)
        return;
    CNarrowLinePatterns& patterns = CurrentRenderContext().NarrowLinePatterns();
    LinePatternView view;
    if (patterns.Find(a.x, a.y, b.x, b.y, LinePatternKind::Thin, 0, view)) {
        BlendPattern(view, [&](uint32_t* row, int x, const uint8_t* coverage) { Put(row, x, colour, *coverage); });
        return;
    }
    const int left = limit_.left(), top = limit_.top(), right = limit_.right() + 1, bottom = limit_.bottom() + 1;
    if (!regionRects_.empty() || !clip_.empty() || copy_ || (colour >> 24) != 255) {
        StepThinLine(a.x, a.y, b.x, b.y, left, top, right, bottom, [&](int x, int y, int coverage) {
            if (InLimit(x, y) && PixelVisible(x, y))
                Put(Row(y), x, colour, coverage);
        });
        return;
    }
    // A frame's cell grid is tens of thousands of such lines, unclipped within a band and opaque: each pixel is
    // weighed here as Put weighs it, an opaque colour over an opaque pixel by its coverage as it is, without the
    // call and the cases of a pixel that shows through.
    StepThinLine(a.x, a.y, b.x, b.y, left, top, right, bottom, [&](int x, int y, int coverage) {
        if (x < left || x >= right || y < top || y >= bottom)
            return;
        uint32_t* line = Row(y);
        if ((line[x] >> 24) == 255)
            line[x] = BlendOverOpaque(line[x], colour, uint32_t(coverage));
        else
            Put(line, x, colour, coverage);
    });
}

namespace {

// Quotient of two 26.6 values as 16.16, truncated, as the painter's one-pixel stepper forms its slope.
int FixedRatio(int numerator, int denominator)
{
    return int((int64_t(numerator) * 65536) / denominator);
}

} // namespace

namespace {

// Cuts a line to [low, high] along one axis of its ends (member u), moving the other coordinate (v) with it:
// first the start, then the end. False when the line lies wholly beyond one bound.
bool CutAlong(double& au, double& av, double& bu, double& bv, double low, double high)
{
    if (au < low) {
        if (bu <= low)
            return false;
        av += (bv - av) / (bu - au) * (low - au);
        au = low;
    } else if (au > high) {
        if (bu >= high)
            return false;
        av += (bv - av) / (bu - au) * (high - au);
        au = high;
    }
    if (bu < low) {
        bv += (bv - av) / (bu - au) * (low - bu);
        bu = low;
    } else if (bu > high) {
        bv += (bv - av) / (bu - au) * (high - bu);
        bu = high;
    }
    return true;
}

} // namespace

bool CSpanFiller::ClipToDevice(DevicePoint& a, DevicePoint& b) const
{
    // The painter cuts a thin line to a pixel beyond its device on every side before stepping it; the cut ends
    // change where the steps fall, so they are cut the same way here.
    return CutAlong(a.x, a.y, b.x, b.y, -1, pixels_->width() + 1)
        && CutAlong(a.y, a.x, b.y, b.x, -1, pixels_->height() + 1);
}

void CSpanFiller::HardThinLine(DevicePoint a, DevicePoint b, Gdiplus::ARGB colour)
{
    if ((!copy_ && (colour >> 24) == 0) || !ClipToDevice(a, b))
        return;
    // The painter's stepping of a one-pixel line with flat ends: ends in 1/64 pixel (truncated), one pixel per
    // whole step along the longer axis from the rounded start up to the rounded end, exclusive, and the shorter
    // axis in 16.16 steps, started from where the line crosses the first step's middle.
    int major0 = int(a.x * 64), minor0 = int(a.y * 64), major1 = int(b.x * 64), minor1 = int(b.y * 64);
    const bool steep = std::abs(major1 - major0) < std::abs(minor1 - minor0);
    if (steep) {
        std::swap(major0, minor0);
        std::swap(major1, minor1);
    }
    if (major0 == major1)
        return;
    if (major0 > major1) {
        std::swap(major0, major1);
        std::swap(minor0, minor1);
    }
    const int step = FixedRatio(minor1 - minor0, major1 - major0);
    int at = (major0 + 32) >> 6;
    const int end = (major1 + 32) >> 6;
    if (at == end)
        return;
    const int round = step > 0 ? 32 : 0;
    int64_t minor = int64_t(minor0) * 1024 + ((int64_t(at) * 64 + round - major0) * step >> 6);
    const bool clipped = !regionRects_.empty() || !clip_.empty();
    for (; at < end; ++at, minor += step) {
        const int m = int(minor >> 16);
        const int x = steep ? m : at, y = steep ? at : m;
        if (!InLimit(x, y) || (clipped && !PixelVisible(x, y)))
            continue;
        Put(Row(y), x, colour, 255);
    }
}
