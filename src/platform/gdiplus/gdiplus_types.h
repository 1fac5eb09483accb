#pragma once

#include <cstdint>

// The GDI+-shaped value types of points, sizes and rectangles, in integer and float forms.
namespace Gdiplus {

struct Point {
    int32_t X = 0;
    int32_t Y = 0;
    constexpr Point() = default;
    constexpr Point(int32_t x, int32_t y)
        : X(x)
        , Y(y)
    {
    }
};

struct PointF {
    float X = 0.0f;
    float Y = 0.0f;
    constexpr PointF() = default;
    constexpr PointF(float x, float y)
        : X(x)
        , Y(y)
    {
    }
};

struct SizeF {
    float Width = 0.0f;
    float Height = 0.0f;
    constexpr SizeF() = default;
    constexpr SizeF(float width, float height)
        : Width(width)
        , Height(height)
    {
    }
};

struct Rect {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    constexpr Rect() = default;
    constexpr Rect(int32_t x, int32_t y, int32_t width, int32_t height)
        : X(x)
        , Y(y)
        , Width(width)
        , Height(height)
    {
    }
};

struct RectF {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    constexpr RectF() = default;
    constexpr RectF(float x, float y, float width, float height)
        : X(x)
        , Y(y)
        , Width(width)
        , Height(height)
    {
    }
};

} // namespace Gdiplus
