#pragma once

#include "app/crystal_sync_data.h"

#include <QByteArray>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Delivers a window's replies to peers that opened a session, in order, on a thread of its own: a peer that takes
// its time to answer (up to the delivery time-out) holds that thread, never the window's. Whatever cannot be
// delivered, and whatever finds too many replies already waiting, is reported as failed for its session.
class CSyncReplySender {
public:
    using Deliver = std::function<bool(uint32_t destination, const QByteArray& record)>;
    // Runs on the sender's thread, or on the caller's for a reply refused at once.
    using Failed = std::function<void(const SyncGuid& session)>;
    static constexpr size_t kMaxWaiting = 32;

    CSyncReplySender(Deliver deliver, Failed failed);
    // Drops the replies still waiting and waits for the one being delivered.
    ~CSyncReplySender();
    CSyncReplySender(const CSyncReplySender&) = delete;
    CSyncReplySender& operator=(const CSyncReplySender&) = delete;

    void Send(uint32_t destination, const QByteArray& record, const SyncGuid& session);

private:
    struct Reply {
        uint32_t destination = 0;
        QByteArray record;
        SyncGuid session{};
    };

    void Run();

    Deliver deliver_;
    Failed failed_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Reply> waiting_;
    bool stopping_ = false;
    std::thread thread_;
};
