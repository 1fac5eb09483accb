#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The largest version file the update check accepts; a longer reply is refused unread.
inline constexpr qsizetype kMaxVersionDataSize = 32 * 1024;

// The newest versions that the update server's version file lists for one product and platform. `upgrade`
// and `update` come in as the running program's packed version; `upgrade` is raised to the newest version
// listed, `update` to the newest one with the running program's major number. Element names and the product
// and platform names compare without regard to case, attribute names exactly. Throws CQNXUpdateManual for a
// reply that is larger than kMaxVersionDataSize, is not a version file of format 1, lacks the product's
// platform or its version list, or holds a version element without text.
void ParseVersionData(const QByteArray& reply, const QString& productId, const QString& platformName, uint32_t& upgrade,
    uint32_t& update);
