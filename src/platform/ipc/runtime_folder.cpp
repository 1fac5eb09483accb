#include "platform/ipc/runtime_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

namespace {

constexpr qint64 kMaxNoteSize = 4096;

QString OwnCacheFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return QFile::decodeName(cache) + QStringLiteral("/lumenic");
    return QDir::homePath() + QStringLiteral("/.cache/lumenic");
}

// Whether `path` is a real folder (not a link) of the calling user that nobody else may enter.
bool IsOwnPrivateFolder(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The folder named by the note in the user's cache folder, when it is still a private folder of ours made for
// this purpose in the temporary folder; empty otherwise.
QString NotedFolder(const QString& note, const QString& prefix)
{
    QFile in(note);
    if (!QFileInfo(note).isFile() || QFileInfo(note).isSymLink() || !in.open(QIODevice::ReadOnly))
        return QString();
    const QString folder = QString::fromUtf8(in.read(kMaxNoteSize)).trimmed();
    const QString name = QFileInfo(folder).fileName();
    return QFileInfo(folder).path() == QFileInfo(prefix).path() && name.startsWith(QFileInfo(prefix).fileName())
            && IsOwnPrivateFolder(folder)
        ? folder
        : QString();
}

// When the usual name in the shared temporary folder is taken by someone else, a fresh private folder with an
// unguessable name stands in for it, found by every instance of the user through a note in the user's own cache
// folder. Two instances that make one at the same time each keep their own: the worst a squatter achieves is a
// second instance.
QString FallbackRuntimeFolder(int* error)
{
    const QString cache = OwnCacheFolder();
    QDir().mkpath(QFileInfo(cache).path());
    if (const int result = EnsurePrivateFolder(cache); result != 0) {
        *error = result;
        return QString();
    }
    const QString note = cache + QStringLiteral("/runtime-folder");
    const QString prefix = QDir::tempPath() + QStringLiteral("/lumenic-run-%1-").arg(::geteuid());
    if (QString folder = NotedFolder(note, prefix); !folder.isEmpty())
        return folder;
    QByteArray pattern = QFile::encodeName(prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        *error = errno;
        return QString();
    }
    const QString folder = QFile::decodeName(pattern);
    QSaveFile out(note);
    if (!out.open(QIODevice::WriteOnly) || out.write(folder.toUtf8()) < 0 || !out.commit()) {
        // Without the note other instances cannot find this one: they start as instances of their own.
        qWarning("The runtime folder %s could not be noted in %s", qUtf8Printable(folder), qUtf8Printable(note));
    }
    return folder;
}

} // namespace

QString PrivateRuntimeFolder(int* error, QString* tried)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info { };
    QString folder;
    int result = 0;
    if (runtime && runtime[0] == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) {
        folder = QFile::decodeName(runtime) + QStringLiteral("/lumenic");
        result = EnsurePrivateFolder(folder);
    } else {
        // The shared temporary folder: anyone may have taken the name first.
        folder = QDir::tempPath() + QStringLiteral("/lumenic-%1").arg(::geteuid());
        result = EnsurePrivateFolder(folder);
        if (result == EPERM) {
            result = 0;
            const QString fallback = FallbackRuntimeFolder(&result);
            folder = fallback.isEmpty() ? folder : fallback;
        }
    }
    if (error)
        *error = result;
    if (tried)
        *tried = folder;
    return result == 0 ? folder : QString();
}
