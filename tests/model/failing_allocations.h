#pragma once

// Makes one allocation of the calling thread fail, so that a test can walk an operation through every point at
// which it could run out of memory. The test program replaces the global operator new and delete for this, except
// in a thread sanitizer build: that runtime defines them itself, and two definitions cannot be linked.

#if defined(__SANITIZE_THREAD__)
#define LUMENIC_CAN_FAIL_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LUMENIC_CAN_FAIL_ALLOCATIONS 0
#endif
#endif
#ifndef LUMENIC_CAN_FAIL_ALLOCATIONS
#define LUMENIC_CAN_FAIL_ALLOCATIONS 1
#endif

#if LUMENIC_CAN_FAIL_ALLOCATIONS

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// From now on, the allocation after `skipped` further ones on this thread throws std::bad_alloc (once).
void FailAllocationAfter(int skipped);
// Stops failing; true when the armed failure was thrown.
bool StopFailingAllocations();

// Arms FailAllocationAfter for a scope.
class FailingAllocation {
public:
    explicit FailingAllocation(int skipped) { FailAllocationAfter(skipped); }
    ~FailingAllocation() { StopFailingAllocations(); }
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
};

// The toolkit's painter and fonts are not exception safe: when one of their own allocations fails, blocks they had
// made are lost. Those losses are theirs, so a walk that fails allocations inside drawing has the leak checker
// overlook what is allocated while this lives.
class ToolkitLossesOverlooked {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler disabler_;
#endif
};

#endif
