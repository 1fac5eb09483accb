#pragma once

#include "core/app_message_list.h"

#include <QString>

#include <cstdint>
#include <optional>

// Named application messages. Each name is registered as two window messages, "QNMsg" + name + "-" + GUID for
// synchronous delivery and "QNMsg" + name + "-Async-" + GUID for posting, with the product GUID, so that every
// instance of the program gets the same ids and no other program shares them. Both ids of a name are filed in
// one process-wide table, from which a message object learns whether an id is the posted twin and switches
// between the two (see CQNMessage).

struct RegisteredMessagePair {
    uint32_t syncId = 0;
    uint32_t asyncId = 0;
};

// One entry of the table: the id it is filed under (`activeId`) and both ids of its name.
struct RegisteredMessage {
    // Builds the record of `name`, registering both window messages; the active id is the asynchronous one
    // when `async` is set.
    RegisteredMessage(const QString& name, bool async);
    RegisteredMessage(uint32_t active, uint32_t sync, uint32_t asyncTwin)
        : activeId(active)
        , syncId(sync)
        , asyncId(asyncTwin)
    {
    }

    bool IsAsync() const { return activeId == asyncId; }

    uint32_t activeId = 0;
    uint32_t syncId = 0;
    uint32_t asyncId = 0;
};

// The window-message text of a name: "QNMsg" + name (+ "-Async") + "-" + guid.
QString AppMessageText(const QString& name, bool async, const QString& guid);

// Registers both messages of `name` and files both records (an id already filed keeps its record); returns
// the two ids. Registering a name again returns the same pair and changes nothing. The program's own list is
// always registered first.
RegisteredMessagePair RegisterAppMessage(const QString& name);

// The table entry filed under `id`, or nothing when the id was not registered through RegisterAppMessage.
std::optional<RegisteredMessage> FindRegisteredMessage(uint32_t id);

// How many ids the table holds (two per name).
size_t RegisteredMessageCount();

// The position of each name in the program's list.
namespace AppMessageIndex {
#define QN_APP_MESSAGE_INDEX(Name) k##Name,
enum : int { QN_APP_MESSAGES(QN_APP_MESSAGE_INDEX) kCount };
#undef QN_APP_MESSAGE_INDEX
} // namespace AppMessageIndex

// The id of one of the program's messages. It converts to the id itself; the first conversion anywhere
// registers the program's whole list, in its order, so the ids are right whenever they are first read, even
// while other globals are being initialised.
class AppMessageId {
public:
    constexpr AppMessageId(int index, bool async)
        : index_(index)
        , async_(async)
    {
    }
    operator uint32_t() const;
    uint32_t Id() const { return *this; }

private:
    int index_;
    bool async_;
};

// The ids of every application message: QNMsgIdle is the synchronous id of "Idle" and QNMsgIdleAsync its
// asynchronous twin.
#define QN_DECLARE_APP_MESSAGE(Name)                                                                                   \
    inline constexpr AppMessageId QNMsg##Name{AppMessageIndex::k##Name, false};                                        \
    inline constexpr AppMessageId QNMsg##Name##Async{AppMessageIndex::k##Name, true};
QN_APP_MESSAGES(QN_DECLARE_APP_MESSAGE)
#undef QN_DECLARE_APP_MESSAGE

// Whether `message` is a name's message in either form, sent (`sync`) or posted (`async`).
inline bool IsEitherForm(uint32_t message, uint32_t sync, uint32_t async)
{
    return message == sync || message == async;
}
