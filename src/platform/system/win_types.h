#pragma once

#include <cstdint>

// The plain Windows value types that layout and colour code exchange: rectangles, points and sizes with
// 32-bit fields, and COLORREF (0x00BBGGRR: red in the low byte).
struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct POINT {
    int32_t x = 0;
    int32_t y = 0;
};

struct SIZE {
    int32_t cx = 0;
    int32_t cy = 0;
};

using COLORREF = uint32_t;

constexpr COLORREF RGB(uint32_t red, uint32_t green, uint32_t blue)
{
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}
constexpr uint8_t GetRValue(COLORREF c)
{
    return static_cast<uint8_t>(c & 0xFF);
}
constexpr uint8_t GetGValue(COLORREF c)
{
    return static_cast<uint8_t>((c >> 8) & 0xFF);
}
constexpr uint8_t GetBValue(COLORREF c)
{
    return static_cast<uint8_t>((c >> 16) & 0xFF);
}
