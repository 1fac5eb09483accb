#include "platform/system/os_version.h"

#include <mutex>

namespace {
std::mutex g_profileLock;
OsVersionInfo g_profile;
} // namespace

OsVersionInfo CurrentOsVersion()
{
    std::lock_guard lock(g_profileLock);
    return g_profile;
}

void SetOsVersionProfileForTesting(const OsVersionInfo& info)
{
    std::lock_guard lock(g_profileLock);
    g_profile = info;
}
