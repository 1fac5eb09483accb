#include "platform/ipc/shared_block.h"

#include "platform/ipc/runtime_folder.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString BlockPath(const QString& name)
{
    const QString folder = PrivateRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

// A Unix-domain socket address for a path; false when the path does not fit.
bool SocketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray native = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (native.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    return true;
}

} // namespace

namespace SharedBlock {

bool Write(const QString& name, const QByteArray& bytes)
{
    const QString path = BlockPath(name);
    if (path.isEmpty())
        return false;
    const QByteArray temp = QFile::encodeName(path + QStringLiteral(".%1.new").arg(::getpid()));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const bool ok = written == bytes.size() && ::close(fd) == 0;
    if (!ok || ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

QByteArray Read(const QString& name, qsizetype size)
{
    const QString path = BlockPath(name);
    if (path.isEmpty() || size <= 0)
        return QByteArray();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QByteArray bytes;
    struct stat info { };
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_size == size) {
        void* view = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (view != MAP_FAILED) {
            bytes = QByteArray(static_cast<const char*>(view), size);
            ::munmap(view, static_cast<size_t>(size));
        }
    }
    ::close(fd);
    return bytes;
}

void Remove(const QString& name)
{
    const QString path = BlockPath(name);
    if (!path.isEmpty())
        ::unlink(QFile::encodeName(path).constData());
}

} // namespace SharedBlock

struct PeerNotifier::State {
    int fd = -1;
    QString path;
    std::unique_ptr<QSocketNotifier> notifier;
    Callback callback;
};

PeerNotifier::PeerNotifier(const QString& name)
    : name_(name)
    , state_(std::make_unique<State>())
{
}

PeerNotifier::~PeerNotifier()
{
    state_->notifier.reset();
    if (state_->fd >= 0) {
        ::close(state_->fd);
        ::unlink(QFile::encodeName(state_->path).constData());
    }
}

bool PeerNotifier::Listen(Callback callback)
{
    const QString folder = PrivateRuntimeFolder();
    if (folder.isEmpty() || state_->fd >= 0)
        return false;
    state_->path = QStringLiteral("%1/%2-%3.sock").arg(folder, name_).arg(::getpid());
    sockaddr_un address{};
    if (!SocketAddress(state_->path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    state_->fd = fd;
    state_->callback = std::move(callback);
    state_->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    State* state = state_.get();
    QObject::connect(state_->notifier.get(), &QSocketNotifier::activated, [state] {
        for (;;) {
            const int peer = ::accept4(state->fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0)
                return;
            ucred credentials{};
            socklen_t length = sizeof credentials;
            const bool sameUser = ::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
                && credentials.uid == ::geteuid();
            ::close(peer);
            if (sameUser && state->callback)
                state->callback();
        }
    });
    return true;
}

int PeerNotifier::Notify() const
{
    const QString folder = PrivateRuntimeFolder();
    if (folder.isEmpty())
        return 0;
    const QString own = QStringLiteral("%1-%2.sock").arg(name_).arg(::getpid());
    const QStringList sockets = QDir(folder).entryList({name_ + QStringLiteral("-*.sock")}, QDir::System);
    int reached = 0;
    for (const QString& entry : sockets) {
        if (entry == own)
            continue;
        const QString path = folder + QLatin1Char('/') + entry;
        struct stat info { };
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISSOCK(info.st_mode)
            || info.st_uid != ::geteuid())
            continue;
        sockaddr_un address{};
        if (!SocketAddress(path, address))
            continue;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const char wake = 1;
            if (::write(fd, &wake, 1) == 1)
                ++reached;
        } else if (errno == ECONNREFUSED) {
            ::unlink(address.sun_path); // its process is gone
        }
        ::close(fd);
    }
    return reached;
}
