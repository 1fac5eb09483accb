#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

// A session of linked windows is named by a GUID, kept in the memory layout of a Windows GUID.
using SyncGuid = std::array<uint8_t, 16>;

// The four-character code of a record's tag: the first character is the most significant byte.
constexpr uint32_t SyncTag(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8
        | uint32_t(uint8_t(code[3]));
}

// The record that linked windows of different processes exchange: 64 bytes, little-endian, no padding.
struct CrystalSyncData {
    static constexpr int kSize = 64;
    static constexpr int kPayloadSize = 36;
    static constexpr int32_t kKind = 1;
    static constexpr uint32_t kInit = SyncTag("init");
    static constexpr uint32_t kAck = SyncTag("ack ");
    static constexpr uint32_t kTerm = SyncTag("term");
    static constexpr uint32_t kUpdate = SyncTag("updt");
    static constexpr uint32_t kNone = SyncTag("none");
    static constexpr uint32_t kRotation = SyncTag("rot ");

    int32_t kind = kKind;
    SyncGuid session{};
    uint32_t sender = 0;
    uint32_t tag = 0;
    std::array<uint8_t, kPayloadSize> payload{};

    // Payload word `index` (0 to 8), as stored.
    uint32_t PayloadWord(int index) const;
    void SetPayloadWord(int index, uint32_t value);
    // The nine floats of a 'rot ' record (an orientation matrix in the structure's storage order).
    void GetMatrix(float matrix[9]) const;
    void SetMatrix(const float matrix[9]);

    QByteArray ToBytes() const;
    // The record in `bytes`; nothing unless they are exactly 64 bytes with kind 1.
    static std::optional<CrystalSyncData> FromBytes(const QByteArray& bytes);
};

bool IsNilGuid(const SyncGuid& guid);
