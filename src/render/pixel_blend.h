#pragma once

// Straight-alpha source-over of one colour onto one pixel of a bitmap, as the drawing layer's painter blends it.
// Inline, since the fast fills blend every pixel of a shape through it.
#include <algorithm>
#include <cstdint>

#include "platform_ui/gdiplus/gdiplus.h"

// The colour's channels weighed `a` (0..255) over an opaque pixel's weighed 255 - a: opaque. Red and blue are
// weighed together, each in 16 bits of its own (a sum stays under 65153), and each divided by 255 as
// (x + 1 + (x >> 8)) >> 8, which is x / 255 for every x up to 65535 - 255. With `a` 0 the pixel is left as it is,
// with 255 it takes the colour.
inline uint32_t BlendOverOpaque(uint32_t destination, Gdiplus::ARGB colour, uint32_t a)
{
    constexpr uint32_t kRedBlue = 0x00FF00FFu, kHalf = 0x007F007Fu, kOne = 0x00010001u;
    const uint32_t redBlue = (colour & kRedBlue) * a + (destination & kRedBlue) * (255 - a) + kHalf;
    const uint32_t green = ((colour >> 8) & 0xFF) * a + ((destination >> 8) & 0xFF) * (255 - a) + 127;
    return 0xFF000000u | (((redBlue + kOne + ((redBlue >> 8) & kRedBlue)) >> 8) & kRedBlue)
        | (((green + 1 + (green >> 8)) >> 8) << 8);
}

inline uint32_t BlendPixel(uint32_t destination, Gdiplus::ARGB colour)
{
    const uint32_t a = colour >> 24;
    if (a == 255)
        return colour;
    if (a == 0)
        return destination;
    const uint32_t da = destination >> 24;
    // Over an opaque pixel (the usual case in a frame) the weights are a and 255 - a, and the result opaque.
    if (da == 255)
        return BlendOverOpaque(destination, colour, a);
    // Weights in 1/255 steps: the source's a, what shows of the destination da (255 - a) / 255.
    const uint32_t under = (da * (255 - a) + 127) / 255;
    const uint32_t outA = a + under;
    uint32_t out = outA << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t s = (colour >> shift) & 0xFF, d = (destination >> shift) & 0xFF;
        out |= ((s * a + d * under + outA / 2) / outA) << shift;
    }
    return out;
}

// One pixel of a row: copied when `copy` (source-copy compositing), else blended with `coverage` (0..255) of the
// colour's alpha; nothing for no coverage.
inline void PutCoveredPixel(uint32_t* line, int x, Gdiplus::ARGB colour, int coverage, bool copy)
{
    if (coverage <= 0)
        return;
    if (copy) {
        line[x] = colour;
        return;
    }
    const uint32_t alpha = colour >> 24;
    if (coverage >= 255 && alpha == 255) {
        line[x] = colour;
        return;
    }
    const uint32_t a = (alpha * uint32_t(std::min(coverage, 255)) + 127) / 255;
    line[x] = BlendPixel(line[x], (a << 24) | (colour & 0xFFFFFFu));
}
