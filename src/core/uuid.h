#pragma once

#include <QString>

#include <array>
#include <cstdint>

// A GUID made from its 36-character text ("7e1c04a9-3f58-4d21-9a6e-c2b5d8f01374", no braces). Bad text gives
// the nil GUID. The bytes are kept as Windows keeps a GUID in memory: the first three fields little-endian.
class CUuid {
public:
    explicit CUuid(const QString& text = QString());

    const std::array<uint8_t, 16>& Bytes() const { return bytes_; }
    bool IsNil() const;
    // The same GUID in the byte order of RFC 4122 (every field big-endian).
    std::array<uint8_t, 16> Rfc4122Bytes() const;
    QString ToString() const;

    bool operator==(const CUuid& other) const { return bytes_ == other.bytes_; }

private:
    std::array<uint8_t, 16> bytes_{};
    QString text_; // kept empty, as the record this mirrors has it
};

// The product's fixed GUID, part of the names of its messages, mutexes and shared memory.
extern const QString kProductGuidText;
// The second application GUID.
extern const QString kSecondAppGuidText;

const CUuid& ProductGuid();

// The product GUID in the byte order of RFC 4122.
void GetAppGuidBytes(uint8_t bytes[16]);
