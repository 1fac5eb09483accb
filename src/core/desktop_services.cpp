#include "core/desktop_services.h"

#include <atomic>

namespace {

// Installed once at start-up on the UI thread, read from any thread.
std::atomic<IDesktopServices*> gDesktopServices{nullptr};

} // namespace

IDesktopServices* SetDesktopServices(IDesktopServices* services)
{
    return gDesktopServices.exchange(services);
}

IDesktopServices* DesktopServices()
{
    return gDesktopServices.load();
}
