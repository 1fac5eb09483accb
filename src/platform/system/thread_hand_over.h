#pragma once

// Qt hands work from one thread to another (posted events, blocking queued calls, a thread's end before wait()
// returns) through locks of its own that race checkers cannot see, since the library is not built for them. The
// thread that hands over calls Release once everything it wrote is done; the thread that takes over calls Acquire
// before it reads: the hand-over Qt makes in fact is then one the checker sees too.
#include <atomic>
#include <cstdint>

class CThreadHandOver {
public:
    void Release() { count_.fetch_add(1, std::memory_order_release); }
    void Acquire() const { (void)count_.load(std::memory_order_acquire); }

private:
    std::atomic<uint32_t> count_{0};
};
