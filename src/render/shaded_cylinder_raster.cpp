#include "render/shaded_cylinder_raster.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "render/raster_arithmetic.h"
#include "render/triangle_raster.h"

namespace {

// Profile positions are kept this many to the pixel.
constexpr int kProfileSteps = 8;
constexpr double kCoordinateLimit = 4194304.0;

using StripEdgesRec = CylinderProfileScratch::StripEdgesRec;

// The shade of a pixel whose centre lies at `x` across the bond: the strips painted in order, each covering
// what it holds of the pixel's width (area coverage) or, hard-edged, the pixel whose centre it holds.
uint32_t ShadeAcross(const StripEdgesRec* strips, int count, double x, bool antialias)
{
    if (!antialias) {
        for (int s = count - 1; s >= 0; --s)
            if (std::fabs(x - strips[s].centre) < strips[s].halfWidth)
                return strips[s].colour;
        return 0;
    }
    // Premultiplied, each strip over what lies beneath, from the last strip that covers the pixel wholly and
    // opaquely (nested strips hide most of those before it).
    const double left = x - 0.5, right = x + 0.5;
    auto cover = [&](int s) { return std::max(0.0, std::min(right, strips[s].hi) - std::max(left, strips[s].lo)); };
    int from = 0;
    for (int s = count - 1; s > 0; --s)
        if (strips[s].alpha == 255 && cover(s) >= 1) {
            from = s;
            break;
        }
    double r = 0, g = 0, b = 0, a = 0;
    for (int s = from; s < count; ++s) {
        const double covered = cover(s);
        if (!(covered > 0))
            continue;
        const StripEdgesRec& strip = strips[s];
        // Whole and opaque, a strip's weight is exactly 1, without the division.
        const double alpha = covered >= 1 && strip.alpha == 255 ? 1.0 : std::min(covered, 1.0) * strip.alpha / 255.0;
        r = strip.r * alpha + r * (1 - alpha);
        g = strip.g * alpha + g * (1 - alpha);
        b = strip.b * alpha + b * (1 - alpha);
        a = alpha + a * (1 - alpha);
    }
    if (!(a > 0))
        return 0;
    // Un-premultiplied: a division by an alpha of exactly 1 (an opaque strip at the top) leaves the channel as it is.
    auto channel = [a](double v) { return uint32_t(std::clamp(int((a == 1.0 ? v : v / a) + 0.5), 0, 255)); };
    const uint32_t alpha = uint32_t(std::clamp(int(a * 255.0 + 0.5), 0, 255));
    return (alpha << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// Whether a profile table made from `key` is the one the strips give.
bool SameProfile(const CylinderProfileScratch::ProfileKeyRec& key, const CylinderStripRec* strips, int count,
    double reach, double tie, bool antialias)
{
    if (key.reach != reach || key.tie != tie || key.antialias != antialias || int(key.strips.size()) != count)
        return false;
    for (int s = 0; s < count; ++s) {
        const CylinderStripRec& a = key.strips[size_t(s)];
        if (a.centre != strips[s].centre || a.halfWidth != strips[s].halfWidth || a.colour != strips[s].colour)
            return false;
    }
    return true;
}

// The x range of pixel centres on a row where a linear function of x lies within [lo, hi].
void LimitColumns(double slope, double atZero, double lo, double hi, double& from, double& to)
{
    if (slope == 0) {
        if (atZero < lo || atZero > hi) {
            from = 1;
            to = 0;
        }
        return;
    }
    double a = (lo - atZero) / slope, b = (hi - atZero) / slope;
    if (a > b)
        std::swap(a, b);
    from = std::max(from, a);
    to = std::min(to, b);
}

} // namespace

void FillShadedCylinder(CSpanFiller& filler, const ShadedCylinderRec& c, CylinderProfileScratch& scratch)
{
    if (!filler.Ready() || c.lengthBands < 1 || !(c.length > 0))
        return;
    const bool antialias = filler.Antialiased();
    // A cylinder in one colour has one profile.
    const bool twoHalves = c.strips[1] != c.strips[0] || c.stripCounts[1] != c.stripCounts[0];
    // The profile of each half, tabulated across its widest strip and a pixel beyond. Only the halves the bands
    // take can write: across, no pixel lies outside what their strips hold of it (its centre, hard-edged).
    auto drawnHalf = [&c](int h) { return h == (c.firstHalf & 1) || c.lengthBands > 1; };
    double reach = 0, coveredFrom = kCoordinateLimit, coveredTo = -kCoordinateLimit;
    for (int h = 0; h < 2; ++h) {
        const bool drawn = drawnHalf(h);
        for (int s = 0; s < c.stripCounts[h]; ++s) {
            const double centre = c.strips[h][s].centre, halfWidth = c.strips[h][s].halfWidth;
            reach = std::max(reach, std::fabs(centre) + halfWidth);
            if (drawn) {
                coveredFrom = std::min(coveredFrom, centre - halfWidth);
                coveredTo = std::max(coveredTo, centre + halfWidth);
            }
        }
    }
    if (!(reach > 0) || !(reach < kCoordinateLimit) || !(coveredFrom < coveredTo))
        return;
    reach += 1;
    const int entries = int(2 * reach * kProfileSteps) + 2;
    // Hard-edged, a centre on a strip's edge belongs to the strip when the strip lies left of or above it.
    const bool increasing = c.across.Y > 0 || (c.across.Y == 0 && c.across.X > 0);
    const double tie = antialias ? 0.0 : increasing ? -1e-4 : 1e-4;
    // The entries that can write a pixel: those whose pixel, half a pixel either side of the entry's position,
    // meets a strip; a sixteenth of a pixel and the tie beyond, as a pixel takes the entry nearest its centre.
    constexpr double kEntrySlack = 1.0 / 8;
    const int firstEntry = std::max(0, int(std::floor((coveredFrom - 0.5 - kEntrySlack + reach) * kProfileSteps)));
    const int lastEntry
        = std::min(entries - 1, int(std::ceil((coveredTo + 0.5 + kEntrySlack + reach) * kProfileSteps)));
    if (firstEntry > lastEntry)
        return;

    // The end ellipse along the bond at each position across: between its points as drawn, straight across beyond
    // its ends.
    const bool clipped = c.endCurve && c.endCurveCount >= 2;
    if (clipped) {
        std::vector<float>& cut = scratch.endCut;
        cut.assign(size_t(entries), 0.0f);
        for (int k = 0; k + 1 < c.endCurveCount; ++k) {
            Gdiplus::PointF p = c.endCurve[k], q = c.endCurve[k + 1];
            if (p.X > q.X)
                std::swap(p, q);
            const int e0 = std::max(0, int(std::ceil((double(p.X) + reach) * kProfileSteps)));
            const int e1 = std::min(entries - 1, int(std::floor((double(q.X) + reach) * kProfileSteps)));
            for (int e = e0; e <= e1; ++e) {
                const double x = double(e) / kProfileSteps - reach;
                const double f = q.X > p.X ? (x - double(p.X)) / double(q.X - p.X) : 0.0;
                cut[size_t(e)] = float(double(p.Y) + f * double(q.Y - p.Y));
            }
        }
    }

    // The footprint is walked only where a pixel can be written: across, over the entries that can write; along,
    // from the earliest start of a band (less the half pixel a smoothed flat end covers) to the near end (and the
    // half pixel beyond it that antialiasing covers). The bounds lie a little outside, so that the rounding of the
    // pixel loop's arithmetic cannot put a pixel that writes beyond them.
    constexpr double kBoundsMargin = 1.0 / 64;
    const double acrossFrom = (firstEntry - 0.5) / kProfileSteps - reach - kBoundsMargin;
    const double acrossTo = (lastEntry + 0.5) / kProfileSteps - reach + kBoundsMargin;
    double earliestStart = -double(c.endRadius) - (antialias ? 0.5 : 0.0);
    if (clipped)
        earliestStart = *std::min_element(scratch.endCut.begin() + firstEntry, scratch.endCut.begin() + lastEntry + 1);

    const double ox = double(c.endCentre.X) + filler.DeviceShiftX();
    const double oy = double(c.endCentre.Y) + filler.DeviceShiftY();
    const double ax = c.along.X, ay = c.along.Y, cx = c.across.X, cy = c.across.Y;
    const double alongFrom = earliestStart - kBoundsMargin;
    const double alongTo = double(c.length) + (antialias ? 0.5 : 0.0) + kBoundsMargin;
    // Rows the footprint reaches.
    double top = kCoordinateLimit, bottom = -kCoordinateLimit;
    for (const double l : {alongFrom, alongTo})
        for (const double x : {acrossFrom, acrossTo}) {
            const double y = oy + l * ay + x * cy;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    const int firstRow = std::max(FloorInt(std::max(top, -kCoordinateLimit)), filler.FirstRow());
    const int endRow = std::min(FloorInt(std::min(bottom, kCoordinateLimit)) + 1, filler.EndRow());
    if (firstRow >= endRow)
        return;
    // Each row's columns, found before the profile is worked out: the footprint's pixels are asked of memory
    // first, so that they arrive while the profile is built rather than when the first edge pixel is blended.
    std::vector<CylinderProfileScratch::RowSpanRec>& spans = scratch.rowSpans;
    spans.resize(size_t(endRow - firstRow));
    for (int row = firstRow; row < endRow; ++row) {
        const double py = row + 0.5 - oy;
        // Along and across of the pixel centre at x: linear in x.
        const double along0 = py * ay - ox * ax, across0 = py * cy - ox * cx;
        double from = -kCoordinateLimit, to = kCoordinateLimit;
        LimitColumns(ax, along0 + 0.5 * ax, alongFrom, alongTo, from, to);
        LimitColumns(cx, across0 + 0.5 * cx, acrossFrom, acrossTo, from, to);
        CylinderProfileScratch::RowSpanRec& span = spans[size_t(row - firstRow)];
        span.along0 = along0;
        span.across0 = across0;
        if (!(from <= to)) {
            span.from = 1;
            span.to = 0;
            continue;
        }
        span.from = FloorInt(std::max(from, -kCoordinateLimit));
        span.to = FloorInt(std::min(to, kCoordinateLimit)) + 1;
        const int pixelFrom = std::max(span.from, filler.FirstColumn()),
                  pixelTo = std::min(span.to, filler.EndColumn());
        if (pixelFrom < pixelTo) {
            const uint32_t* line = filler.RowPixels(row);
            constexpr int kPixelsPerLine = 16;
            for (int x = pixelFrom; x < pixelTo; x += kPixelsPerLine)
                __builtin_prefetch(line + x, 1);
            __builtin_prefetch(line + pixelTo - 1, 1);
        }
    }

    for (int h = 0; h < (twoHalves ? 2 : 1); ++h) {
        if (twoHalves && !drawnHalf(h))
            continue;
        std::vector<uint32_t>& table = scratch.shades[h];
        CylinderProfileScratch::ProfileKeyRec& key = scratch.madeFrom[h];
        if (SameProfile(key, c.strips[h], c.stripCounts[h], reach, tie, antialias) && int(table.size()) == entries
            && key.filledFrom <= firstEntry && key.filledTo >= lastEntry)
            continue;
        table.resize(size_t(entries));
        const int count = c.stripCounts[h];
        std::vector<StripEdgesRec>& edges = scratch.edges;
        edges.resize(size_t(count));
        for (int s = 0; s < count; ++s) {
            const double centre = c.strips[h][s].centre, halfWidth = c.strips[h][s].halfWidth;
            const uint32_t colour = c.strips[h][s].colour;
            edges[size_t(s)] = {centre, halfWidth, centre - halfWidth, centre + halfWidth, double(colour >> 24),
                double((colour >> 16) & 0xFF), double((colour >> 8) & 0xFF), double(colour & 0xFF), colour};
        }
        for (int e = firstEntry; e <= lastEntry; ++e)
            table[size_t(e)] = ShadeAcross(edges.data(), count, double(e) / kProfileSteps - reach + tie, antialias);
        key.strips.assign(c.strips[h], c.strips[h] + c.stripCounts[h]);
        key.reach = reach;
        key.tie = tie;
        key.antialias = antialias;
        key.filledFrom = firstEntry;
        key.filledTo = lastEntry;
    }

    const double length = c.length, band = length / c.lengthBands, perBand = 1.0 / band, radius = c.endRadius;
    // The along positions between which a single band's pixels are whole: past the flat far end (and the half
    // pixel a smoothed end covers) and short of the near end by the same.
    constexpr double kInnerMargin = 1.0 / 64;
    const double innerStart = -radius + (antialias ? 0.5 : 0.0) + kInnerMargin;
    const double innerEnd = band - (antialias ? 0.5 : 0.0) - kInnerMargin;
    // The edge rules and whether the bond is one band as constants of the row loop, so that its pixels test only
    // what varies from pixel to pixel.
    auto paintRows = [&](auto antialiasRule, auto clippedRule, auto oneBandRule) {
        constexpr bool smooth = decltype(antialiasRule)::value, cut = decltype(clippedRule)::value;
        constexpr bool oneBand = decltype(oneBandRule)::value;
        const float* endCut = scratch.endCut.data();
        const uint32_t* shades[2] = {scratch.shades[0].data(), scratch.shades[twoHalves ? 1 : 0].data()};
        const int lastBand = c.lengthBands - 1, firstHalf = c.firstHalf;
        // (Positions that are not numbers are left to the full tests.)
        const bool inner = oneBand && !cut && std::isfinite(ax) && std::isfinite(innerStart) && std::isfinite(innerEnd);
        CSpanFiller::Run runs[CSpanFiller::kRunCapacity];
        for (int row = firstRow; row < endRow; ++row) {
            const CylinderProfileScratch::RowSpanRec& span = spans[size_t(row - firstRow)];
            if (span.from >= span.to)
                continue;
            const double along0 = span.along0, across0 = span.across0;
            const int n = filler.VisibleRuns(row, span.from, span.to, runs);
            uint32_t* line = filler.RowPixels(row);
            // Between the ends, where every pixel is wholly within its band and its index alone says what it
            // takes (a little inside, so that no rounding of the along position can change that), the end
            // tests are passed over.
            double innerFrom = 1, innerTo = 0;
            if (inner && std::isfinite(along0)) {
                innerFrom = -kCoordinateLimit;
                innerTo = kCoordinateLimit;
                LimitColumns(ax, along0 + 0.5 * ax, innerStart, innerEnd, innerFrom, innerTo);
            }
            const int innerA = int(std::ceil(std::max(innerFrom, -kCoordinateLimit)));
            const int innerB = int(std::floor(std::min(innerTo, kCoordinateLimit))) + 1;
            auto pixel = [&](int x) {
                const double l = along0 + (x + 0.5) * ax;
                const double w = across0 + (x + 0.5) * cx;
                const int index = int((w + reach) * kProfileSteps + 0.5);
                if (index < firstEntry || index > lastEntry)
                    return;
                // The end a band starts from: its end ellipse, or its flat end.
                const double start = cut ? double(endCut[index]) : -radius;
                double past = l - start;
                double cover = 1;
                if (past < 0) {
                    // Only a flat end is smoothed; the ellipse cuts hard.
                    if (cut || !smooth || past < -0.5)
                        return;
                    cover = past + 0.5;
                    past = 0;
                }
                // Past the start, a single band's index is 0 wherever the pixel lies.
                const int k = oneBand ? 0 : std::min(int(past * perBand), lastBand);
                const double end = (k + 1) * band - l; // to where this band's strips end
                if (smooth) {
                    if (end < -0.5)
                        return;
                    cover *= std::min(1.0, end + 0.5);
                    if (!cut && k == 0)
                        cover = std::min(cover, std::max(0.0, l + radius + 0.5));
                } else if (end < 0) {
                    return;
                }
                const uint32_t shade = shades[(firstHalf + k) & 1][index];
                if (cover >= 1 && (shade >> 24) == 255) {
                    line[x] = shade;
                } else if (smooth) {
                    if ((shade >> 24) != 0)
                        filler.PutPixel(line, x, shade, int(cover * 255.0 + 0.5));
                } else if (shade != 0) {
                    filler.PutPixel(line, x, shade, 255);
                }
            };
            auto innerPixel = [&](int x) {
                const double w = across0 + (x + 0.5) * cx;
                const int index = int((w + reach) * kProfileSteps + 0.5);
                if (index < firstEntry || index > lastEntry)
                    return;
                const uint32_t shade = shades[firstHalf & 1][index];
                if ((shade >> 24) == 255)
                    line[x] = shade;
                else if (smooth ? (shade >> 24) != 0 : shade != 0)
                    filler.PutPixel(line, x, shade, 255);
            };
            for (int r = 0; r < n; ++r) {
                const int from = runs[r].from, to = runs[r].to;
                if (innerA >= innerB) {
                    for (int x = from; x < to; ++x)
                        pixel(x);
                    continue;
                }
                const int a = std::clamp(innerA, from, to), b = std::clamp(innerB, a, to);
                for (int x = from; x < a; ++x)
                    pixel(x);
                for (int x = a; x < b; ++x)
                    innerPixel(x);
                for (int x = b; x < to; ++x)
                    pixel(x);
            }
        }
    };
    auto paintBands = [&](auto antialiasRule, auto clippedRule) {
        c.lengthBands == 1 ? paintRows(antialiasRule, clippedRule, std::true_type())
                           : paintRows(antialiasRule, clippedRule, std::false_type());
    };
    if (antialias)
        clipped ? paintBands(std::true_type(), std::true_type()) : paintBands(std::true_type(), std::false_type());
    else
        clipped ? paintBands(std::false_type(), std::true_type()) : paintBands(std::false_type(), std::false_type());
}
