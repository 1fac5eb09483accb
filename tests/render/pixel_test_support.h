#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform_ui/gdiplus/image.h"

// Helpers for pixel tests: reading back a bitmap's pixels and describing which pixels a drawing touched.
namespace pixeltest {

inline uint32_t PixelAt(Gdiplus::Bitmap& bitmap, int x, int y)
{
    return reinterpret_cast<const uint32_t*>(bitmap.Pixels().constScanLine(y))[x];
}

inline int AlphaAt(Gdiplus::Bitmap& bitmap, int x, int y)
{
    return int(PixelAt(bitmap, x, y) >> 24);
}

// A ground with every pixel different, opaque but for a half-transparent band of rows 30 to 35, so that blending
// shows.
inline void PaintVariedGround(Gdiplus::Bitmap& bitmap)
{
    for (int y = 0; y < int(bitmap.GetHeight()); ++y)
        for (int x = 0; x < int(bitmap.GetWidth()); ++x) {
            const uint32_t alpha = y >= 30 && y < 36 ? 0x80 : 0xFF;
            bitmap.SetPixel(x, y, Gdiplus::Color((alpha << 24) | uint32_t(x * 5) << 16 | uint32_t(y * 5) << 8 | 0x60));
        }
}

// The rows of a bitmap as text, '#' for opaque pixels, '+' for partly covered ones and '.' for untouched ones,
// so that a failing test shows the shape.
inline std::vector<std::string> CoverageRows(Gdiplus::Bitmap& bitmap)
{
    std::vector<std::string> rows;
    for (int y = 0; y < int(bitmap.GetHeight()); ++y) {
        std::string row;
        for (int x = 0; x < int(bitmap.GetWidth()); ++x) {
            const int a = AlphaAt(bitmap, x, y);
            row += a == 255 ? '#' : a == 0 ? '.' : '+';
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace pixeltest
