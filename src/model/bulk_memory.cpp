#include "model/bulk_memory.h"

#include "core/allocation_failure.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

constexpr size_t kHeader = 64; // keeps the block aligned to a cache line
// Below this the heap serves; it would map such a block afresh each time and give it back on every free.
constexpr size_t kMapFrom = size_t(256) << 10;
constexpr size_t kMapUnit = size_t(64) << 10;
// From here on a block is laid out on huge pages. A smaller one would clear a whole huge page on first touch.
constexpr size_t kHugeFrom = size_t(4) << 20;
constexpr size_t kHugePage = size_t(2) << 20;
// Freed mappings kept for reuse, at most this much in all; a kept mapping serves requests down to half its size.
constexpr size_t kKeepAtMost = size_t(512) << 20;

struct BlockHeader {
    void* base; // what was mapped or allocated
    size_t mapped; // bytes mapped; 0 for a heap block
};
static_assert(sizeof(BlockHeader) <= kHeader);

struct KeptMapping {
    void* base;
    size_t mapped;
};

std::mutex gKeptLock;
std::vector<KeptMapping> gKept;
size_t gKeptBytes = 0;

size_t RoundUp(size_t bytes, size_t unit)
{
    if (bytes > SIZE_MAX - unit)
        throw std::bad_alloc();
    return (bytes + unit - 1) / unit * unit;
}

// The smallest kept mapping that fits and is not more than twice the size asked for.
bool TakeKept(size_t mapped, KeptMapping& out)
{
    std::lock_guard<std::mutex> lock(gKeptLock);
    auto best = gKept.end();
    for (auto it = gKept.begin(); it != gKept.end(); ++it) {
        if (it->mapped >= mapped && it->mapped / 2 <= mapped && (best == gKept.end() || it->mapped < best->mapped))
            best = it;
    }
    if (best == gKept.end())
        return false;
    out = *best;
    gKeptBytes -= best->mapped;
    gKept.erase(best);
    return true;
}

// Memory fresh from the kernel is cleared page by page on first touch, by the thread that touches it: for the
// blocks of a large rebuild that clearing is most of what a first rebuild costs over the ones after it, which
// reuse kept blocks. A block is therefore touched in advance, by several threads at once, each clearing its
// share on a core of its own. A kernel without the advice leaves the block to be cleared on touch as before.
constexpr size_t kPrefaultShare = size_t(16) << 20;

void Prefault(void* base, size_t mapped)
{
    auto populate = [base, mapped](size_t start, size_t length) {
        madvise(static_cast<std::byte*>(base) + start, std::min(length, mapped - start), MADV_POPULATE_WRITE);
    };
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min(cores, mapped / kPrefaultShare);
    if (threads < 2) {
        populate(0, mapped);
        return;
    }
    const size_t share = RoundUp((mapped + threads - 1) / threads, kHugePage);
    std::vector<std::thread> helpers;
    helpers.reserve(threads);
    size_t start = share;
    try {
        for (; start < mapped; start += share)
            helpers.emplace_back(populate, start, share);
    } catch (const std::system_error&) {
        // No thread to spare: this one clears the rest.
        populate(start, mapped - start);
    }
    populate(0, share);
    for (std::thread& helper : helpers)
        helper.join();
}

void* Map(size_t mapped)
{
    if (mapped < kHugeFrom) {
        void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            RaiseAllocationFailure();
        return base;
    }
    // Huge pages need 2 MiB alignment: map a little more and cut the ends away.
    const size_t length = mapped + kHugePage;
    void* raw = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        RaiseAllocationFailure();
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const uintptr_t end = start + length;
    if (end > aligned + mapped)
        munmap(reinterpret_cast<void*>(aligned + mapped), end - (aligned + mapped));
    void* base = reinterpret_cast<void*>(aligned);
    // Advice only: without huge pages the mapping works the same, page by page.
    madvise(base, mapped, MADV_HUGEPAGE);
    return base;
}

} // namespace

void* AllocateBulk(size_t bytes)
{
    const size_t total = RoundUp(std::max<size_t>(bytes, 1), kHeader) + kHeader;
    BlockHeader header{nullptr, 0};
    if (total < kMapFrom) {
        header.base = std::aligned_alloc(kHeader, total);
        if (!header.base)
            RaiseAllocationFailure();
    } else {
        const size_t mapped = RoundUp(total, total < kHugeFrom ? kMapUnit : kHugePage);
        KeptMapping kept{};
        if (TakeKept(mapped, kept)) {
            header = {kept.base, kept.mapped};
        } else {
            header = {Map(mapped), mapped};
            Prefault(header.base, mapped);
        }
    }
    auto* block = static_cast<std::byte*>(header.base);
    *reinterpret_cast<BlockHeader*>(block) = header;
    return block + kHeader;
}

void FreeBulk(void* block) noexcept
{
    if (!block)
        return;
    const BlockHeader header = *reinterpret_cast<BlockHeader*>(static_cast<std::byte*>(block) - kHeader);
    if (header.mapped == 0) {
        std::free(header.base);
        return;
    }
    std::lock_guard<std::mutex> lock(gKeptLock);
    if (header.mapped > kKeepAtMost) {
        munmap(header.base, header.mapped);
        return;
    }
    // The oldest kept mappings make room.
    while (gKeptBytes + header.mapped > kKeepAtMost && !gKept.empty()) {
        munmap(gKept.front().base, gKept.front().mapped);
        gKeptBytes -= gKept.front().mapped;
        gKept.erase(gKept.begin());
    }
    try {
        gKept.push_back({header.base, header.mapped});
        gKeptBytes += header.mapped;
    } catch (...) {
        munmap(header.base, header.mapped);
    }
}

void TrimBulkMemory() noexcept
{
    std::lock_guard<std::mutex> lock(gKeptLock);
    for (const KeptMapping& mapping : gKept)
        munmap(mapping.base, mapping.mapped);
    gKept.clear();
    gKeptBytes = 0;
}

size_t KeptBulkBytes() noexcept
{
    std::lock_guard<std::mutex> lock(gKeptLock);
    return gKeptBytes;
}
