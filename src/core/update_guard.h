#pragma once

#include <cstdint>

// The update depth of a dialog: code that fills a dialog's controls itself raises the depth for the duration,
// and the dialog skips refreshing from its target while `busy` is set.
struct UpdateDepthRec {
    int32_t depth = 0;
    bool busy = false;
};

// Holds a dialog's update depth raised (and busy set) for its scope.
class CUpdateGuard {
public:
    explicit CUpdateGuard(UpdateDepthRec* depthPair);
    ~CUpdateGuard();
    CUpdateGuard(const CUpdateGuard&) = delete;
    CUpdateGuard& operator=(const CUpdateGuard&) = delete;

    // The pair held; null once released.
    UpdateDepthRec* pair;
};

namespace CUtils {

// Lowers the depth once: a negative depth becomes 0, a positive one drops by one, and busy is cleared when it
// reaches 0. The guard then holds nothing, so releasing it again does nothing.
void ReleaseUpdateGuard(CUpdateGuard& guard);

} // namespace CUtils
