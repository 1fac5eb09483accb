#include "files/stdio_file.h"

#include "core/exception.h"
#include "core/path_utils.h"

#include <QFile>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A text stream writes each line feed as CR LF, the line break of the tools that read what is written here.
ssize_t WriteWithCrLf(void* cookie, const char* bytes, size_t size)
{
    const int fd = int(reinterpret_cast<intptr_t>(cookie));
    std::string out;
    out.reserve(size + size / 16 + 1);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] == '\n')
            out += '\r';
        out += bytes[i];
    }
    for (size_t done = 0; done < out.size();) {
        const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0; // the stream's error flag, which Close reports
        done += size_t(n);
    }
    return ssize_t(size);
}

ssize_t ReadRaw(void* cookie, char* bytes, size_t size)
{
    return ::read(int(reinterpret_cast<intptr_t>(cookie)), bytes, size);
}

int SeekRaw(void* cookie, off64_t* offset, int whence)
{
    const off64_t at = ::lseek64(int(reinterpret_cast<intptr_t>(cookie)), *offset, whence);
    if (at < 0)
        return -1;
    *offset = at;
    return 0;
}

int CloseDescriptor(void* cookie)
{
    return ::close(int(reinterpret_cast<intptr_t>(cookie)));
}

// A stream over `fd` (which it then owns) that writes line breaks as CR LF; null when none can be made.
FILE* OpenTextStream(int fd, const char* mode)
{
    const cookie_io_functions_t io{ReadRaw, WriteWithCrLf, SeekRaw, CloseDescriptor};
    return ::fopencookie(reinterpret_cast<void*>(intptr_t(fd)), mode, io);
}

} // namespace

template <class Base> CQNStdioFile<Base>::CQNStdioFile() = default;

template <class Base> CQNStdioFile<Base>::CQNStdioFile(const QString& path, uint32_t flags)
{
    openFlags_ = flags;
    CFileException error(path, 0);
    if (!Open(path, flags, &error)) {
        // The wrapper takes its code from the thread's last system error.
        errno = error.SystemError();
        throw CQNXMFC(new CFileException(error), kExceptionMessage, 398, true);
    }
}

template <class Base> CQNStdioFile<Base>::~CQNStdioFile()
{
    if (stream_ && closeOnDelete_)
        Abort();
}

template <class Base> void CQNStdioFile<Base>::SetFilePath(const QString& path)
{
    filePath_ = path;
}

template <class Base> void CQNStdioFile<Base>::BuildModeString()
{
    uint32_t f = openFlags_ & ~uint32_t(CFile::typeText | CFile::typeBinary);
    const uint32_t access = f & CFile::kAccessMask;
    const bool writing = access == CFile::modeWrite || access == CFile::modeReadWrite;
    f |= writing ? CFile::typeText : CFile::typeBinary;
    openFlags_ = f;
    if (access == CFile::modeWrite)
        mode_ = (f & CFile::modeNoTruncate) ? QStringLiteral("a") : QStringLiteral("w");
    else if (access == CFile::modeReadWrite)
        mode_ = (f & CFile::modeNoTruncate) ? QStringLiteral("a+")
            : (f & CFile::modeCreate)       ? QStringLiteral("w+")
                                            : QStringLiteral("r+");
    else
        mode_ = QStringLiteral("r");
    mode_ += writing ? QLatin1Char('t') : QLatin1Char('b');
    mode_ += QLatin1Char('S');
}

template <class Base> bool CQNStdioFile<Base>::Open(const QString& path, uint32_t flags, CFileException* error)
{
    SetOpenFlags(flags);
    BuildModeString();
    const uint32_t f = GetOpenFlags();
    QString canonical;
    CUtils::CanonicalizePath(path, canonical);
    SetFilePath(canonical);
    stream_ = nullptr;

    struct stat info { };
    const bool exists = ::stat(QFile::encodeName(path).constData(), &info) == 0;
    if ((f & CFile::modeCreate) || exists) {
        // CFile writes a created file beside the target and renames it on Close; the stream works on a
        // descriptor of its own so that closing it leaves CFile's to commit or give up the file.
        if (Base::Open(path, f & ~uint32_t(CFile::typeText | CFile::typeBinary), error)) {
            const int fd = ::fcntl(Base::Handle(), F_DUPFD_CLOEXEC, 0);
            // The C library here has no text mode and no access hints: the mode without its last two letters
            // ('t' or 'b', then 'S') is what it takes, and a text stream gets its line breaks from OpenTextStream.
            const QByteArray mode = mode_.chopped(2).toLatin1();
            const bool text = (f & CFile::typeText) != 0;
            stream_ = fd < 0 ? nullptr : text ? OpenTextStream(fd, mode.constData()) : ::fdopen(fd, mode.constData());
            if (!stream_) {
                const int reason = errno;
                if (fd >= 0)
                    ::close(fd);
                Base::Abort();
                if (error)
                    *error = CFileException(path, reason);
            }
        }
    }
    if (!stream_) {
        SetOpenFlags(0);
        return false;
    }
    closeOnDelete_ = true;
    data_ = nullptr;
    dataSize_ = 0;
    dataCursor_ = dataLast_ = nullptr;

    if ((f & CFile::kAccessMask) == CFile::modeRead) {
        const uint64_t length = GetLength();
        // An empty file cannot be mapped; it falls back to a stream buffer like a written one.
        if (length > 0) {
            void* view = ::mmap(nullptr, size_t(length), PROT_READ, MAP_PRIVATE, Base::Handle(), 0);
            if (view != MAP_FAILED) {
                data_ = static_cast<uint8_t*>(view);
                dataSize_ = length;
                mapped_ = true;
            }
        }
    }
    if (!mapped_) {
        data_ = static_cast<uint8_t*>(std::malloc(kStreamBufferSize));
        if (data_ && std::setvbuf(stream_, reinterpret_cast<char*>(data_), _IOFBF, kStreamBufferSize) == 0) {
            dataSize_ = kStreamBufferSize;
        } else {
            std::free(data_);
            data_ = nullptr;
        }
    }
    if (data_) {
        dataCursor_ = data_;
        dataLast_ = data_ + dataSize_ - 1;
    }
    return true;
}

template <class Base> bool CQNStdioFile<Base>::ReleaseStream()
{
    bool good = true;
    if (mapped_) {
        ::munmap(data_, size_t(dataSize_));
        mapped_ = false;
        data_ = nullptr;
    }
    if (stream_) {
        good = std::fflush(stream_) == 0 && !std::ferror(stream_);
        good = std::fclose(stream_) == 0 && good;
        stream_ = nullptr;
    }
    // The buffer belongs to the stream until the stream is closed.
    std::free(data_);
    data_ = nullptr;
    dataSize_ = 0;
    dataCursor_ = dataLast_ = nullptr;
    closeOnDelete_ = false;
    return good;
}

template <class Base> void CQNStdioFile<Base>::Close()
{
    const bool open = stream_ != nullptr || Base::IsOpen();
    const int reason = ReleaseStream() ? 0 : (errno != 0 ? errno : EIO);
    if (!open)
        return;
    if (reason != 0) {
        const QString path = Base::GetFilePath();
        Base::Abort();
        throw new CFileException(path, reason);
    }
    Base::Close();
}

template <class Base> void CQNStdioFile<Base>::Abort()
{
    ReleaseStream();
    Base::Abort();
}

template <class Base> void CQNStdioFile<Base>::Flush()
{
    if (!stream_)
        return;
    if (mapped_)
        ::msync(data_, size_t(dataSize_), MS_SYNC);
    else
        std::fflush(stream_);
}

template <class Base> uint64_t CQNStdioFile<Base>::GetLength() const
{
    if (!stream_)
        return 0;
    // The descriptor, not the path: a file being written lives beside its target until Close.
    struct stat info { };
    if (::fstat(Base::Handle(), &info) != 0)
        return 0;
    return uint64_t(info.st_size);
}

template class CQNStdioFile<CFile>;
