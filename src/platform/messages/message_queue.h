#pragma once

#include "platform/messages/message_types.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

// A record handed over with a posted message. It belongs to the message: the receiver reads it through
// lParam while it handles the message and may keep it with TakeMessageRecord(); otherwise it is freed after the
// handler returns, and also when the message is never delivered (its window or thread is gone).
class MessageRecord {
public:
    virtual ~MessageRecord();
    // The lParam under which the receiver sees the record.
    virtual LPARAM Param() = 0;
    virtual std::unique_ptr<MessageRecord> Clone() const = 0;
};

// A record holding one value; lParam points at the value.
template <typename T> class MessageRecordOf final : public MessageRecord {
public:
    explicit MessageRecordOf(T v)
        : value(std::move(v))
    {
    }
    LPARAM Param() override { return reinterpret_cast<LPARAM>(&value); }
    std::unique_ptr<MessageRecord> Clone() const override { return std::make_unique<MessageRecordOf>(value); }

    T value;
};

// Sends a message: a direct (re-entrant) call when the window belongs to the calling thread; otherwise the
// calling thread waits until the window's thread has handled it, handling meanwhile whatever other threads
// send to it, so two threads sending to each other do not deadlock. Returns the handler's result, 0 when the
// handle is null or not a window, or when the window or its thread goes away before handling it.
LRESULT SendMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Queues a message for the window's thread; messages to one thread are handled in the order posted. A null
// window posts to the calling thread's own queue (as PostThreadMessage). With a record, lParam is replaced by
// the record's Param(). False, with the record freed, when the window or its thread's queue does not exist.
bool PostMessage(
    HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, std::unique_ptr<MessageRecord> record = nullptr);

// Queues a message for a thread itself, handled there by its thread message handler. False when the thread has
// no message queue.
bool PostThreadMessage(
    uint32_t threadId, uint32_t message, WPARAM wParam, LPARAM lParam, std::unique_ptr<MessageRecord> record = nullptr);

// Gives the calling thread a message queue (done by creating a window, sending or posting too). Sent and posted
// messages are handled while the thread runs a Qt event loop, and sent ones also while it waits in SendMessage.
void EnsureMessageQueue();
// Whether a message waits for the calling thread: posted to it or to one of its windows and not yet delivered, or sent
// to it from another thread and not yet handled. It only looks: nothing is handled or taken from the queue.
bool HasWaitingMessages();
bool HasMessageQueue(uint32_t threadId);
// Handles the messages that other threads have sent to the calling thread and are waiting for.
void ProcessSentMessages();
// For code that reads an event before its receiver does (an application's notify): takes over what the thread
// that posted it wrote, as delivery does, through a hand-over race checkers see (Qt's own is hidden from them).
void TakeOverPostedEvents();
// For code that posts a Qt event of its own to another thread: hands over what the calling thread wrote before, as
// posting a message does, so that the receiving thread's TakeOverPostedEvents (or a delivery) takes it over.
void HandOverPostedEvent();

// The handler of messages posted to the calling thread itself (with no window). Without one they are dropped.
using ThreadMessageHandler = std::function<void(uint32_t message, WPARAM wParam, LPARAM lParam)>;
void SetThreadMessageHandler(ThreadMessageHandler handler);

// A look at each message posted to a window of the calling thread, just before the window would get it: true takes
// the message, and its window never gets it. Messages sent, and those posted to the thread itself, pass by it.
using PostedMessageFilter = std::function<bool(const MSG& message)>;
void SetPostedMessageFilter(PostedMessageFilter filter);

// About the message that the calling thread is handling now (all false/null outside a handler):
// whether it was sent (from this or another thread) rather than posted,
bool CurrentMessageWasSent();
// whether it was sent from another thread (the sender is waiting),
bool InSendMessage();
// and its record, which the handler may keep (null when it has none or it was taken already).
std::unique_ptr<MessageRecord> TakeMessageRecord();

// Where an exception that escapes a handler goes when nobody up the stack can take it: a handler run from the
// event loop or for another thread's send. The default writes a warning. Returns the previous handler.
using MessageExceptionHandler = void (*)(std::exception_ptr);
MessageExceptionHandler SetMessageExceptionHandler(MessageExceptionHandler handler);
