#include "platform/ipc/runtime_folder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int EnsurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    // Check what is there now through a descriptor, so a link swapped in after the check cannot redirect us.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP || errno == ENOTDIR ? EPERM : errno;
    struct stat info { };
    int result = 0;
    if (::fstat(fd, &info) != 0)
        result = errno;
    else if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        result = EPERM;
    else if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        result = errno;
    ::close(fd);
    return result;
}

QString PrivateRuntimeFolder(int* error)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    QString folder;
    struct stat info { };
    if (runtime && runtime[0] == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode))
        folder = QFile::decodeName(runtime) + QStringLiteral("/lumenic");
    else
        folder = QDir::tempPath() + QStringLiteral("/lumenic-%1").arg(::geteuid());
    const int result = EnsurePrivateFolder(folder);
    if (error)
        *error = result;
    return result == 0 ? folder : QString();
}
