#pragma once

// The pixels a narrow line covers, worked out relative to the pixel its start lies in, so that a line gives the
// same coverage wherever it is drawn; and a memo of those patterns, and of those of one-pixel lines, for short lines
// between whole pixels. A frame's bonds join atoms at whole-pixel positions: its thousands of lines share a few
// hundred extents and differ only by where they start, and each extent is stepped once instead of once a line.
// A pattern is kept as runs of neighbouring pixels along rows, so that a drawer blends a row's pixels together and
// can ask for a line's pixels before it blends them.
#include <cstdint>
#include <memory>
#include <vector>

#include "render/narrow_line_raster.h"
#include "render/thin_line_raster.h"

// Neighbouring pixels of one row of a pattern: from (dx, dy) on, relative to the pixel that holds the line's start.
struct LineRunRec {
    int16_t dy, dx;
    uint16_t count;
    uint32_t first; // where the first pixel's coverage is in the view's coverage bytes
};

// Which line a pattern holds.
enum class LinePatternKind : uint8_t {
    Thin, // one pixel wide, stepped as StepThinLine steps it
    Narrow, // over one and up to two pixels wide, stepped by CNarrowLineStepper
    // A narrow halo with a one-pixel line down its middle: each pixel has the halo's coverage, then the line's
    // (either may be 0), so that a drawer reads and writes a pixel once for both.
    Haloed,
};

// A kept pattern placed where a line starts. Its runs are in rows from top to bottom, each row's from left to right.
struct LinePatternView {
    const LineRunRec* runs = nullptr;
    uint32_t runCount = 0;
    const uint8_t* coverage = nullptr;
    int stride = 1; // coverage bytes a pixel: 2 for a haloed line (the halo's, then the line's)
    int originX = 0, originY = 0;

    // Calls putRun(y, from, to, coverage) for each run cut to columns [left, right) and rows [top, bottom), with
    // `coverage` the bytes of pixel `from`.
    template <class PutRun> void ForEachRun(int left, int top, int right, int bottom, PutRun&& putRun) const;
};

class CNarrowLinePatterns {
public:
    CNarrowLinePatterns();
    ~CNarrowLinePatterns();

    // Calls put(x, y, coverage) for each pixel of columns [left, right) and rows [top, bottom) that the line from
    // (ax, ay) to (bx, by), `width` pixels across, covers.
    template <class Put>
    void Step(
        double ax, double ay, double bx, double by, double width, int left, int top, int right, int bottom, Put&& put);
    // Likewise for a line one pixel wide, stepped as StepThinLine steps it; at least its longer axis is bounded.
    template <class Put>
    void StepThin(double ax, double ay, double bx, double by, int left, int top, int right, int bottom, Put&& put);

    // The kept pattern of the line from (ax, ay) to (bx, by) (`width`: a narrow line's or a halo's), made on first
    // use; false for a line no pattern is kept for (not between whole pixels, or long), which is stepped where it
    // is drawn. The view holds until the next call.
    bool Find(double ax, double ay, double bx, double by, LinePatternKind kind, double width, LinePatternView& view);

    // The pixel that holds a line's start, which its pattern is placed from; false, with (0, 0), for a start so far
    // out that the pixel's index would not fit an int.
    static bool StartPixel(double ax, double ay, int& originX, int& originY);

private:
    // Patterns of one kind and width whose lines start at one place within their pixel, indexed by extent.
    struct FamilyRec;
    struct PatternRec {
        uint32_t firstRun, runCount;
    };
    FamilyRec& Family(LinePatternKind kind, double startX, double startY, double width);
    // Steps a short line from within its start's pixel and keeps its runs.
    PatternRec Make(LinePatternKind kind, double startX, double startY, double extentX, double extentY, double width);
    void Forget();

    std::vector<std::unique_ptr<FamilyRec>> families_;
    std::vector<PatternRec> patterns_;
    std::vector<LineRunRec> runs_;
    std::vector<uint8_t> coverage_;
    // Scratch of Make: the pixels of a line as they are stepped.
    struct SteppedPixelRec {
        int16_t y, x;
        uint8_t coverage[2];
    };
    std::vector<SteppedPixelRec> stepped_;
};

template <class PutRun>
void LinePatternView::ForEachRun(int left, int top, int right, int bottom, PutRun&& putRun) const
{
    const LineRunRec* run = runs;
    const LineRunRec* const end = runs + runCount;
    for (; run != end; ++run) {
        const int y = originY + run->dy;
        if (y < top)
            continue;
        if (y >= bottom)
            break;
        const int x = originX + run->dx;
        const int from = x < left ? left : x;
        const int to = x + run->count > right ? right : x + run->count;
        if (from < to)
            putRun(y, from, to, coverage + run->first + size_t(from - x) * size_t(stride));
    }
}

template <class Put>
void CNarrowLinePatterns::Step(
    double ax, double ay, double bx, double by, double width, int left, int top, int right, int bottom, Put&& put)
{
    LinePatternView view;
    if (Find(ax, ay, bx, by, LinePatternKind::Narrow, width, view)) {
        view.ForEachRun(left, top, right, bottom, [&](int y, int from, int to, const uint8_t* coverage) {
            for (int x = from; x < to; ++x)
                put(x, y, int(*coverage++));
        });
        return;
    }
    // Stepped from its start's pixel, as its pattern would be.
    int originX = 0, originY = 0;
    StartPixel(ax, ay, originX, originY);
    const double startX = ax - originX, startY = ay - originY;
    const CNarrowLineStepper stepper(startX, startY, startX + (bx - ax), startY + (by - ay), width);
    stepper.Step(left - originX, top - originY, right - originX, bottom - originY,
        [&](int x, int y, int coverage) { put(x + originX, y + originY, coverage); });
}

template <class Put>
void CNarrowLinePatterns::StepThin(
    double ax, double ay, double bx, double by, int left, int top, int right, int bottom, Put&& put)
{
    LinePatternView view;
    if (!Find(ax, ay, bx, by, LinePatternKind::Thin, 0, view)) {
        StepThinLine(ax, ay, bx, by, left, top, right, bottom, put);
        return;
    }
    view.ForEachRun(left, top, right, bottom, [&](int y, int from, int to, const uint8_t* coverage) {
        for (int x = from; x < to; ++x)
            put(x, y, int(*coverage++));
    });
}
