/*
 * Splits values into bytes by shifting, so the output does not depend on the host's byte order;
 * the wider writers are built from the narrower ones.
 */
#include "platform_ui/video/byte_sink.h"

#include <bit>

void CByteSink::PutBE16(uint16_t value)
{
    PutU8(uint8_t(value >> 8));
    PutU8(uint8_t(value));
}

void CByteSink::PutBE32(uint32_t value)
{
    PutBE16(uint16_t(value >> 16));
    PutBE16(uint16_t(value));
}

void CByteSink::PutBEFloat(float value)
{
    PutBE32(std::bit_cast<uint32_t>(value));
}

void CByteSink::PutLE16(uint16_t value)
{
    PutU8(uint8_t(value));
    PutU8(uint8_t(value >> 8));
}

void CByteSink::PutLE32(uint32_t value)
{
    PutLE16(uint16_t(value));
    PutLE16(uint16_t(value >> 16));
}

// Overwrites four bytes already in the sink; all of at to at + 3 must lie below Size().
void CByteSink::PatchBE32(qsizetype at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes_[at + i] = char(uint8_t(value >> (24 - 8 * i)));
}

void CByteSink::PatchLE32(qsizetype at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes_[at + i] = char(uint8_t(value >> (8 * i)));
}
