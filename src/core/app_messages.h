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
        : activeId(active), syncId(sync), asyncId(asyncTwin)
    {
    }

    bool isAsync() const { return activeId == asyncId; }

    uint32_t activeId = 0;
    uint32_t syncId = 0;
    uint32_t asyncId = 0;
};

// The window-message text of a name: "QNMsg" + name (+ "-Async") + "-" + guid.
QString AppMessageText(const QString& name, bool async, const QString& guid);

// Registers both messages of `name` and files both records (an id already filed keeps its record); returns
// the two ids. Registering a name again returns the same pair and changes nothing.
RegisteredMessagePair RegisterAppMessage(const QString& name);

// The table entry filed under `id`, or nothing when the id was not registered through RegisterAppMessage.
std::optional<RegisteredMessage> FindRegisteredMessage(uint32_t id);

// How many ids the table holds (two per name).
size_t RegisteredMessageCount();

// The ids of every application message, set while the program's globals are initialised: QNMsgIdle is the
// synchronous id of "Idle" and QNMsgIdleAsync its asynchronous twin.
#define QN_DECLARE_APP_MESSAGE(Name)                                                                            \
    extern const uint32_t QNMsg##Name;                                                                          \
    extern const uint32_t QNMsg##Name##Async;
QN_APP_MESSAGES(QN_DECLARE_APP_MESSAGE)
#undef QN_DECLARE_APP_MESSAGE
