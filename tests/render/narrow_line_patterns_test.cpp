// Narrow lines stepped from the pixel their start lies in: a line of a given extent covers the same pixels, moved,
// wherever it starts, whether its pattern is made or taken from the memo, cut to any band of rows, and within a
// level of rounding of the line stepped where it lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "render/narrow_line_patterns.h"

namespace {

using PixelMap = std::map<std::pair<int, int>, int>;

struct PatternLineCase {
    double fromX, fromY; // the start within its pixel
    double extentX, extentY;
    double width; // 0: a one-pixel line
};

constexpr int kFar = 4194304; // beyond every line of the cases

// The pixels a line covers through the patterns, each written once, cut to rows [top, bottom).
PixelMap Drawn(CNarrowLinePatterns& patterns, const PatternLineCase& c, int originX, int originY, int top, int bottom)
{
    PixelMap pixels;
    const double ax = originX + c.fromX, ay = originY + c.fromY;
    auto put = [&](int x, int y, int coverage) {
        EXPECT_TRUE(pixels.emplace(std::pair(x, y), coverage).second) << "pixel " << x << "," << y << " twice";
    };
    if (c.width > 0)
        patterns.Step(ax, ay, ax + c.extentX, ay + c.extentY, c.width, -100000, top, 100000, bottom, put);
    else
        patterns.StepThin(
            ax, ay, ax + c.extentX, ay + c.extentY, -kFar, -kFar, kFar, kFar, [&](int x, int y, int coverage) {
                if (y >= top && y < bottom)
                    put(x, y, coverage);
            });
    return pixels;
}

PixelMap Moved(const PixelMap& pixels, int dx, int dy)
{
    PixelMap moved;
    for (const auto& [at, coverage] : pixels)
        moved[{at.first + dx, at.second + dy}] = coverage;
    return moved;
}

const PatternLineCase kCases[] = {
    {0.5, 0.5, 13, -7, 2}, // a halo between two atoms' centres, as a frame draws it
    {0.5, 0.5, 0, 15, 2}, // upright
    {0.5, 0.5, 15, 15, 2}, // on the diagonal
    {0.5, 0.5, -9, 4, 1.5}, {0.25, 0.75, 20, 1, 2}, // nearly level, off the pixel's middle
    {0.5, 0.5, 96, -3, 2}, // the longest kept
    {0.5, 0.5, 97, 40, 2}, // longer: stepped afresh each time
    {0.3, 0.6, 7.4, -11.2, 2}, // not between whole pixels: stepped afresh each time
    {0.5, 0.5, 13, -7, 0}, // a wire frame bond's one-pixel line
    {0.5, 0.5, -3, 17, 0}, // steep
    {0.5, 0.5, 60, 0, 0}, // level
    {0.3, 0.6, 7.4, -11.2, 0}, // not between whole pixels
};

TEST(NarrowLinePatterns, ALineCoversTheSamePixelsMovedWhereverItStarts)
{
    const std::pair<int, int> origins[] = {{10, 12}, {37, 5}, {1523, 871}, {-4, 30}, {3, 1000003}};
    for (const PatternLineCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.extentX) + "," + std::to_string(c.extentY) + " " + std::to_string(c.width));
        CNarrowLinePatterns patterns;
        const PixelMap first = Drawn(patterns, c, origins[0].first, origins[0].second, -100000, 2000000);
        ASSERT_FALSE(first.empty());
        for (const auto& [x, y] : origins) {
            const PixelMap here = Drawn(patterns, c, x, y, -100000, 2000000);
            EXPECT_EQ(here, Moved(first, x - origins[0].first, y - origins[0].second)) << "from " << x << "," << y;
            // A fresh memo makes the same pattern as the one that kept it.
            CNarrowLinePatterns fresh;
            EXPECT_EQ(Drawn(fresh, c, x, y, -100000, 2000000), here) << "from " << x << "," << y;
        }
    }
}

TEST(NarrowLinePatterns, ABandOfRowsTakesItsRowsOfTheWholeLine)
{
    for (const PatternLineCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.extentX) + "," + std::to_string(c.extentY) + " " + std::to_string(c.width));
        CNarrowLinePatterns patterns;
        const PixelMap whole = Drawn(patterns, c, 200, 300, -100000, 100000);
        PixelMap bands;
        for (int top = 250; top < 350; top += 3) {
            CNarrowLinePatterns own; // a band's context holds its own memo
            for (const auto& [at, coverage] : Drawn(own, c, 200, 300, top, top + 3)) {
                EXPECT_TRUE(at.second >= top && at.second < top + 3) << "row " << at.second << " outside its band";
                bands[at] = coverage;
            }
        }
        EXPECT_EQ(bands, whole);
    }
}

TEST(NarrowLinePatterns, WithinALevelOfTheLineSteppedWhereItLies)
{
    for (const PatternLineCase& c : kCases)
        for (const auto& [x, y] : {std::pair(10, 12), std::pair(1523, 871), std::pair(-700, 45)}) {
            SCOPED_TRACE(std::to_string(c.extentX) + "," + std::to_string(c.extentY) + " from " + std::to_string(x)
                + "," + std::to_string(y));
            CNarrowLinePatterns patterns;
            const PixelMap drawn = Drawn(patterns, c, x, y, -100000, 100000);
            PixelMap there;
            const double ax = x + c.fromX, ay = y + c.fromY;
            auto keep = [&](int px, int py, int coverage) { there[{px, py}] = coverage; };
            if (c.width > 0)
                CNarrowLineStepper(ax, ay, ax + c.extentX, ay + c.extentY, c.width)
                    .Step(-100000, -100000, 100000, 100000, keep);
            else
                StepThinLine(ax, ay, ax + c.extentX, ay + c.extentY, -kFar, -kFar, kFar, kFar, keep);
            int total = 0;
            for (const auto& [at, coverage] : there) {
                const auto found = drawn.find(at);
                EXPECT_LE(std::abs((found == drawn.end() ? 0 : found->second) - coverage), 1)
                    << "at " << at.first << "," << at.second;
                total += coverage;
            }
            for (const auto& [at, coverage] : drawn) {
                EXPECT_LE(coverage, 1 + (there.count(at) ? there[at] : 0)) << "at " << at.first << "," << at.second;
                total -= coverage;
            }
            EXPECT_LE(std::abs(total), 8);
        }
}

// A haloed pattern holds each pixel once, with the halo's coverage as the narrow stepper gives it and the line's
// as the one-pixel stepper gives it, both stepped from within the start's pixel.
TEST(NarrowLinePatterns, AHaloedPatternHoldsTheHalosAndTheLinesCoverageOfEachPixel)
{
    for (const PatternLineCase& c : kCases) {
        if (c.width == 0 || c.extentX != std::floor(c.extentX) || c.extentY != std::floor(c.extentY)
            || std::max(std::fabs(c.extentX), std::fabs(c.extentY)) > 96)
            continue; // not a line whose pattern is kept
        SCOPED_TRACE(std::to_string(c.extentX) + "," + std::to_string(c.extentY) + " " + std::to_string(c.width));
        std::map<std::pair<int, int>, std::pair<int, int>> expected;
        CNarrowLineStepper(c.fromX, c.fromY, c.fromX + c.extentX, c.fromY + c.extentY, c.width)
            .Step(-kFar, -kFar, kFar, kFar, [&](int x, int y, int coverage) {
                expected[{x, y}].first = coverage;
            });
        StepThinLine(c.fromX, c.fromY, c.fromX + c.extentX, c.fromY + c.extentY, -kFar, -kFar, kFar, kFar,
            [&](int x, int y, int coverage) {
                expected[{x, y}].second = coverage;
            });

        CNarrowLinePatterns patterns;
        constexpr int kOriginX = 700, kOriginY = -40;
        LinePatternView view;
        ASSERT_TRUE(patterns.Find(kOriginX + c.fromX, kOriginY + c.fromY, kOriginX + c.fromX + c.extentX,
            kOriginY + c.fromY + c.extentY, LinePatternKind::Haloed, c.width, view));
        std::map<std::pair<int, int>, std::pair<int, int>> kept;
        view.ForEachRun(-kFar, -kFar, kFar, kFar, [&](int y, int from, int to, const uint8_t* coverage) {
            for (int x = from; x < to; ++x, coverage += 2)
                EXPECT_TRUE(
                    kept.emplace(std::pair(x - kOriginX, y - kOriginY), std::pair(int(coverage[0]), int(coverage[1])))
                        .second)
                    << "pixel " << x << "," << y << " twice";
        });
        EXPECT_EQ(kept, expected);
    }
}

} // namespace
