#pragma once

#include <new>

// An allocation that failed while the process still has address space to give (one request too large for what is
// left): the user can dismiss it and go on. It stays a std::bad_alloc: the relaxation's workers and the edits that
// put a structure back as it was when memory runs out catch std::bad_alloc, and an exception of the program's own
// kind would pass them by, leaving a structure half changed or ending a worker thread, and with it the program.
class CAllocationFailure : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "allocation failed"; }
};

// For allocations that do not go through operator new (malloc, mmap): calls the process's allocation-failure
// handler as a failed operator new would, so both kinds of failure reach the user alike; throws std::bad_alloc
// when no handler is installed or the handler returns.
[[noreturn]] void RaiseAllocationFailure();
