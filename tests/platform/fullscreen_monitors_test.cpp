// Which monitors give a window spread over every monitor its four edges.
#include "platform_ui/system/fullscreen_monitors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FullScreenMonitors, TheMonitorsReachingFurthestGiveTheEdges)
{
    struct Case {
        const char* name;
        std::vector<QRect> monitors;
        // Each edge is an index into monitors, or -1 when there are none; on a tie the earlier
        // monitor wins, as for left and right of the stacked pair.
        FullScreenMonitorEdges edges; // top, bottom, left, right
    };
    // In the L, the bottom goes to index 1, because 200 + 1920 = 2120 lies below 1080 + 1024 =
    // 2104.
    const Case cases[] = {
        {"none", {}, {-1, -1, -1, -1}},
        {"one", {QRect(0, 0, 1920, 1080)}, {0, 0, 0, 0}},
        {"stacked, the lower one first", {QRect(0, 1080, 1920, 1080), QRect(0, 0, 1920, 1080)}, {1, 0, 0, 0}},
        {"side by side, the right one first", {QRect(1920, 0, 1280, 1024), QRect(0, 0, 1920, 1080)}, {0, 1, 1, 0}},
        {"an L of three", {QRect(0, 0, 1920, 1080), QRect(1920, 200, 1080, 1920), QRect(-1280, 1080, 1280, 1024)},
            {0, 1, 2, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpanningMonitorEdges(c.monitors), c.edges) << c.name;
}

} // namespace
