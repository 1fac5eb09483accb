#pragma once

// The coverage rows the span filler sums a polygon's area into, kept with their capacity from one shape to the
// next; they belong to a render context, so that each thread that paints has its own.
#include <cstddef>
#include <vector>

struct SpanCoverageScratch {
    // Signed area changes per pixel, summed along each row; all zero between shapes.
    std::vector<float> coverage;
    // What the outline of a facet covers of each pixel, beside its area in `coverage`; all zero between shapes.
    std::vector<float> outlineCoverage;
    // The first and last column each coverage row's edges touched.
    std::vector<int> touchedFirst;
    std::vector<int> touchedLast;

    void Touch(int row, int first, int last)
    {
        int& from = touchedFirst[static_cast<size_t>(row)];
        int& to = touchedLast[static_cast<size_t>(row)];
        from = first < from ? first : from;
        to = last > to ? last : to;
    }
};
