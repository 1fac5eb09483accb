#include "core/app_messages.h"

#include "platform/messages/message_names.h"

#include <map>
#include <mutex>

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
QString ProductGuidText() { return QStringLiteral("7e1c04a9-3f58-4d21-9a6e-c2b5d8f01374"); }

} // namespace

QString AppMessageText(const QString& name, bool async, const QString& guid)
{
    QString text = QStringLiteral("QNMsg") + name;
    if (async)
        text += QStringLiteral("-Async");
    return text + QLatin1Char('-') + guid;
}

RegisteredMessage::RegisteredMessage(const QString& name, bool async)
    : syncId(RegisterWindowMessage(AppMessageText(name, false, ProductGuidText()))),
      asyncId(RegisterWindowMessage(AppMessageText(name, true, ProductGuidText())))
{
    activeId = async ? asyncId : syncId;
}

RegisteredMessagePair RegisterAppMessage(const QString& name)
{
    const RegisteredMessage sync(name, false);
    const RegisteredMessage async(name, true);
    MessageTable& table = Table();
    std::lock_guard lock(table.guard);
    table.entries.emplace(sync.activeId, sync);
    table.entries.emplace(async.activeId, async);
    return {sync.activeId, async.activeId};
}

std::optional<RegisteredMessage> FindRegisteredMessage(uint32_t id)
{
    MessageTable& table = Table();
    std::lock_guard lock(table.guard);
    const auto it = table.entries.lower_bound(id);
    if (it == table.entries.end() || it->first != id)
        return std::nullopt;
    return it->second;
}

size_t RegisteredMessageCount()
{
    MessageTable& table = Table();
    std::lock_guard lock(table.guard);
    return table.entries.size();
}

// Registered in the order of the list, before anything else of the program runs.
#define QN_DEFINE_APP_MESSAGE(Name)                                                                             \
    const uint32_t QNMsg##Name = RegisterAppMessage(QStringLiteral(#Name)).syncId;                              \
    const uint32_t QNMsg##Name##Async = RegisterAppMessage(QStringLiteral(#Name)).asyncId;
QN_APP_MESSAGES(QN_DEFINE_APP_MESSAGE)
#undef QN_DEFINE_APP_MESSAGE
