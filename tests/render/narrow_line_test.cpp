// The narrow line stepper's coverage: what a line's outline holds of each pixel, exact where it can be worked out
// by hand, each pixel written once, and in all as much as the outline's area.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/narrow_line_raster.h"

namespace {

TEST(NarrowLines, OutlineCoversItsAreaExactly)
{
    // A level line two pixels wide between whole rows covers its pixels wholly; half a row off, it covers two
    // rows wholly and the rows beside it by half; its flat ends cut their pixels where they fall.
    struct Expect {
        int x, y, coverage;
    };
    struct AreaCase {
        double ax, ay, bx, by, width;
        std::vector<Expect> pixels;
    };
    const std::vector<AreaCase> cases = {
        {2, 5, 10, 5, 2, {{2, 4, 255}, {9, 5, 255}, {5, 3, 0}, {5, 6, 0}, {1, 4, 0}, {10, 4, 0}}},
        {2, 5.5, 10, 5.5, 2, {{5, 4, 128}, {5, 5, 255}, {5, 6, 128}, {5, 3, 0}}},
        {2.25, 5, 9.5, 5, 2, {{2, 4, 191}, {9, 5, 128}, {5, 5, 255}}},
        {5, 2.5, 5, 8.5, 1.5, {{4, 4, 191}, {5, 4, 191}, {5, 2, 96}, {5, 8, 96}}},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        const AreaCase& c = cases[k];
        int grid[16][16] = {};
        CNarrowLineStepper(c.ax, c.ay, c.bx, c.by, c.width).Step(0, 0, 16, 16, [&](int x, int y, int coverage) {
            ASSERT_TRUE(x >= 0 && x < 16 && y >= 0 && y < 16);
            EXPECT_EQ(grid[y][x], 0) << "case " << k << ": pixel " << x << "," << y << " written twice";
            grid[y][x] = coverage;
        });
        for (const Expect& e : c.pixels)
            EXPECT_EQ(grid[e.y][e.x], e.coverage) << "case " << k << " pixel " << e.x << "," << e.y;
        int total = 0;
        for (const auto& row : grid)
            for (const int coverage : row)
                total += coverage;
        const double area = std::hypot(c.bx - c.ax, c.by - c.ay) * c.width;
        EXPECT_NEAR(total / 255.0, area, 0.05 * area) << "case " << k;
    }
}

} // namespace
