#pragma once

// The plain heap blocks behind the arrays of a structure record: a count and a pointer, null for a count of 0.
#include <algorithm>

namespace model_blocks {

// A block of n records as their type constructs them; null for n <= 0.
template <class T>
T* NewBlock(int n)
{
    return n > 0 ? new T[n] : nullptr;
}

template <class T>
void FreeBlock(T*& block)
{
    delete[] block;
    block = nullptr;
}

// A block of n copies of `value`; null for n <= 0.
template <class T>
T* NewFilledBlock(int n, const T& value)
{
    T* block = NewBlock<T>(n);
    std::fill(block, block + std::max(n, 0), value);
    return block;
}

// A separate block with the same records (members copied as they are); null when there is nothing to copy.
template <class T>
T* CopyBlock(const T* source, int n)
{
    if (!source || n <= 0)
        return nullptr;
    T* block = new T[n];
    std::copy(source, source + n, block);
    return block;
}

// Replaces `block` (of `count` records) with a block one longer whose last record is `value`.
template <class T>
void AppendToBlock(T*& block, int& count, const T& value)
{
    const int oldCount = block ? std::max(count, 0) : 0;
    T* grown = new T[oldCount + 1];
    std::move(block, block + oldCount, grown);
    grown[oldCount] = value;
    delete[] block;
    block = grown;
    count = oldCount + 1;
}

// Replaces `block` with one that lacks the records first..first+n-1 (null when none remain).
template <class T>
void RemoveFromBlock(T*& block, int& count, int first, int n)
{
    if (!block || first < 0 || n <= 0 || first >= count)
        return;
    n = std::min(n, count - first);
    const int remaining = count - n;
    T* shrunk = NewBlock<T>(remaining);
    if (shrunk) {
        std::move(block, block + first, shrunk);
        std::move(block + first + n, block + count, shrunk + first);
    }
    delete[] block;
    block = shrunk;
    count = remaining;
}

} // namespace model_blocks
