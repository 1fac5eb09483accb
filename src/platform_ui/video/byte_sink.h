#pragma once

#include <QByteArray>

#include <cstdint>

// Bytes of a container being built, with the fixed-width fields of both byte orders: RIFF files are
// little-endian, QuickTime atoms big-endian.
class CByteSink {
public:
    QByteArray& Bytes() { return bytes_; }
    const QByteArray& Bytes() const { return bytes_; }
    qsizetype Size() const { return bytes_.size(); }

    void PutU8(uint8_t value) { bytes_.append(char(value)); }
    void PutZeros(qsizetype count) { bytes_.append(count, '\0'); }
    void PutBytes(const QByteArray& bytes) { bytes_.append(bytes); }
    // A four-character code, its first letter in the most significant byte, is written first letter first.
    void PutFourCC(uint32_t code) { PutBE32(code); }
    void PutBE16(uint16_t value);
    void PutBE32(uint32_t value);
    void PutBEFloat(float value);
    void PutLE16(uint16_t value);
    void PutLE32(uint32_t value);

    void PatchBE32(qsizetype at, uint32_t value);
    void PatchLE32(qsizetype at, uint32_t value);

private:
    QByteArray bytes_;
};

// 'abcd' as a 32-bit code.
constexpr uint32_t FourCC(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8
        | uint32_t(uint8_t(text[3]));
}
