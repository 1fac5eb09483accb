#include "core/linear_algebra.h"

#include <cmath>

float WrapAngle360(float angle)
{
    // The whole part modulo 360 is exact in double for every float, where an int would overflow.
    const double whole = std::trunc(static_cast<double>(angle));
    double n = std::fmod(std::fabs(whole), 360.0);
    if (angle < 0.0f)
        n = -n;
    const float f = angle - static_cast<float>(whole);
    float w = static_cast<float>(n) + f;
    if (w < 0.0f)
        w += 360.0f;
    if (w >= 360.0f)
        return 0.0f;
    return w;
}

bool IsInRange(int lo, int x, int hi)
{
    return lo <= x && x <= hi;
}

int RoundHalfAway(float x)
{
    const float whole = std::trunc(x);
    int i = static_cast<int>(whole);
    if (std::fabs(x - whole) >= 0.5f)
        i += x > 0.0f ? 1 : -1;
    return i;
}
