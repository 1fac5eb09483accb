#include "core/shared_constants.h"

#include <gtest/gtest.h>

TEST(SharedConstants, FloatsAreRoundedDoubles)
{
    EXPECT_EQ(kRadToDegF, 57.2957802f);
    // The float quotient is one unit lower, and wrong.
    volatile float pi = kPiF;
    EXPECT_EQ(180.0f / pi, 57.2957764f);
    EXPECT_EQ(kDegToRadF, 0.0174532924f);
    EXPECT_EQ(kHalfPiF, 1.57079637f);
    EXPECT_EQ(kTwoPiF, 6.28318548f);
    EXPECT_EQ(kHalfSqrt2F, 0.707106769f);
    EXPECT_EQ(kLog10Of16F, 1.20412004f);
    volatile float degToRad = kDegToRadF, halfPi = kHalfPiF, twoPi = kTwoPiF;
    EXPECT_EQ(degToRad * 180.0f, kPiF);
    EXPECT_EQ(halfPi * 2.0f, kPiF);
    EXPECT_EQ(twoPi * 0.5f, kPiF);
}

TEST(SharedConstants, HalfFrameWidth)
{
    EXPECT_EQ(HalfFrameWidth(5), 2);
    EXPECT_EQ(HalfFrameWidth(4), 2);
    EXPECT_EQ(HalfFrameWidth(0), 0);
    // The sizing frame stands in at 4 pixels here; half of it is the distance at which palettes snap.
    EXPECT_EQ(SizingFrameMetric(), 4);
    EXPECT_EQ(kHalfFrameWidth, 2);
}
