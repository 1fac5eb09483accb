#include "render/narrow_line_patterns.h"

#include <algorithm>
#include <cmath>

namespace {

// Lines reaching further than this along either axis are stepped where they are drawn: few lines of a frame share
// such an extent, and their patterns would fill the memo.
constexpr int kLongestMemoExtent = 96;
// A family's patterns by extent: every whole extent from -kLongestMemoExtent to kLongestMemoExtent on each axis.
constexpr int kExtentsAcross = 2 * kLongestMemoExtent + 1;
// The memo starts afresh beyond this many families (a frame draws its lines from one place within their pixels,
// in two or three kinds) or pixels, so that a frame of many extents cannot grow it without bound.
constexpr size_t kMemoFamilies = 6;
constexpr size_t kMemoCoverageBytes = size_t(1) << 21;
// Starts further out are taken as they are: their pixel's index would not fit an int.
constexpr double kFarthestOrigin = 1 << 30;
// The rows and columns a pattern can reach beyond its ends' pixels: half the widest narrow line and a pixel.
constexpr int kPatternMargin = 3;
constexpr uint32_t kNoPattern = 0;

} // namespace

struct CNarrowLinePatterns::FamilyRec {
    LinePatternKind kind;
    double startX, startY, width;
    // One past each extent's pattern in patterns_, or kNoPattern; rows of extentY, columns of extentX.
    std::vector<uint32_t> patternByExtent = std::vector<uint32_t>(size_t(kExtentsAcross) * kExtentsAcross, kNoPattern);
};

CNarrowLinePatterns::CNarrowLinePatterns() = default;
CNarrowLinePatterns::~CNarrowLinePatterns() = default;

bool CNarrowLinePatterns::StartPixel(double ax, double ay, int& originX, int& originY)
{
    if (!(std::fabs(ax) < kFarthestOrigin && std::fabs(ay) < kFarthestOrigin)) {
        originX = originY = 0;
        return false;
    }
    originX = FloorInt(ax);
    originY = FloorInt(ay);
    return true;
}

bool CNarrowLinePatterns::Find(
    double ax, double ay, double bx, double by, LinePatternKind kind, double width, LinePatternView& view)
{
    // Whole-pixel extents are the ones lines share: those of lines between atoms' projected centres.
    const double extentX = bx - ax, extentY = by - ay;
    if (!(std::fabs(extentX) <= kLongestMemoExtent && std::fabs(extentY) <= kLongestMemoExtent))
        return false;
    const int wholeX = int(extentX), wholeY = int(extentY);
    if (wholeX != extentX || wholeY != extentY)
        return false;
    int originX = 0, originY = 0;
    if (!StartPixel(ax, ay, originX, originY))
        return false;
    if (coverage_.size() >= kMemoCoverageBytes)
        Forget();
    const double startX = ax - originX, startY = ay - originY;
    FamilyRec& family = Family(kind, startX, startY, width);
    uint32_t& slot = family.patternByExtent[size_t(wholeY + kLongestMemoExtent) * kExtentsAcross
        + size_t(wholeX + kLongestMemoExtent)];
    if (slot == kNoPattern) {
        patterns_.push_back(Make(kind, startX, startY, extentX, extentY, width));
        slot = uint32_t(patterns_.size());
    }
    const PatternRec& pattern = patterns_[slot - 1];
    view.runs = runs_.data() + pattern.firstRun;
    view.runCount = pattern.runCount;
    view.coverage = coverage_.data();
    view.stride = kind == LinePatternKind::Haloed ? 2 : 1;
    view.originX = originX;
    view.originY = originY;
    return true;
}

CNarrowLinePatterns::FamilyRec& CNarrowLinePatterns::Family(
    LinePatternKind kind, double startX, double startY, double width)
{
    for (const std::unique_ptr<FamilyRec>& family : families_)
        if (family->kind == kind && family->startX == startX && family->startY == startY && family->width == width)
            return *family;
    if (families_.size() >= kMemoFamilies)
        Forget();
    families_.push_back(std::make_unique<FamilyRec>(FamilyRec{kind, startX, startY, width}));
    return *families_.back();
}

void CNarrowLinePatterns::Forget()
{
    families_.clear();
    patterns_.clear();
    runs_.clear();
    coverage_.clear();
}

CNarrowLinePatterns::PatternRec CNarrowLinePatterns::Make(
    LinePatternKind kind, double startX, double startY, double extentX, double extentY, double width)
{
    const double endX = startX + extentX, endY = startY + extentY;
    const int left = FloorInt(std::min(startX, endX)) - kPatternMargin;
    const int right = FloorInt(std::max(startX, endX)) + kPatternMargin + 1;
    const int top = FloorInt(std::min(startY, endY)) - kPatternMargin;
    const int bottom = FloorInt(std::max(startY, endY)) + kPatternMargin + 1;
    stepped_.clear();
    auto keepAs = [this](int part) {
        return [this, part](int x, int y, int coverage) {
            SteppedPixelRec pixel{int16_t(y), int16_t(x), {0, 0}};
            pixel.coverage[part] = uint8_t(coverage);
            stepped_.push_back(pixel);
        };
    };
    if (kind == LinePatternKind::Thin)
        StepThinLine(startX, startY, endX, endY, left, top, right, bottom, keepAs(0));
    else
        CNarrowLineStepper(startX, startY, endX, endY, width).Step(left, top, right, bottom, keepAs(0));
    if (kind == LinePatternKind::Haloed)
        StepThinLine(startX, startY, endX, endY, left, top, right, bottom, keepAs(1));
    std::sort(stepped_.begin(), stepped_.end(),
        [](const SteppedPixelRec& p, const SteppedPixelRec& q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });

    const int stride = kind == LinePatternKind::Haloed ? 2 : 1;
    const PatternRec pattern{uint32_t(runs_.size()), 0};
    for (size_t k = 0; k < stepped_.size(); ++k) {
        const SteppedPixelRec& pixel = stepped_[k];
        if (k > 0 && pixel.y == stepped_[k - 1].y && pixel.x == stepped_[k - 1].x) {
            // The halo's pixel under the line's: one pixel with both coverages.
            for (int part = 0; part < stride; ++part)
                coverage_[coverage_.size() - size_t(stride - part)] |= pixel.coverage[part];
            continue;
        }
        LineRunRec* run = runs_.size() > pattern.firstRun ? &runs_.back() : nullptr;
        if (!run || run->dy != pixel.y || run->dx + run->count != pixel.x || run->count == UINT16_MAX)
            runs_.push_back({pixel.y, pixel.x, 0, uint32_t(coverage_.size())});
        ++runs_.back().count;
        coverage_.insert(coverage_.end(), pixel.coverage, pixel.coverage + stride);
    }
    return {pattern.firstRun, uint32_t(runs_.size() - pattern.firstRun)};
}
