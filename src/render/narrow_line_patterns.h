#pragma once

// The pixels a narrow line covers, worked out relative to the pixel its start lies in, so that a line gives the
// same coverage wherever it is drawn; and a memo of those patterns for short lines. A frame's bond halos join atoms
// at whole-pixel positions: its thousands of lines share a few hundred extents and differ only by where they
// start, and each extent is stepped once a frame instead of once a line.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/narrow_line_raster.h"

struct NarrowLinePixelRec {
    int16_t dx, dy; // from the pixel that holds the line's start
    uint8_t coverage; // 1..255
};

class CNarrowLinePatterns {
public:
    // Calls put(x, y, coverage) for each pixel of columns [left, right) and rows [top, bottom) that the line from
    // (ax, ay) to (bx, by), `width` pixels across, covers.
    template <class Put>
    void Step(
        double ax, double ay, double bx, double by, double width, int left, int top, int right, int bottom, Put&& put);

private:
    struct KeyRec {
        double startX, startY; // the start within its pixel
        double extentX, extentY; // from the start to the end
        double width;
        bool operator==(const KeyRec&) const = default;
    };
    struct KeyHash {
        size_t operator()(const KeyRec& key) const;
    };
    struct SpanRec {
        uint32_t first, count; // in pixels_
    };
    // Where a line starts, and its pattern's key.
    static bool Place(
        double ax, double ay, double bx, double by, double width, int& originX, int& originY, KeyRec& key);
    // The pattern of a short line, made on first use.
    const SpanRec* Find(const KeyRec& key);

    std::unordered_map<KeyRec, SpanRec, KeyHash> spans_;
    std::vector<NarrowLinePixelRec> pixels_;
};

template <class Put>
void CNarrowLinePatterns::Step(
    double ax, double ay, double bx, double by, double width, int left, int top, int right, int bottom, Put&& put)
{
    int originX = 0, originY = 0;
    KeyRec key;
    const bool memo = Place(ax, ay, bx, by, width, originX, originY, key);
    if (const SpanRec* span = memo ? Find(key) : nullptr) {
        const NarrowLinePixelRec* pixel = pixels_.data() + span->first;
        for (uint32_t k = 0; k < span->count; ++k, ++pixel) {
            const int x = originX + pixel->dx, y = originY + pixel->dy;
            if (x >= left && x < right && y >= top && y < bottom)
                put(x, y, int(pixel->coverage));
        }
        return;
    }
    const CNarrowLineStepper stepper(
        key.startX, key.startY, key.startX + key.extentX, key.startY + key.extentY, key.width);
    stepper.Step(left - originX, top - originY, right - originX, bottom - originY,
        [&](int x, int y, int coverage) { put(x + originX, y + originY, coverage); });
}
