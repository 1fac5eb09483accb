#pragma once

// Makes one allocation of the calling thread fail, so that a test can walk an operation through every point at
// which it could run out of memory. The test program replaces the global operator new and delete for this.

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
