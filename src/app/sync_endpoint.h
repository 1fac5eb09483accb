#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class CLocalServer;
class QObject;
class QThread;

// Where a linked window receives synchronisation records from other processes: a per-user socket named after
// the window's 32-bit synchronisation id, served on a thread of its own so that two windows sending to each
// other at once never wait for each other. A peer running as another user is refused by the socket layer.
class CSyncEndpoint {
public:
    // The receiver answers whether it took the record; it runs on the endpoint's thread.
    using Receiver = std::function<bool(const QByteArray& record)>;
    static constexpr int kDeliveryTimeoutMs = 2000;

    explicit CSyncEndpoint(Receiver receiver);
    ~CSyncEndpoint();
    CSyncEndpoint(const CSyncEndpoint&) = delete;
    CSyncEndpoint& operator=(const CSyncEndpoint&) = delete;

    // Listens for the window `id`. Returns 0 or an errno value (EADDRINUSE when the id is taken).
    int Listen(uint32_t id);
    bool IsListening() const { return listening_; }

    // Hands `record` to the window `id` of any process of this user; true when it took the record.
    static bool Deliver(uint32_t id, const QByteArray& record);
    // The socket name of the window `id`.
    static QString EndpointName(uint32_t id);

private:
    // Runs `work` on the endpoint's thread and returns when it has ended.
    void RunOnEndpointThread(const std::function<void()>& work);

    Receiver receiver_;
    std::unique_ptr<QThread> thread_;
    QObject* context_ = nullptr;
    CLocalServer* server_ = nullptr;
    bool listening_ = false;
};
