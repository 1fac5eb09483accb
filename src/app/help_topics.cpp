#include "app/help_topics.h"

#include "core/format_string.h"
#include "platform/strings/string_table.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace HelpTopics {

namespace {

constexpr uint32_t kFirstDialogPageStringId = 4500;
constexpr uint32_t kQueryFormatStringId = 1351;

// The platform word of the query: the distribution, which says most about the system, where os-release names one
// that is a plain word; else the kernel's name.
QString PlatformName(const HostSystemInfo& system)
{
    static const QRegularExpression kPlainWord(QStringLiteral("^[a-z0-9._-]+$"));
    if (kPlainWord.match(system.distribution).hasMatch())
        return system.distribution;
    const QString kernel = system.kernelType.toLower();
    return kPlainWord.match(kernel).hasMatch() ? kernel : QStringLiteral("unknown");
}

// The first `count` numbers of a dotted version ("6.1.0-18-amd64": 6, 1, 0); a part that starts with no digit, or is
// missing, gives 0.
std::vector<int> VersionNumbers(const QString& text, int count)
{
    const QStringList parts = text.split(u'.');
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i) {
        const QString part = i < parts.size() ? parts[i] : QString();
        qsizetype digits = 0;
        while (digits < part.size() && part[digits].isDigit() && part[digits].unicode() < 128)
            ++digits;
        bool ok = false;
        const int number = part.left(digits).toInt(&ok);
        numbers.push_back(ok ? number : 0);
    }
    return numbers;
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
    facts.system = CurrentHostSystem();
    facts.versionText = versionText;
    return facts;
}

void GetWebQuery(QString& text, const SystemFacts& facts)
{
    // The kernel's version and patch level take the places of the system's version and build, the distribution's
    // release that of the update level. The product word is the one the maker's site knows this product by, the
    // start of its name.
    const std::vector<int> kernel = VersionNumbers(facts.system.kernelRelease, 3);
    const std::vector<int> release = VersionNumbers(facts.system.distributionVersion, 2);
    text += FormatString(LoadResString(kQueryFormatStringId), qUtf16Printable(PlatformName(facts.system)), kernel[0],
        kernel[1], kernel[2], release[0], release[1], u"lu", qUtf16Printable(facts.versionText));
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
