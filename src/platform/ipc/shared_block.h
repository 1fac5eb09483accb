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

// Wakes the other processes of the same user that listen on a name. Each listener serves a local socket
// (CLocalServer, which refuses peers of other users) under "<name>-<pid>" and leaves a marker file
// "<name>-<pid>.peer" in the private runtime folder; Notify asks every other marked listener in turn, each
// within 5000 ms, and removes the markers of listeners that are gone. The callback runs on the listening
// thread from its event loop.
class CLocalServer;

class PeerNotifier {
public:
    using Callback = std::function<void()>;
    static constexpr int kTimeoutMs = 5000;

    explicit PeerNotifier(const QString& name);
    ~PeerNotifier();
    PeerNotifier(const PeerNotifier&) = delete;
    PeerNotifier& operator=(const PeerNotifier&) = delete;

    // Starts listening; false when the socket or the marker cannot be made.
    bool Listen(Callback callback);
    // Wakes every other listener of the name; returns how many answered.
    int Notify() const;
    // Whether a process other than this one has left its marker as a listener of the name (one that ended without
    // removing it counts until a Notify finds it gone).
    static bool OthersListening(const QString& name);

private:
    QString name_;
    QString marker_;
    std::unique_ptr<CLocalServer> server_;
};
