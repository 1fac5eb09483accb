#pragma once

#include <cmath>

// Three floats x, y, z: a point or a direction, in fractional cell coordinates or in Cartesian coordinates as
// the caller decides. All arithmetic is in float; square roots are taken in double and rounded back.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue)
        : x(xValue)
        , y(yValue)
        , z(zValue)
    {
    }

    // Component i (0, 1, 2 for x, y, z); the index is not checked.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }

    constexpr bool operator==(const Vector3&) const = default;

    // x*o.x + y*o.y + z*o.z, summed in this order.
    constexpr float Dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vector3 Cross(const Vector3& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    constexpr float LengthSquared() const { return Dot(*this); }
    // The float square root of the float sum of squares.
    float Length() const;
};

// Square root of a float computed in double and rounded to float, the rule of all geometry code. Inline: the
// searches over an ellipsoid's silhouette take thousands of them an atom each frame.
inline float SqrtF(float value)
{
    return static_cast<float>(std::sqrt(static_cast<double>(value)));
}

inline float Vector3::Length() const
{
    return SqrtF(LengthSquared());
}

constexpr Vector3 operator*(float s, const Vector3& v)
{
    return v * s;
}
