#include "core/stdio_read_file.h"

#include "core/exception.h"
#include "platform/system/framework_exception.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void ThrowOpenFailure(const QString& path, int error, int line)
{
    auto* failure = new CFileException(path, error);
    // The wrapper takes its code from the thread's last system error.
    errno = error;
    throw CQNXMFC(failure, kExceptionMessage, line, true);
}

} // namespace

CStdioReadFile::CStdioReadFile(const QString& path)
    : path_(path)
{
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking so that a FIFO in place of a file cannot hang the open; reads are ordinary afterwards.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        ThrowOpenFailure(path, errno, 32);
    struct stat info { };
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    if (error != 0) {
        ::close(fd);
        ThrowOpenFailure(path, error, 43);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    stream_ = ::fdopen(fd, "rb");
    if (!stream_) {
        const int error = errno;
        ::close(fd);
        ThrowOpenFailure(path, error, 50);
    }
}

CStdioReadFile::~CStdioReadFile()
{
    if (stream_)
        std::fclose(stream_);
}
