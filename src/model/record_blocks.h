#pragma once

// The heap blocks behind the arrays of a structure record and the atoms' bond lists: a count and a pointer, null
// for a count of 0.
//
// A block of n records has room for BlockCapacity(n) of them, so that appending one record reallocates only
// when the count crosses a capacity step: a loop of appends takes amortised constant time per record. The room
// follows from the count alone, which holds only while every block of a record array comes from these helpers:
// a block made elsewhere with exactly n records would be overrun by the next append.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <new>

namespace model_blocks {

// n itself up to 16, above that n rounded up to four significant bits: at most an eighth more than asked for,
// and each step at least a sixteenth larger than the one before.
constexpr int BlockCapacity(int n)
{
    if (n <= 16)
        return std::max(n, 0);
    const unsigned last = static_cast<unsigned>(n) - 1;
    const int shift = std::bit_width(last) - 4;
    const long long capacity = ((static_cast<long long>(last) >> shift) + 1) << shift;
    return static_cast<int>(std::min<long long>(capacity, std::numeric_limits<int>::max()));
}

// A block for n records as their type constructs them; null for n <= 0.
template <class T> T* NewBlock(int n)
{
    return n > 0 ? new T[static_cast<size_t>(BlockCapacity(n))] : nullptr;
}

template <class T> void FreeBlock(T*& block)
{
    delete[] block;
    block = nullptr;
}

// Puts `fresh` (n records, null for none) into an array member whose block the caller has freed.
template <class T> void InstallBlock(T*& block, int32_t& count, T* fresh, int n)
{
    block = fresh;
    count = fresh ? n : 0;
}

// A block of n copies of `value`; null for n <= 0.
template <class T> T* NewFilledBlock(int n, const T& value)
{
    T* block = NewBlock<T>(n);
    std::fill(block, block + std::max(n, 0), value);
    return block;
}

// A separate block with the same records (members copied as they are); null when there is nothing to copy.
template <class T> T* CopyBlock(const T* source, int n)
{
    if (!source || n <= 0)
        return nullptr;
    T* block = NewBlock<T>(n);
    std::copy(source, source + n, block);
    return block;
}

// Appends `values` (n records) to `block` (of `count` records), growing it when its room is used up.
template <class T> void AppendToBlock(T*& block, int& count, const T* values, int n)
{
    const int oldCount = block ? std::max(count, 0) : 0;
    if (n <= 0) {
        count = oldCount;
        return;
    }
    if (n > std::numeric_limits<int>::max() - oldCount)
        throw std::bad_alloc();
    const int newCount = oldCount + n;
    if (!block || newCount > BlockCapacity(oldCount)) {
        T* grown = NewBlock<T>(newCount);
        std::move(block, block + oldCount, grown);
        delete[] block;
        block = grown;
    }
    std::copy(values, values + n, block + oldCount);
    count = newCount;
}

template <class T> void AppendToBlock(T*& block, int& count, const T& value)
{
    AppendToBlock(block, count, &value, 1);
}

// Removes the records first..first+n-1 in place; the block goes when none remain. The vacated records are reset
// so that nothing they held stays alive.
template <class T> void RemoveFromBlock(T*& block, int& count, int first, int n)
{
    if (!block || first < 0 || n <= 0 || first >= count)
        return;
    n = std::min(n, count - first);
    const int remaining = count - n;
    if (remaining == 0) {
        FreeBlock(block);
    } else {
        std::move(block + first + n, block + count, block + first);
        std::fill(block + remaining, block + count, T{});
    }
    count = remaining;
}

} // namespace model_blocks
