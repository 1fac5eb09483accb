#include "app/frame_sizing.h"

namespace {

// UI thread only, as the frames that set it.
bool gFrameSizing = false;

} // namespace

void SetFrameSizing(bool sizing)
{
    gFrameSizing = sizing;
}

bool IsFrameSizing()
{
    return gFrameSizing;
}
