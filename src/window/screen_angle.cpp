/*
 * Turns a vector's x and y into an angle from 0 to two pi.
 */
#include "window/screen_angle.h"

#include "core/shared_constants.h"
#include "core/vector3.h"

#include <cmath>

float ScreenAngle(const Vector3& v)
{
    // A vector with y zero as well gets three half pi.
    if (v.x == 0)
        return v.y > 0 ? kHalfPiF : 3 * kHalfPiF;
    float angle = std::atan2(v.y, v.x);
    if (angle < 0)
        angle += kTwoPiF;
    return angle;
}
