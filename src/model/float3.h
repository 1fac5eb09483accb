#pragma once

// The records keep points as three floats; the geometry works on Vector3.
#include "core/vector3.h"

inline Vector3 ToVector3(const float p[3])
{
    return {p[0], p[1], p[2]};
}

inline void StoreVector3(float out[3], const Vector3& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
