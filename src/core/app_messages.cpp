#include "core/app_messages.h"

#include "platform/messages/message_names.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

struct MessageTable {
    std::mutex guard;
    std::map<uint32_t, RegisteredMessage> entries;
};

MessageTable& Table()
{
    static auto* table = new MessageTable; // created with the first registration, never freed
    return *table;
}

// The product GUID as text. Spelled out here rather than taken from kProductGuidText because the names are
// registered while globals are initialised, when that string may not be built yet.
QString ProductGuidText()
{
    return QStringLiteral("7e1c04a9-3f58-4d21-9a6e-c2b5d8f01374");
}

} // namespace

QString AppMessageText(const QString& name, bool async, const QString& guid)
{
    QString text = QStringLiteral("QNMsg") + name;
    if (async)
        text += QStringLiteral("-Async");
    return text + QLatin1Char('-') + guid;
}

RegisteredMessage::RegisteredMessage(const QString& name, bool async)
    : syncId(RegisterWindowMessage(AppMessageText(name, false, ProductGuidText())))
    , asyncId(RegisterWindowMessage(AppMessageText(name, true, ProductGuidText())))
{
    activeId = async ? asyncId : syncId;
}

namespace {

RegisteredMessagePair Insert(const QString& name)
{
    const RegisteredMessage sync(name, false);
    const RegisteredMessage async(name, true);
    MessageTable& table = Table();
    std::lock_guard lock(table.guard);
    table.entries.emplace(sync.activeId, sync);
    table.entries.emplace(async.activeId, async);
    return {sync.activeId, async.activeId};
}

#define QN_APP_MESSAGE_NAME(Name) #Name,
constexpr const char* kListedNames[] = {QN_APP_MESSAGES(QN_APP_MESSAGE_NAME)};
#undef QN_APP_MESSAGE_NAME

// The program's list, registered in its order the first time anything asks.
const std::vector<RegisteredMessagePair>& Listed()
{
    static const std::vector<RegisteredMessagePair> ids = [] {
        std::vector<RegisteredMessagePair> pairs;
        for (const char* name : kListedNames)
            pairs.push_back(Insert(QString::fromLatin1(name)));
        return pairs;
    }();
    return ids;
}

} // namespace

AppMessageId::operator uint32_t() const
{
    const RegisteredMessagePair& pair = Listed()[index_];
    return async_ ? pair.asyncId : pair.syncId;
}

RegisteredMessagePair RegisterAppMessage(const QString& name)
{
    Listed();
    return Insert(name);
}

std::optional<RegisteredMessage> FindRegisteredMessage(uint32_t id)
{
    Listed();
    MessageTable& table = Table();
    std::lock_guard lock(table.guard);
    const auto it = table.entries.lower_bound(id);
    if (it == table.entries.end() || it->first != id)
        return std::nullopt;
    return it->second;
}

size_t RegisteredMessageCount()
{
    Listed();
    MessageTable& table = Table();
    std::lock_guard lock(table.guard);
    return table.entries.size();
}

namespace {
// At the latest while the globals are initialised, before the program registers anything of its own.
const bool gListedAtStart = (Listed(), true);
} // namespace
