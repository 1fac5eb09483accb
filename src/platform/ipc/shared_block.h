#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// A named block of bytes that the processes of one user share: a file of the private runtime folder, written
// whole (mode 0600, replaced atomically) and mapped for reading. A reader takes the block only when it is a
// regular file (never through a link) owned by the calling user and exactly `size` bytes long.
namespace SharedBlock {

bool Write(const QString& name, const QByteArray& bytes);
// Empty when the block is missing, is not the user's own or has another size.
QByteArray Read(const QString& name, qsizetype size);
void Remove(const QString& name);

} // namespace SharedBlock

// Wakes the other processes of the same user that listen on a name: each listener has a Unix-domain socket
// "<name>-<pid>.sock" in the private runtime folder; Notify connects to every other one and sends a byte. A
// listener hears only peers that run as the same user (SO_PEERCRED) and calls its callback on its own thread
// from the event loop. Sockets of processes that are gone are removed.
class PeerNotifier {
public:
    using Callback = std::function<void()>;

    explicit PeerNotifier(const QString& name);
    ~PeerNotifier();
    PeerNotifier(const PeerNotifier&) = delete;
    PeerNotifier& operator=(const PeerNotifier&) = delete;

    // Starts listening; false when the socket cannot be made.
    bool Listen(Callback callback);
    // Wakes every other listener of the name; returns how many were reached.
    int Notify() const;

    struct State;

private:
    QString name_;
    std::unique_ptr<State> state_;
};
