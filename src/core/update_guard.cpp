/*
 * Nested guards on one record count up and down, so busy stays set until the last lets go; the
 * destructor and an early release share one function.
 */
#include "core/update_guard.h"

CUpdateGuard::CUpdateGuard(UpdateDepthRec* depthPair)
    : pair(depthPair)
{
    if (pair) {
        ++pair->depth;
        pair->busy = true;
    }
}

CUpdateGuard::~CUpdateGuard()
{
    CUtils::ReleaseUpdateGuard(*this);
}

namespace CUtils {

void ReleaseUpdateGuard(CUpdateGuard& guard)
{
    UpdateDepthRec* pair = guard.pair;
    if (!pair)
        return;
    if (pair->depth < 0)
        pair->depth = 0;
    else if (pair->depth > 0)
        --pair->depth;
    if (pair->depth == 0)
        pair->busy = false;
    guard.pair = nullptr;
}

} // namespace CUtils
