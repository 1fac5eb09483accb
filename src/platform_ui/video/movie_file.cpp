/*
 * Writes a movie through a descriptor that CFileReplacement opens and later puts in place or
 * discards. Write and Seek need a successful Open and leave their errno in lastError_, from which
 * Failure makes the message. Complete and Abandon both set fd_ back to -1, so the destructor's
 * Abandon does nothing after either.
 */
#include "platform_ui/video/movie_file.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

QString Described(const QString& path, int error)
{
    // Anything but a regular file at the path is refused as an invalid argument.
    const QString reason
        = error == EINVAL ? QStringLiteral("not a regular file") : QString::fromLocal8Bit(std::strerror(error));
    return QStringLiteral("cannot write %1: %2").arg(path, reason);
}

} // namespace

CMovieFile::~CMovieFile()
{
    Abandon();
}

bool CMovieFile::Open(const QString& path, QString* error)
{
    Abandon();
    int reason = 0;
    fd_ = replacement_.Open(QFile::encodeName(path), O_RDWR | O_CLOEXEC, reason);
    if (fd_ < 0) {
        if (error)
            *error = Described(path, reason);
        return false;
    }
    path_ = path;
    lastError_ = 0;
    return true;
}

bool CMovieFile::Write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        // A short write goes round the loop again, while a write of zero bytes counts as an I/O
        // error so that the loop cannot spin.
        if (put <= 0) {
            lastError_ = put < 0 ? errno : EIO;
            return false;
        }
        done += put;
    }
    return true;
}

bool CMovieFile::Seek(qint64 at)
{
    if (::lseek(fd_, off_t(at), SEEK_SET) >= 0)
        return true;
    lastError_ = errno;
    return false;
}

QString CMovieFile::Failure() const
{
    return Described(path_, lastError_ != 0 ? lastError_ : EIO);
}

bool CMovieFile::Complete(QString* error)
{
    if (fd_ < 0)
        return false;
    // fd_ is given up whether or not this succeeds, so a later Abandon neither closes it nor
    // discards the file.
    const int reason = replacement_.Complete(std::exchange(fd_, -1));
    if (reason != 0 && error)
        *error = Described(path_, reason);
    return reason == 0;
}

void CMovieFile::Abandon()
{
    if (fd_ < 0)
        return;
    ::close(std::exchange(fd_, -1));
    replacement_.Discard();
}
