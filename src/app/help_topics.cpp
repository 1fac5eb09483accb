#include "app/help_topics.h"

#include "core/format_string.h"
#include "platform/strings/string_table.h"

namespace HelpTopics {

namespace {

constexpr uint32_t kFirstDialogPageStringId = 4500;
constexpr uint32_t kQueryFormatStringId = 1351;

// The platform word of the query, as the maker's site knows the systems.
QString PlatformName(const OsVersionInfo& os, bool x64)
{
    if (os.productType != kProductTypeWorkstation)
        return QStringLiteral("win");
    const uint32_t version = os.majorVersion * 100 + os.minorVersion;
    switch (version) {
    case 501:
        return QStringLiteral("winxp");
    case 502:
        return x64 ? QStringLiteral("winxp") : QStringLiteral("win");
    case 600:
        return QStringLiteral("winvista");
    case 601:
        return QStringLiteral("win7");
    case 602:
        return QStringLiteral("win8");
    case 603:
        return QStringLiteral("win8_1");
    default:
        return QStringLiteral("win");
    }
}

struct Topic {
    uint32_t id;
    uint32_t stringId;
    enum Kind { Page, Address, AddressWithQuery } kind;
};

constexpr Topic kTopics[] = {
    {kCmdCredits, 1150, Topic::Page},
    {kCmdLibrarySearch, 2102, Topic::Address},
    {kCmdReleaseNotes, 1354, Topic::Address},
    {kCmdTips, 1355, Topic::Page},
    {kCmdTours, 1142, Topic::Address},
    {kCmdSupportQuery, 1136, Topic::AddressWithQuery},
    {kCmdContact, 1137, Topic::AddressWithQuery},
    {kCmdWebSite, kWebSiteStringId, Topic::Address},
    {kCmdSupport, 1140, Topic::Address},
    {kCmdWhatsNew, 1358, Topic::Page},
    {kCmdHelpTopics, kHomePageStringId, Topic::Page},
};

} // namespace

SystemFacts SystemFacts::Current(const QString& versionText)
{
    SystemFacts facts;
    facts.os = CurrentOsVersion();
    facts.x64 = sizeof(void*) == 8;
    facts.versionText = versionText;
    return facts;
}

void GetWebQuery(QString& text, const SystemFacts& facts)
{
    // The product word is the one the maker's site knows this product by, the start of its name.
    const QString platform = PlatformName(facts.os, facts.x64);
    text += FormatString(LoadResString(kQueryFormatStringId), qUtf16Printable(platform), int(facts.os.majorVersion),
        int(facts.os.minorVersion), int(facts.os.buildNumber), int(facts.os.servicePackMajor),
        int(facts.os.servicePackMinor), u"lu", qUtf16Printable(facts.versionText));
}

bool GetHelpTopic(uint32_t id, QString& location, QString& page, const SystemFacts& facts)
{
    page.clear();
    uint32_t stringId = 0;
    Topic::Kind kind = Topic::Page;
    if (id >= kFirstDialogPage && id <= kLastDialogPage) {
        stringId = kFirstDialogPageStringId + (id - kFirstDialogPage);
    } else {
        for (const Topic& topic : kTopics)
            if (topic.id == id) {
                stringId = topic.stringId;
                kind = topic.kind;
            }
    }
    if (stringId == 0)
        return false;
    if (kind != Topic::Page) {
        location = LoadResString(stringId);
        if (kind == Topic::AddressWithQuery)
            GetWebQuery(location, facts);
        return true;
    }
    if (location.isEmpty())
        return false;
    page = LoadResString(stringId);
    return true;
}

} // namespace HelpTopics
