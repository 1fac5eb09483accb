#pragma once

// Memory for the large blocks of a rebuild: atom arrays, the list stores and the search indices. A crystal of a
// million atoms needs several hundred megabytes of them, and on Linux memory fresh from the kernel costs a page
// fault and a cleared page for every 4 KiB touched, which for such a crystal costs more than the rebuild's own
// work. Blocks from 256 KiB are therefore mapped (from 4 MiB with transparent huge pages advised: one fault per
// 2 MiB), and a freed one is kept for the next request it fits, so that the temporaries of one step and the
// arrays of the next rebuild reuse memory that is already mapped. Smaller blocks come from the heap.
//
// Safe to call from any thread.
#include <cstddef>
#include <new>
#include <vector>

// A block of at least `bytes`, aligned to 64 bytes; throws std::bad_alloc.
void* AllocateBulk(size_t bytes);
void FreeBulk(void* block) noexcept;
// Gives back to the system every freed block that is being kept for reuse.
void TrimBulkMemory() noexcept;
// Bytes held in freed blocks kept for reuse.
size_t KeptBulkBytes() noexcept;

// For the standard containers of the large temporaries.
template <class T> struct BulkAllocator {
    using value_type = T;
    BulkAllocator() = default;
    template <class U> BulkAllocator(const BulkAllocator<U>&) noexcept { }
    T* allocate(size_t n)
    {
        if (n > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(AllocateBulk(n * sizeof(T)));
    }
    void deallocate(T* p, size_t) noexcept { FreeBulk(p); }
    template <class U> bool operator==(const BulkAllocator<U>&) const noexcept { return true; }
};

template <class T> using BulkVector = std::vector<T, BulkAllocator<T>>;
