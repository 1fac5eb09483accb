#include "app/help_sync_record.h"

#include "core/uuid.h"
#include "prefs/pref_types.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr qsizetype kOffWindow = 16;
constexpr qsizetype kOffRect = 20;
constexpr qsizetype kOffPrefVisible = 36;
constexpr qsizetype kOffVisible = 37;
constexpr qsizetype kOffUrl = 38;

const CUuid& HelpViewerGuid()
{
    static const CUuid guid(QStringLiteral("9a6d31f0-4b7e-4c85-a2f9-e8047c5b1d63"));
    return guid;
}

} // namespace

QByteArray HelpSyncRecord::Encode() const
{
    QByteArray block(kSize, '\0');
    auto* data = reinterpret_cast<uchar*>(block.data());
    std::memcpy(data, HelpViewerGuid().Bytes().data(), 16);
    qToLittleEndian<quint32>(window, data + kOffWindow);
    // Rectangles keep their right and bottom one past the last pixel, as window rectangles do.
    const int32_t edges[4] = {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint32>(edges[i], data + kOffRect + 4 * i);
    data[kOffPrefVisible] = prefVisible ? 1 : 0;
    data[kOffVisible] = visible ? 1 : 0;
    const QString cut = url.left(kMaxUrlUnits);
    for (qsizetype i = 0; i < cut.size(); ++i)
        qToLittleEndian<quint16>(cut[i].unicode(), data + kOffUrl + 2 * i);
    return block;
}

std::optional<HelpSyncRecord> HelpSyncRecord::Decode(const QByteArray& block)
{
    if (block.size() != kSize || std::memcmp(block.constData(), HelpViewerGuid().Bytes().data(), 16) != 0)
        return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(block.constData());
    HelpSyncRecord record;
    record.window = qFromLittleEndian<quint32>(data + kOffWindow);
    int32_t edges[4];
    for (int i = 0; i < 4; ++i)
        edges[i] = qFromLittleEndian<qint32>(data + kOffRect + 4 * i);
    // The record comes from the runtime folder, where anyone of this user may have written it.
    record.rect = StoredWindowRect(CRect(edges[0], edges[1], edges[2], edges[3]));
    record.prefVisible = data[kOffPrefVisible] != 0;
    record.visible = data[kOffVisible] != 0;
    // Up to the terminator, which another writer might have left out: never past the field.
    for (qsizetype i = 0; i < kMaxUrlUnits; ++i) {
        const char16_t unit = qFromLittleEndian<quint16>(data + kOffUrl + 2 * i);
        if (unit == 0)
            break;
        record.url += QChar(unit);
    }
    return record;
}
