#pragma once

// A while in which the process can open no file descriptor, for tests of what a failure to open one is told as.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

// Lowers the soft limit on descriptors to the lowest free one, so every descriptor below it is in use and none more
// can be opened; the limit comes back by Restore() or at the end of the object's life.
class NoFreeDescriptors {
public:
    NoFreeDescriptors()
    {
        if (::getrlimit(RLIMIT_NOFILE, &saved_) != 0)
            return;
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (lowestFree < 0)
            return;
        ::close(lowestFree);
        rlimit none = saved_;
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        active_ = ::setrlimit(RLIMIT_NOFILE, &none) == 0;
    }
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;
    ~NoFreeDescriptors() { Restore(); }

    // Whether the limit was lowered.
    bool IsActive() const { return active_; }

    // Puts the limit back; false when it could not be.
    bool Restore()
    {
        if (!active_)
            return true;
        active_ = false;
        return ::setrlimit(RLIMIT_NOFILE, &saved_) == 0;
    }

private:
    rlimit saved_{};
    bool active_ = false;
};
