#pragma once

#include <new>

// An allocation that failed while the system still has memory to give (one request too large for what is
// left): the user can dismiss it and go on. It stays a std::bad_alloc, so every place that recovers from a failed
// allocation, worker threads included, still recovers from it.
class CAllocationFailure : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "allocation failed"; }
};

// For allocations that do not go through operator new (malloc, mmap): calls the process's allocation-failure
// handler as a failed operator new would, so both kinds of failure reach the user alike; throws std::bad_alloc
// when no handler is installed or the handler returns.
[[noreturn]] void RaiseAllocationFailure();
