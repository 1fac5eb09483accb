#pragma once

// Thermal ellipsoids enclose a chosen probability: their axes are the displacement amplitudes scaled by the
// square root of the chi-square quantile with three degrees of freedom at that probability.
#include <cstddef>

struct EllipsoidScaleRow {
    float probability;
    float scale;
};

// The 120 rows the scale is taken from: 0.01 to 0.99 in steps of 0.01, 0.991 to 0.999, 0.9991 to 0.9999, then
// 0.99999, 0.999999 and 0.9999999; scales to four decimals.
extern const EllipsoidScaleRow kEllipsoidScaleTable[];
extern const std::size_t kEllipsoidScaleRows;

// The scale of the row nearest to the probability (clamped to 0..1; the first row on ties).
float EllipsoidScaleForProbability(float probability);
