// Feeds arbitrary bytes to the update check's reader of the server's version file. A crash or sanitizer report
// is a fault, and so is a result that breaks what the check relies on: neither version ever falls, the update
// never passes the upgrade, and the update keeps the running program's major number.
#include "app/update_check_exceptions.h"
#include "app/version_data.h"
#include "core/version_utils.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

int Major(uint32_t packed)
{
    int major = 0, minor = 0, revision = 0, build = 0;
    char16_t stage = 0;
    CUtils::UnpackVersion(packed, &major, &minor, &revision, &stage, &build);
    return major;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const uint32_t own = CUtils::PackVersion(1, 3, 6, u' ', 0);
    uint32_t upgrade = own;
    uint32_t update = own;
    try {
        ParseVersionData(reply, QStringLiteral("lumenic"), QStringLiteral("linux"), upgrade, update);
    } catch (const CQNXUpdateManual&) {
        return 0;
    }
    if (upgrade < own || update < own || update > upgrade || Major(update) != Major(own))
        std::abort();
    return 0;
}
