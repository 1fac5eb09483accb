#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 that native documents carry in their trailer: polynomial 0x04C11DB7 taken most significant bit
// first, register preset to all ones, result complemented (the parameters known as CRC-32/BZIP2). Update alone
// is the bare register step, which the preference fingerprints use with a register of their own choosing.
namespace QNCrc32 {

constexpr uint32_t kInitial = 0xFFFFFFFFu;

// Feeds bytes into a running register; start from kInitial and Finish the last register.
uint32_t Update(uint32_t crc, const void* data, size_t size);

constexpr uint32_t Finish(uint32_t crc)
{
    return ~crc;
}

inline uint32_t Compute(const void* data, size_t size)
{
    return Finish(Update(kInitial, data, size));
}

// The same sum worked out bit by bit without the table: slow and obviously right, for checking the fast one.
uint32_t ComputeBitwise(const void* data, size_t size);

} // namespace QNCrc32
