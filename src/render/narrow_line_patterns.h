#pragma once

// The pixels a narrow line covers, worked out relative to the pixel its start lies in, so that a line gives the
// same coverage wherever it is drawn; and a memo of those patterns, and of those of one-pixel lines, for short lines
// between whole pixels. A frame's bonds join atoms at whole-pixel positions: its thousands of lines share a few
// hundred extents and differ only by where they start, and each extent is stepped once instead of once a line.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/narrow_line_raster.h"
#include "render/thin_line_raster.h"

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
    // Likewise for a line one pixel wide, stepped as StepThinLine steps it; only its longer axis is bounded.
    template <class Put>
    void StepThin(double ax, double ay, double bx, double by, int left, int top, int right, int bottom, Put&& put);

private:
    struct KeyRec {
        double startX, startY; // the start within its pixel
        double extentX, extentY; // from the start to the end
        double width; // kThinWidth for a one-pixel line
        bool operator==(const KeyRec&) const = default;
    };
    struct KeyHash {
        size_t operator()(const KeyRec& key) const;
    };
    static constexpr double kThinWidth = 0;
    struct SpanRec {
        uint32_t first, count; // in pixels_
    };
    // Where a line starts, and its pattern's key.
    static bool Place(
        double ax, double ay, double bx, double by, double width, int& originX, int& originY, KeyRec& key);
    // The pattern of a short line, made on first use.
    const SpanRec* Find(const KeyRec& key);
    template <class Put> void PutPattern(const SpanRec& span, int originX, int originY, Put&& put) const;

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
        PutPattern(*span, originX, originY, [&](int x, int y, int coverage) {
            if (x >= left && x < right && y >= top && y < bottom)
                put(x, y, coverage);
        });
        return;
    }
    const CNarrowLineStepper stepper(
        key.startX, key.startY, key.startX + key.extentX, key.startY + key.extentY, key.width);
    stepper.Step(left - originX, top - originY, right - originX, bottom - originY,
        [&](int x, int y, int coverage) { put(x + originX, y + originY, coverage); });
}

template <class Put>
void CNarrowLinePatterns::StepThin(
    double ax, double ay, double bx, double by, int left, int top, int right, int bottom, Put&& put)
{
    int originX = 0, originY = 0;
    KeyRec key;
    if (Place(ax, ay, bx, by, kThinWidth, originX, originY, key))
        PutPattern(*Find(key), originX, originY, put);
    else
        StepThinLine(ax, ay, bx, by, left, top, right, bottom, put);
}

template <class Put>
void CNarrowLinePatterns::PutPattern(const SpanRec& span, int originX, int originY, Put&& put) const
{
    const NarrowLinePixelRec* pixel = pixels_.data() + span.first;
    for (uint32_t k = 0; k < span.count; ++k, ++pixel)
        put(originX + pixel->dx, originY + pixel->dy, int(pixel->coverage));
}
