#include "window/screen_angle.h"

#include "core/vector3.h"

#include <cmath>
#include <numbers>

float ScreenAngle(const Vector3& v)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    if (v.x == 0)
        return v.y > 0 ? kPi / 2 : 3 * kPi / 2;
    float angle = std::atan2(v.y, v.x);
    if (angle < 0)
        angle += 2 * kPi;
    return angle;
}
