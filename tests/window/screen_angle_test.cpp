/*
 * Runs ScreenAngle over a table of vectors and expects radians that grow from +x towards +y, with
 * z making no difference.
 */
#include "window/screen_angle.h"

#include "core/vector3.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

TEST(ScreenAngle, GoesRoundFromPlusXWithTheAxesExact)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    struct Case {
        Vector3 v;
        float angle;
    };
    // Directions below the x axis give positive angles: (1, -1) is 7π/4, not -π/4.
    const Case cases[] = {
        {Vector3(10, 0, 0), 0},
        {Vector3(0, 10, 5), kPi / 2},
        {Vector3(-10, 0, 0), kPi},
        {Vector3(0, -10, 0), 3 * kPi / 2},
        // No direction at all counts as pointing down.
        {Vector3(0, 0, 0), 3 * kPi / 2},
        {Vector3(0, 0, 7), 3 * kPi / 2},
        {Vector3(1, -1, 0), 7 * kPi / 4},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ScreenAngle(c.v), c.angle) << c.v.x << ", " << c.v.y;
}

} // namespace
