#include "platform/system/file_replacement.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The folder's own entry must reach the disk too, or after a power cut the folder may still name the old file
// (or none). 0, or the error; a file system that cannot sync a folder (EINVAL) has nothing to sync.
int SyncFolderOf(const QByteArray& name)
{
    const int slash = name.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArrayLiteral(".")
        : slash == 0                    ? QByteArrayLiteral("/")
                                        : name.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int reason = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return reason;
}

} // namespace

CFileReplacement::~CFileReplacement()
{
    Discard();
}

// The new file is made in the target's folder, so that the rename that puts it in place never crosses file
// systems.
int CFileReplacement::Open(const QByteArray& target, int flags, int& reason)
{
    Discard();
    struct stat old { };
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        reason = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    const int slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
    const QByteArray base = target.mid(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate
            = folder + '.' + base + '.' + QByteArray::number(uint32_t(::getpid()) * 131u + uint32_t(attempt)) + ".tmp";
        const int fd = ::open(candidate.constData(), (flags & ~O_TRUNC) | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            if (exists)
                ::fchmod(fd, old.st_mode & 07777);
            target_ = target;
            replacement_ = candidate;
            return fd;
        }
        if (errno != EEXIST) {
            reason = errno;
            return -1;
        }
    }
    reason = EEXIST;
    return -1;
}

int CFileReplacement::Complete(int fd)
{
    // The new file must be on disk before it takes the old file's name.
    int reason = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && errno != EINTR && reason == 0)
        reason = errno;
    if (reason == 0 && ::rename(replacement_.constData(), target_.constData()) != 0)
        reason = errno;
    if (reason != 0) {
        Discard();
        return reason;
    }
    replacement_.clear();
    return SyncFolderOf(std::exchange(target_, QByteArray()));
}

void CFileReplacement::Discard()
{
    if (!replacement_.isEmpty())
        ::unlink(replacement_.constData());
    replacement_.clear();
    target_.clear();
}
