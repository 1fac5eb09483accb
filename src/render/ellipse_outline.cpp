#include "render/ellipse_outline.h"

#include <algorithm>
#include <cmath>

#include "core/shared_constants.h"

using Gdiplus::PointF;

namespace {

// Where the outline is followed in steps: it stays within this many pixels of the true ellipse, and its edges
// across the visible area are at most this long.
constexpr double kTolerance = 0.25;
constexpr double kLongestEdge = 4;
constexpr int kFirstArcs = 16;
constexpr int kDeepest = 48;

struct OutlinePoint {
    double x;
    double y;
};

struct Frame {
    double cx, cy, a, b, ct, st;

    OutlinePoint At(double psi) const
    {
        const double x = a * std::cos(psi), y = -b * std::sin(psi);
        return {cx + ct * x - st * y, cy + st * x + ct * y};
    }
};

struct Box {
    double left, top, right, bottom;

    // Whether the segment p..q, grown by `grow` on every side, can reach into the box.
    bool Touches(const OutlinePoint& p, const OutlinePoint& q, double grow) const
    {
        return std::min(p.x, q.x) - grow <= right && std::max(p.x, q.x) + grow >= left
            && std::min(p.y, q.y) - grow <= bottom && std::max(p.y, q.y) + grow >= top;
    }
};

// About two points per pixel of the larger semi-axis, the ends of the first axis exact.
std::vector<PointF> EvenOutline(const ScreenEllipse& e)
{
    const float a = e.a, b = e.b;
    const int n = std::max(4, 4 * ((int(std::max(a, b)) + 1) / 2));
    const float ct = std::cos(e.theta), st = std::sin(e.theta);
    std::vector<PointF> polygon;
    polygon.reserve(size_t(n));
    for (int k = 0; k < n; ++k) {
        const float psi = kTwoPiF * float(k) / float(n);
        const float x = a * std::cos(psi), y = -b * std::sin(psi);
        polygon.emplace_back(e.centre.X + ct * x - st * y, e.centre.Y + st * x + ct * y);
    }
    polygon[0] = PointF(e.centre.X + ct * a, e.centre.Y + st * a);
    polygon[size_t(n / 2)] = PointF(e.centre.X - ct * a, e.centre.Y - st * a);
    return polygon;
}

// The arc from psi0 to psi1 as edges ending at p1: split while the edge strays from the arc or is long, as long
// as the arc can reach the box; arcs away from the box keep one edge each.
void FollowArc(const Frame& f, const Box& box, double largest, double psi0, const OutlinePoint& p0, double psi1,
    const OutlinePoint& p1, int depth, std::vector<OutlinePoint>& out)
{
    const double half = (psi1 - psi0) / 2;
    const double s = std::sin(half / 2);
    const double deviation = 2 * largest * s * s; // largest x (1 - cos(half)), without cancelling
    const double length = std::hypot(p1.x - p0.x, p1.y - p0.y);
    if (depth < kDeepest && (deviation > kTolerance || length > kLongestEdge) && box.Touches(p0, p1, deviation)) {
        const double middle = psi0 + half;
        const OutlinePoint pm = f.At(middle);
        FollowArc(f, box, largest, psi0, p0, middle, pm, depth + 1, out);
        FollowArc(f, box, largest, middle, pm, psi1, p1, depth + 1, out);
        return;
    }
    out.push_back(p1);
}

// The convex polygon cut to the box, one side of the box after the other.
std::vector<OutlinePoint> CutToBox(std::vector<OutlinePoint> polygon, const Box& box)
{
    enum Side { kLeft, kRight, kTop, kBottom };
    const auto inside = [&](const OutlinePoint& p, Side side) {
        switch (side) {
        case kLeft:
            return p.x >= box.left;
        case kRight:
            return p.x <= box.right;
        case kTop:
            return p.y >= box.top;
        default:
            return p.y <= box.bottom;
        }
    };
    const auto crossing = [&](const OutlinePoint& p, const OutlinePoint& q, Side side) {
        const bool vertical = side == kLeft || side == kRight;
        const double edge = side == kLeft ? box.left : side == kRight ? box.right : side == kTop ? box.top : box.bottom;
        const double t = vertical ? (edge - p.x) / (q.x - p.x) : (edge - p.y) / (q.y - p.y);
        return vertical ? OutlinePoint{edge, p.y + t * (q.y - p.y)} : OutlinePoint{p.x + t * (q.x - p.x), edge};
    };
    for (const Side side : {kLeft, kRight, kTop, kBottom}) {
        std::vector<OutlinePoint> kept;
        kept.reserve(polygon.size() + 4);
        for (size_t k = 0; k < polygon.size(); ++k) {
            const OutlinePoint& p = polygon[k];
            const OutlinePoint& q = polygon[(k + 1) % polygon.size()];
            const bool pIn = inside(p, side), qIn = inside(q, side);
            if (pIn)
                kept.push_back(p);
            if (pIn != qIn)
                kept.push_back(crossing(p, q, side));
        }
        polygon.swap(kept);
        if (polygon.empty())
            break;
    }
    return polygon;
}

} // namespace

std::vector<PointF> EllipseOutline(const ScreenEllipse& e, const Gdiplus::RectF& visible, float margin)
{
    if (!(e.a > 0) || !(e.b > 0) || !std::isfinite(e.a) || !std::isfinite(e.b) || !std::isfinite(e.theta)
        || !std::isfinite(e.centre.X) || !std::isfinite(e.centre.Y) || !(visible.Width > 0) || !(visible.Height > 0))
        return {};
    const Box box{double(visible.X) - margin, double(visible.Y) - margin,
        double(visible.X) + double(visible.Width) + margin, double(visible.Y) + double(visible.Height) + margin};
    const Frame f{e.centre.X, e.centre.Y, e.a, e.b, std::cos(double(e.theta)), std::sin(double(e.theta))};
    const double halfWidth = std::hypot(f.a * f.ct, f.b * f.st), halfHeight = std::hypot(f.a * f.st, f.b * f.ct);
    if (f.cx - halfWidth >= box.left && f.cx + halfWidth <= box.right && f.cy - halfHeight >= box.top
        && f.cy + halfHeight <= box.bottom)
        return EvenOutline(e);

    const double largest = std::max(f.a, f.b);
    std::vector<OutlinePoint> outline;
    OutlinePoint previous = f.At(0);
    outline.push_back(previous);
    for (int arc = 0; arc < kFirstArcs; ++arc) {
        const double psi0 = 2 * kPi * arc / kFirstArcs, psi1 = 2 * kPi * (arc + 1) / kFirstArcs;
        const OutlinePoint next = arc + 1 == kFirstArcs ? outline.front() : f.At(psi1);
        FollowArc(f, box, largest, psi0, previous, psi1, next, 0, outline);
        previous = next;
    }
    outline.pop_back(); // the last edge ends where the outline started
    std::vector<PointF> polygon;
    for (const OutlinePoint& p : CutToBox(std::move(outline), box))
        polygon.emplace_back(float(p.x), float(p.y));
    return polygon;
}
