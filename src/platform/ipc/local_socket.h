#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;
class QTimer;

// Request and reply between running instances of one user over a Unix-domain stream socket in the private
// runtime folder (PrivateRuntimeFolder). Each side checks that the other runs as the same user; a connection
// from anyone else is closed unanswered. One connection carries one request and its reply, each framed as a
// 32-bit little-endian length followed by that many bytes.

// The largest request or reply a peer may announce; a longer one is refused before anything is read. The largest
// request is a hand-over of a command line: 16 MB holds some thirty thousand documents.
constexpr uint32_t kMaxLocalFrame = 16u << 20;

// The socket file that stands for `name` in the runtime folder.
QString LocalSocketPath(const QString& name);

// Connects to the server of `name`, sends `request` and waits for the reply, all within `timeoutMs`.
// Returns 0 with the reply, or an errno value: ENOENT or ECONNREFUSED when nobody listens, EPERM when the
// listener runs as another user, ETIMEDOUT, EMSGSIZE for a request or reply beyond kMaxLocalFrame, EPROTO
// for a connection closed in the middle of a frame.
int LocalRequest(const QString& name, const QByteArray& request, QByteArray* reply, int timeoutMs);

// The listening side, driven by the calling thread's event loop. Each request goes to the handler, whose
// result is the reply; the handler runs on the thread that called Listen and must not throw (what it throws
// is caught and the connection closed unanswered). A peer that sends nothing for kIdleTimeoutMs is dropped, and so
// is one whose request has not all come within kFrameTimeoutMs of its connection, however it trickles in. At most
// kMaxConnections are served at once, so what peers can make the server hold is bounded; others wait to be
// accepted.
class CLocalServer : public QObject {
public:
    using Handler = std::function<QByteArray(const QByteArray& request)>;
    static constexpr int kIdleTimeoutMs = 2000;
    static constexpr int kFrameTimeoutMs = 5000;
    static constexpr int kMaxConnections = 8;

    explicit CLocalServer(Handler handler, QObject* parent = nullptr);
    ~CLocalServer() override;

    // Listens on `name`. A socket file that nobody listens on any more (its process died) is replaced.
    // Returns 0, EADDRINUSE when a live server has the name, ENOTSOCK when something else than a socket is
    // there (DescribePathProblem says what), or another errno value.
    int Listen(const QString& name);
    // Stops listening and removes the socket file; connections being served are dropped.
    void Close();
    bool IsListening() const { return listenFd_ >= 0; }

    // Connections closed unanswered because the peer ran as another user (for tests and diagnostics).
    int RefusedPeers() const { return refusedPeers_; }
    // Connections accepted and not yet answered or dropped.
    int OpenConnections() const { return int(connections_.size()); }

private:
    struct Connection;

    void AcceptWaiting();
    void ReadFrom(int fd);
    void Drop(int fd);

    Handler handler_;
    int listenFd_ = -1;
    QString path_;
    QSocketNotifier* notifier_ = nullptr;
    std::map<int, std::unique_ptr<Connection>> connections_;
    int refusedPeers_ = 0;
};
