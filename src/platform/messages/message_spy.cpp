/*
 * Hands each reported message to the registered spies, which store it and then call their
 * observer. One lock guards the list of spies and another, per spy, its contents; Notify takes
 * them in that order.
 */
#include "platform/messages/message_spy.h"

#include <algorithm>

namespace {

// Held while observers run and not recursive, so an observer must not create or destroy a spy.
std::mutex gSpiesGuard;
std::vector<MessageSpy*>& Spies()
{
    static auto* spies = new std::vector<MessageSpy*>;
    return *spies;
}

} // namespace

MessageSpy::MessageSpy()
{
    std::lock_guard lock(gSpiesGuard);
    Spies().push_back(this);
}

MessageSpy::~MessageSpy()
{
    std::lock_guard lock(gSpiesGuard);
    auto& spies = Spies();
    spies.erase(std::remove(spies.begin(), spies.end(), this), spies.end());
}

std::vector<SpiedMessage> MessageSpy::Messages() const
{
    std::lock_guard lock(guard_);
    return messages_;
}

std::vector<SpiedMessage> MessageSpy::Messages(uint32_t message) const
{
    std::lock_guard lock(guard_);
    std::vector<SpiedMessage> found;
    std::copy_if(messages_.begin(), messages_.end(), std::back_inserter(found),
        [message](const SpiedMessage& m) { return m.message == message; });
    return found;
}

void MessageSpy::Clear()
{
    std::lock_guard lock(guard_);
    messages_.clear();
}

// Waits only for the spy's own lock, so the previous observer may still be running on another
// thread on return.
void MessageSpy::SetObserver(std::function<void(const SpiedMessage&)> observer)
{
    std::lock_guard lock(guard_);
    observer_ = std::move(observer);
}

void MessageSpy::Notify(const SpiedMessage& message)
{
    // The spies stay registered while they are told, so none can go away in the middle.
    std::lock_guard lock(gSpiesGuard);
    for (MessageSpy* spy : Spies()) {
        std::function<void(const SpiedMessage&)> observer;
        {
            std::lock_guard own(spy->guard_);
            spy->messages_.push_back(message);
            // Copied so that it runs without the spy's lock and can call Messages() or Clear() on
            // it.
            observer = spy->observer_;
        }
        if (observer)
            observer(message);
    }
}
