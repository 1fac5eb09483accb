#include "failing_allocations.h"

#if LUMENIC_CAN_FAIL_ALLOCATIONS

#include <cstdlib>
#include <new>

namespace {

// -1: not armed. Only the arming thread counts, so other threads' allocations cannot take the failure.
thread_local int tFailCountdown = -1;
thread_local bool tFailed = false;

void* FailableAllocate(std::size_t size)
{
    if (tFailCountdown >= 0 && tFailCountdown-- == 0) {
        tFailed = true;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void* FailableAllocateNoThrow(std::size_t size) noexcept
{
    try {
        return FailableAllocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

void FailAllocationAfter(int skipped)
{
    tFailed = false;
    tFailCountdown = skipped;
}

bool StopFailingAllocations()
{
    tFailCountdown = -1;
    return tFailed;
}

// Every form of the plain operators is replaced, so a block always goes back the way it came.
void* operator new(std::size_t size)
{
    return FailableAllocate(size);
}
void* operator new[](std::size_t size)
{
    return FailableAllocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return FailableAllocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return FailableAllocateNoThrow(size);
}
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

#endif
