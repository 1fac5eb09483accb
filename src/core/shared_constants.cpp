/*
 * Fixes the sizing-frame metric at 4, which makes kHalfFrameWidth 2.
 */
#include "core/shared_constants.h"

namespace {

constexpr int kSizingFrameMetric = 4;

} // namespace

int SizingFrameMetric()
{
    return kSizingFrameMetric;
}

const int kHalfFrameWidth = HalfFrameWidth(SizingFrameMetric());
