#pragma once

#include "platform/messages/message_types.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// One message as it reached its handler.
struct SpiedMessage {
    HWND window = nullptr; // null for a message to a thread
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool sent = false; // sent rather than posted
    bool otherThread = false; // sent from another thread
    uint32_t threadId = 0; // the thread that handled it
};

// Records every message that reaches a handler (window or thread) while it exists, in order, from any thread.
// For tests and diagnostics. The observer, when set, runs on the handling thread just before the handler, so it
// can look at what lParam points to while that is still valid; it must not send or post messages itself.
class MessageSpy {
public:
    MessageSpy();
    ~MessageSpy();
    MessageSpy(const MessageSpy&) = delete;
    MessageSpy& operator=(const MessageSpy&) = delete;

    std::vector<SpiedMessage> Messages() const;
    // The messages with one id, in order.
    std::vector<SpiedMessage> Messages(uint32_t message) const;
    void Clear();
    void SetObserver(std::function<void(const SpiedMessage&)> observer);

    // Called by the bus for every delivery.
    static void Notify(const SpiedMessage& message);

private:
    mutable std::mutex guard_;
    std::vector<SpiedMessage> messages_;
    std::function<void(const SpiedMessage&)> observer_;
};
