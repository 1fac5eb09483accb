/*
 * Converts GUID text to 16 bytes and back. A CUuid keeps its bytes in Windows memory order, while
 * text uses reading order, so the constructor swaps fields after parsing and ToString swaps them
 * back before printing. Text that fails to parse leaves bytes_ at its initial value.
 */
#include "core/uuid.h"

const QString kProductGuidText = QStringLiteral("7e1c04a9-3f58-4d21-9a6e-c2b5d8f01374");
const QString kSecondAppGuidText = QStringLiteral("2d9f6b13-8c47-4e0a-b5d2-91a3e6c7f048");

namespace {

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The text's 16 bytes in reading order, or false when it is not a GUID.
bool ParseGuidText(const QString& text, std::array<uint8_t, 16>& out)
{
    if (text.size() != 36)
        return false;
    int byte = 0;
    for (qsizetype i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != u'-')
                return false;
            ++i;
            continue;
        }
        // The groups of 8, 4, 4, 4 and 12 digits are all even, so a pair never straddles a hyphen
        // and the 32 digits fill exactly 16 bytes.
        const int hi = HexValue(text[i]);
        const int lo = i + 1 < 36 ? HexValue(text[i + 1]) : -1;
        if (hi < 0 || lo < 0)
            return false;
        out[byte++] = static_cast<uint8_t>(hi * 16 + lo);
        i += 2;
    }
    return byte == 16;
}

// Swaps the first three fields between RFC 4122 order and the in-memory order of a Windows GUID.
std::array<uint8_t, 16> SwapFields(const std::array<uint8_t, 16>& in)
{
    // The swap is its own inverse, so one function serves both directions: 01 23 45 67 becomes 67
    // 45 23 01 and back. The last eight bytes keep their places.
    std::array<uint8_t, 16> out = in;
    out[0] = in[3];
    out[1] = in[2];
    out[2] = in[1];
    out[3] = in[0];
    out[4] = in[5];
    out[5] = in[4];
    out[6] = in[7];
    out[7] = in[6];
    return out;
}

} // namespace

CUuid::CUuid(const QString& text)
{
    std::array<uint8_t, 16> readingOrder{};
    if (ParseGuidText(text, readingOrder))
        bytes_ = SwapFields(readingOrder);
}

bool CUuid::IsNil() const
{
    for (uint8_t b : bytes_) {
        if (b != 0)
            return false;
    }
    return true;
}

std::array<uint8_t, 16> CUuid::Rfc4122Bytes() const
{
    return SwapFields(bytes_);
}

QString CUuid::ToString() const
{
    const std::array<uint8_t, 16> b = Rfc4122Bytes();
    QString text;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += u'-';
        // Each half byte is written separately to keep leading zeros: 0x0A gives "0a", not "a".
        text += QString::number(b[i] >> 4, 16) + QString::number(b[i] & 0xF, 16);
    }
    return text;
}

const CUuid& ProductGuid()
{
    // Built on the first call from a global string, which code running during another file's
    // static initialisation could find not yet constructed.
    static const CUuid guid(kProductGuidText);
    return guid;
}

void GetAppGuidBytes(uint8_t bytes[16])
{
    const std::array<uint8_t, 16> b = ProductGuid().Rfc4122Bytes();
    std::copy(b.begin(), b.end(), bytes);
}
