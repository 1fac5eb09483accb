#include "render/narrow_line_patterns.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

// Lines reaching further than this along either axis are stepped where they are drawn: few lines of a frame share
// such an extent, and their patterns would fill the memo.
constexpr double kLongestMemoExtent = 96;
// The memo starts afresh beyond this many patterns or pixels, so that a frame of many extents cannot grow it
// without bound.
constexpr size_t kMemoPatterns = 8192;
constexpr size_t kMemoPixels = size_t(1) << 20;
// Starts further out are taken as they are: their pixel's index would not fit an int.
constexpr double kFarthestOrigin = 1 << 30;
// The rows and columns a pattern can reach beyond its ends' pixels: half the widest narrow line and a pixel.
constexpr int kPatternMargin = 3;

} // namespace

size_t CNarrowLinePatterns::KeyHash::operator()(const KeyRec& key) const
{
    size_t hash = 0;
    for (const double v : {key.startX, key.startY, key.extentX, key.extentY, key.width})
        hash = (hash ^ std::bit_cast<uint64_t>(v)) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}

bool CNarrowLinePatterns::Place(
    double ax, double ay, double bx, double by, double width, int& originX, int& originY, KeyRec& key)
{
    const bool near = std::fabs(ax) < kFarthestOrigin && std::fabs(ay) < kFarthestOrigin;
    originX = near ? int(std::floor(ax)) : 0;
    originY = near ? int(std::floor(ay)) : 0;
    key = {ax - originX, ay - originY, bx - ax, by - ay, width};
    // Whole-pixel extents are the ones lines share: those of lines between atoms' projected centres.
    return near && std::fabs(key.extentX) <= kLongestMemoExtent && std::fabs(key.extentY) <= kLongestMemoExtent
        && key.extentX == std::floor(key.extentX) && key.extentY == std::floor(key.extentY);
}

const CNarrowLinePatterns::SpanRec* CNarrowLinePatterns::Find(const KeyRec& key)
{
    if (const auto found = spans_.find(key); found != spans_.end())
        return &found->second;
    if (spans_.size() >= kMemoPatterns || pixels_.size() >= kMemoPixels) {
        spans_.clear();
        pixels_.clear();
    }
    const double endX = key.startX + key.extentX, endY = key.startY + key.extentY;
    const int left = int(std::floor(std::min(key.startX, endX))) - kPatternMargin;
    const int right = int(std::floor(std::max(key.startX, endX))) + kPatternMargin + 1;
    const int top = int(std::floor(std::min(key.startY, endY))) - kPatternMargin;
    const int bottom = int(std::floor(std::max(key.startY, endY))) + kPatternMargin + 1;
    const size_t first = pixels_.size();
    auto keep = [&](int x, int y, int coverage) { pixels_.push_back({int16_t(x), int16_t(y), uint8_t(coverage)}); };
    if (key.width == kThinWidth)
        StepThinLine(key.startX, key.startY, endX, endY, left, top, right, bottom, keep);
    else
        CNarrowLineStepper(key.startX, key.startY, endX, endY, key.width).Step(left, top, right, bottom, keep);
    return &spans_.emplace(key, SpanRec{uint32_t(first), uint32_t(pixels_.size() - first)}).first->second;
}
