#include "platform/ipc/local_socket.h"

#include "platform/ipc/runtime_folder.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

using SocketClock = std::chrono::steady_clock;

namespace {

// A file descriptor closed with its owner.
class Fd {
public:
    explicit Fd(int fd = -1)
        : fd_(fd)
    {
    }
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// The socket file's name in the runtime folder: a digest, so that any name gives a short, plain file name.
QString SocketFileName(const QString& name)
{
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("socket-") + QString::fromLatin1(digest.left(24));
}

// The address of the socket of `name`. A socket path has to fit in about a hundred bytes; when the runtime
// folder's path is longer the address goes through a descriptor of the folder, which `folderFd` keeps open.
int SocketAddress(const QString& name, sockaddr_un* address, socklen_t* length, Fd& folderFd)
{
    int error = 0;
    const QString folder = PrivateRuntimeFolder(&error);
    if (folder.isEmpty())
        return error ? error : ENOENT;
    QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + SocketFileName(name));
    if (path.size() >= static_cast<int>(sizeof(address->sun_path))) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        folderFd.reset(fd);
        path = "/proc/self/fd/" + QByteArray::number(fd) + '/' + QFile::encodeName(SocketFileName(name));
        if (path.size() >= static_cast<int>(sizeof(address->sun_path)))
            return ENAMETOOLONG;
    }
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, path.constData(), path.size());
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return 0;
}

bool PeerIsSameUser(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::geteuid();
}

int RemainingMs(SocketClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SocketClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until the descriptor is ready for `events`; 0, ETIMEDOUT or an errno value.
int WaitReady(int fd, short events, SocketClock::time_point deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const int n = ::poll(&entry, 1, RemainingMs(deadline));
        if (n > 0)
            return 0;
        if (n == 0)
            return ETIMEDOUT;
        if (errno != EINTR)
            return errno;
    }
}

int WriteAll(int fd, const char* data, size_t size, SocketClock::time_point deadline)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (const int error = WaitReady(fd, POLLOUT, deadline))
                return error;
        } else if (n < 0 && errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

int ReadAll(int fd, char* data, size_t size, SocketClock::time_point deadline)
{
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
        } else if (n == 0) {
            return EPROTO;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (const int error = WaitReady(fd, POLLIN, deadline))
                return error;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

QByteArray FrameHeader(uint32_t size)
{
    const char bytes[4] = {static_cast<char>(size & 0xFF), static_cast<char>((size >> 8) & 0xFF),
        static_cast<char>((size >> 16) & 0xFF), static_cast<char>((size >> 24) & 0xFF)};
    return QByteArray(bytes, 4);
}

uint32_t FrameSize(const char* header)
{
    const auto* b = reinterpret_cast<const unsigned char*>(header);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// Connects without blocking past the deadline; the descriptor, or -errno.
int Connect(const QString& name, SocketClock::time_point deadline)
{
    sockaddr_un address{};
    socklen_t length = 0;
    Fd folder;
    if (const int error = SocketAddress(name, &address, &length, folder))
        return -error;
    Fd fd;
    for (;;) {
        // A listener whose backlog is full makes a non-blocking connect fail with EAGAIN and leaves the socket
        // unconnected (a poll on it would report it writable and hung up, which is no peer at all). So the
        // connect blocks, bounded by the send time-out, and the kernel wakes it when the listener makes room.
        const int left = RemainingMs(deadline);
        if (left <= 0)
            return -ETIMEDOUT; // a zero send time-out would mean no bound at all
        fd.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (fd.get() < 0)
            return -errno;
        const timeval bound{left / 1000, (left % 1000) * 1000};
        if (::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof(bound)) != 0)
            return -errno;
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0)
            break;
        if (errno != EAGAIN && errno != EINTR)
            return -errno;
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        return -errno;
    if (!PeerIsSameUser(fd.get()))
        return -EPERM;
    return fd.release();
}

} // namespace

QString LocalSocketPath(const QString& name)
{
    const QString folder = PrivateRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + SocketFileName(name);
}

int LocalRequest(const QString& name, const QByteArray& request, QByteArray* reply, int timeoutMs)
{
    if (reply)
        reply->clear();
    if (static_cast<uint64_t>(request.size()) > kMaxLocalFrame)
        return EMSGSIZE;
    const SocketClock::time_point deadline = SocketClock::now() + std::chrono::milliseconds(timeoutMs);
    const int connected = Connect(name, deadline);
    if (connected < 0)
        return -connected;
    Fd fd(connected);
    const QByteArray frame = FrameHeader(static_cast<uint32_t>(request.size())) + request;
    if (const int error = WriteAll(fd.get(), frame.constData(), frame.size(), deadline))
        return error;
    char header[4];
    if (const int error = ReadAll(fd.get(), header, sizeof(header), deadline))
        return error;
    const uint32_t size = FrameSize(header);
    if (size > kMaxLocalFrame)
        return EMSGSIZE;
    QByteArray answer(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (const int error = ReadAll(fd.get(), answer.data(), size, deadline))
        return error;
    if (reply)
        *reply = answer;
    return 0;
}

// One accepted connection: the bytes of its request so far, and the timer that drops a peer that has sent
// nothing for kIdleTimeoutMs.
struct CLocalServer::Connection {
    Fd fd;
    QByteArray received;
    uint32_t expected = 0; // the frame's size once its header has arrived
    bool haveHeader = false;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> timeout;
    QElapsedTimer age;

    explicit Connection(int descriptor)
        : fd(descriptor)
    {
    }
};

CLocalServer::CLocalServer(Handler handler, QObject* parent)
    : QObject(parent)
    , handler_(std::move(handler))
{
}

CLocalServer::~CLocalServer()
{
    Close();
}

int CLocalServer::Listen(const QString& name)
{
    Close();
    sockaddr_un address{};
    socklen_t length = 0;
    Fd folder;
    if (const int error = SocketAddress(name, &address, &length, folder))
        return error;
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0)
        return errno;
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if (errno != EADDRINUSE)
            return errno;
        // A socket file is there: live when someone answers on it, else left behind by a process that died.
        Fd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (probe.get() >= 0 && ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0)
            return EADDRINUSE;
        // Only a socket is ours to replace; anything else there stays for the user to look at.
        struct stat info { };
        if (::lstat(address.sun_path, &info) != 0)
            return EADDRINUSE;
        if (!S_ISSOCK(info.st_mode))
            return ENOTSOCK;
        if (::unlink(address.sun_path) != 0)
            return errno;
        if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0)
            return errno;
    }
    if (::listen(fd.get(), 16) != 0) {
        const int error = errno;
        ::unlink(address.sun_path);
        return error;
    }
    path_ = LocalSocketPath(name);
    listenFd_ = fd.release();
    notifier_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { AcceptWaiting(); });
    return 0;
}

void CLocalServer::Close()
{
    while (!connections_.empty())
        Drop(connections_.begin()->first);
    if (listenFd_ < 0)
        return;
    delete notifier_;
    notifier_ = nullptr;
    ::close(listenFd_);
    listenFd_ = -1;
    if (!path_.isEmpty())
        ::unlink(QFile::encodeName(path_).constData());
    path_.clear();
}

void CLocalServer::AcceptWaiting()
{
    for (;;) {
        // The rest wait in the listen queue (their own time-outs run) until a connection is done.
        if (connections_.size() >= size_t(kMaxConnections)) {
            notifier_->setEnabled(false);
            return;
        }
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (!PeerIsSameUser(fd)) {
            ++refusedPeers_;
            ::close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>(fd);
        connection->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(connection->notifier.get(), &QSocketNotifier::activated, this, [this, fd] { ReadFrom(fd); });
        connection->timeout = std::make_unique<QTimer>();
        connection->timeout->setSingleShot(true);
        connect(connection->timeout.get(), &QTimer::timeout, this, [this, fd] { Drop(fd); });
        connection->timeout->start(kIdleTimeoutMs);
        connection->age.start();
        connections_[fd] = std::move(connection);
    }
}

void CLocalServer::ReadFrom(int fd)
{
    const auto it = connections_.find(fd);
    if (it == connections_.end())
        return;
    Connection& connection = *it->second;
    char buffer[16384];
    // The time-out drops a peer that has gone quiet (every arrival starts it again) or whose request has taken its
    // whole time.
    const qint64 left = kFrameTimeoutMs - connection.age.elapsed();
    if (left <= 0) {
        Drop(fd);
        return;
    }
    connection.timeout->start(int(std::min<qint64>(kIdleTimeoutMs, left)));
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            Drop(fd);
            return;
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break; // nothing more for now
        }
        connection.received.append(buffer, n);
        if (!connection.haveHeader && connection.received.size() >= 4) {
            connection.expected = FrameSize(connection.received.constData());
            connection.received.remove(0, 4);
            connection.haveHeader = true;
            if (connection.expected > kMaxLocalFrame) {
                Drop(fd);
                return;
            }
        }
        if (connection.haveHeader && static_cast<uint64_t>(connection.received.size()) > connection.expected) {
            Drop(fd); // more than the frame announced: not our protocol
            return;
        }
    }
    if (!connection.haveHeader || static_cast<uint64_t>(connection.received.size()) < connection.expected)
        return;
    connection.notifier->setEnabled(false);
    QByteArray reply;
    bool answered = true;
    try {
        reply = handler_(connection.received);
    } catch (...) {
        answered = false;
    }
    // The handler may have closed the server; the connection must still be there to answer.
    const auto still = connections_.find(fd);
    if (still == connections_.end())
        return;
    if (answered) {
        const QByteArray frame = FrameHeader(static_cast<uint32_t>(reply.size())) + reply;
        WriteAll(fd, frame.constData(), frame.size(), SocketClock::now() + std::chrono::milliseconds(kIdleTimeoutMs));
    }
    Drop(fd);
}

void CLocalServer::Drop(int fd)
{
    const auto it = connections_.find(fd);
    if (it == connections_.end())
        return;
    // Notifier and timer may be the very objects whose signal runs now: let the event loop delete them.
    it->second->notifier->setEnabled(false);
    it->second->notifier.release()->deleteLater();
    it->second->timeout->stop();
    it->second->timeout.release()->deleteLater();
    connections_.erase(it);
    if (notifier_ && connections_.size() < size_t(kMaxConnections))
        notifier_->setEnabled(true);
}
