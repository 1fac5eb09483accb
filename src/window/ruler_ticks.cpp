#include "window/ruler_ticks.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace {

struct StepRow {
    float step;
    std::initializer_list<float> candidates;
};

const StepRow kSteps[] = {
    {0.1f, {0.01f, 0.02f, 0.05f}},
    {0.2f, {0.05f, 0.1f}},
    {0.5f, {0.1f, 0.25f}},
    {1, {0.1f, 0.2f, 0.5f}},
    {2, {0.25f, 0.5f, 1}},
    {5, {1}},
    {10, {1, 2, 5}},
    {20, {2, 5, 10}},
    {25, {5}},
    {50, {5, 10, 25}},
    {100, {10, 20, 50}},
    {200, {20, 50, 100}},
    {250, {50}},
    {500, {50, 100, 250}},
    {1000, {100, 200, 500}},
    {2000, {200, 500, 1000}},
};

constexpr float kTargetPixels = 70; // a major step spans at least this much
constexpr float kMinMinorPixels = 7;

} // namespace

// In float throughout: w / (w / 70) falls just short of 70 at some widths, and float and double do so at different
// ones, so a length near a step takes one row or the next by the arithmetic used.
RulerSpacingRec CalcTickSpacing(float width, float scale)
{
    // A ruler without width would divide by zero; it shows its frame and label only.
    if (!(width > 0) || !(scale > 0))
        return {};
    const float length = float(int(width / (width / kTargetPixels))) / scale;
    // Lengths beyond the table take its largest step.
    const StepRow* row
        = std::find_if(std::begin(kSteps), std::end(kSteps), [length](const StepRow& r) { return r.step >= length; });
    if (row == std::end(kSteps))
        row = std::prev(std::end(kSteps));
    RulerSpacingRec spacing{row->step, 1};
    const float m = float(int(row->step * scale)) / kMinMinorPixels;
    for (const float candidate : row->candidates) {
        const float n = row->step / candidate;
        if (n > float(spacing.subdivisions) && m > n)
            spacing.subdivisions = int(n);
    }
    return spacing;
}

std::vector<RulerTickRec> RulerTicks(float width, float scale, const RulerSpacingRec& spacing, bool centred)
{
    std::vector<RulerTickRec> ticks;
    if (!(spacing.majorStep > 0) || spacing.subdivisions < 1 || !(scale > 0) || !(width > 0))
        return ticks;
    const int count = spacing.subdivisions;
    const double start = centred ? double(width) / 2 : 0;
    if (centred)
        ticks.push_back({float(start), kRulerMajorTick, 0});
    std::vector<RulerTickRec> mirrored;
    for (long k = 0;; ++k) {
        for (int i = 1; i <= count; ++i) {
            const double v = k * double(spacing.majorStep) + i * double(spacing.majorStep) / count;
            const double offset = v * scale;
            if (start + offset >= width) {
                std::reverse(mirrored.begin(), mirrored.end());
                ticks.insert(ticks.begin(), mirrored.begin(), mirrored.end());
                return ticks;
            }
            const RulerTickKind kind = i == count ? kRulerMajorTick
                : i == count / 2                  ? kRulerMiddleTick
                                                  : kRulerMinorTick;
            ticks.push_back({float(start + offset), kind, float(v)});
            if (centred)
                mirrored.push_back({float(start - offset), kind, float(v)});
        }
    }
}
