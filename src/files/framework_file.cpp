/*
 * Implements CFile directly on POSIX descriptors, without a buffer of its own. Open reports
 * failure by its result, while the calls that work on an open file throw a CFileException carrying
 * errno and the path. A file created with truncation is written through replacement_, and Close
 * then completes the swap, whereas Abort discards it. fd_ is the single mark of an open file and
 * is set only once Open has passed its checks.
 */
#include "files/framework_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

bool CNotSupportedException::GetErrorMessage(QString& message) const
{
    message = QStringLiteral("The operation is not supported.");
    return true;
}

CFile::CFile() = default;

CFile::~CFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool CFile::Open(const QString& path, uint32_t flags, CFileException* error)
{
    auto fail = [&](int systemError) {
        if (error)
            *error = CFileException(path, systemError);
        return false;
    };
    // Opening twice is refused, since overwriting fd_ would leak the first descriptor.
    if (fd_ >= 0)
        return fail(EBUSY);
    int oflags = O_CLOEXEC;
    switch (flags & kAccessMask) {
    case modeWrite:
        oflags |= O_WRONLY;
        break;
    case modeReadWrite:
        oflags |= O_RDWR;
        break;
    default:
        oflags |= O_RDONLY;
        break;
    }
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return fail(ENOENT);
    int fd = -1;
    // Only a truncating open with write access goes through the replacement; with modeNoTruncate
    // the existing file is opened and changed in place.
    if ((oflags & O_TRUNC) && (oflags & (O_WRONLY | O_RDWR))) {
        int reason = 0;
        fd = replacement_.Open(name, oflags, reason);
        if (fd < 0)
            return fail(reason);
    } else {
        // Non-blocking so that a FIFO in place of a document cannot hang the open; only regular files are taken.
        fd = ::open(name.constData(), oflags | O_NONBLOCK, 0666);
        if (fd < 0)
            return fail(errno);
    }
    // The checks look at the descriptor, not the path, so they judge the very file that was opened
    // even if the path changes meanwhile.
    struct stat info { };
    int reason = 0;
    if (::fstat(fd, &info) != 0)
        reason = errno;
    else if (S_ISDIR(info.st_mode))
        reason = EISDIR;
    else if (!S_ISREG(info.st_mode))
        reason = EINVAL;
    // Non-blocking mode was wanted for the open alone and is taken off again before any read or
    // write.
    if (reason == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        reason = errno;
    if (reason != 0) {
        ::close(fd);
        replacement_.Discard();
        return fail(reason);
    }
    fd_ = fd;
    path_ = path;
    return true;
}

uint64_t CFile::GetPosition() const
{
    const off_t position = ::lseek(fd_, 0, SEEK_CUR);
    if (position < 0)
        ThrowSystemError(errno);
    return uint64_t(position);
}

QString CFile::GetFileName() const
{
    return QFileInfo(path_).fileName();
}

QString CFile::GetFileTitle() const
{
    return GetFileName();
}

QString CFile::GetFilePath() const
{
    return path_;
}

CFile* CFile::Duplicate() const
{
    return nullptr;
}

uint64_t CFile::Seek(int64_t offset, uint32_t from)
{
    // A `from` value other than current or end counts from the beginning.
    const int whence = from == current ? SEEK_CUR : (from == end ? SEEK_END : SEEK_SET);
    const off_t position = ::lseek(fd_, off_t(offset), whence);
    if (position < 0)
        ThrowSystemError(errno);
    return uint64_t(position);
}

void CFile::SetLength(uint64_t length)
{
    if (::ftruncate(fd_, off_t(length)) != 0)
        ThrowSystemError(errno);
}

uint64_t CFile::GetLength() const
{
    struct stat info { };
    if (::fstat(fd_, &info) != 0)
        ThrowSystemError(errno);
    return uint64_t(info.st_size);
}

uint32_t CFile::Read(void* buffer, uint32_t count)
{
    auto* out = static_cast<char*>(buffer);
    uint32_t done = 0;
    // One system read may deliver less than asked, so the loop goes on until the count is met or a
    // read gives 0. Asking 8 bytes of a 5-byte file returns 5; a signal before any data only
    // repeats the call.
    while (done < count) {
        const ssize_t got = ::read(fd_, out + done, count - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowSystemError(errno);
        }
        if (got == 0)
            break;
        done += uint32_t(got);
    }
    return done;
}

void CFile::Write(const void* buffer, uint32_t count)
{
    const auto* in = static_cast<const char*>(buffer);
    uint32_t done = 0;
    // A partial write resumes after the bytes already taken. When a later part fails, the earlier
    // bytes are already in the file and the exception does not say how many.
    while (done < count) {
        const ssize_t put = ::write(fd_, in + done, count - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            ThrowSystemError(errno);
        }
        done += uint32_t(put);
    }
}

void CFile::LockRange(uint64_t, uint64_t)
{
    throw new CNotSupportedException;
}

void CFile::UnlockRange(uint64_t, uint64_t)
{
    throw new CNotSupportedException;
}

void CFile::Abort()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    path_.clear();
    replacement_.Discard();
}

// Nothing to do: Write passes its bytes straight to the system. It does not force them to disk.
void CFile::Flush()
{
}

void CFile::Close()
{
    if (fd_ < 0)
        return;
    // Both members are emptied before anything can fail, so the object counts as closed even when
    // this throws. The exception therefore uses the local path, as path_ is already blank.
    const int fd = std::exchange(fd_, -1);
    const QString path = std::exchange(path_, QString());
    int reason = 0;
    if (replacement_.IsOpen())
        reason = replacement_.Complete(fd);
    else if (::close(fd) != 0 && errno != EINTR)
        reason = errno;
    if (reason != 0)
        throw new CFileException(path, reason);
}

void CFile::ThrowSystemError(int error) const
{
    throw new CFileException(path_, error);
}
