#include "window/sibling_transfer.h"

#include "files/file_types.h"
#include "platform/ipc/runtime_folder.h"
#include "platform/strings/string_table.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t kStrTransferFolder = 1104;
constexpr uint32_t kStrUntitled = 1120;

constexpr SiblingProgram kSiblings[] = {
    {kCmdTransferPowder, u"Prismet", u"RidAD"},
    {kCmdTransferSingle, u"Monolite", u"DevER"},
};

bool IsProgramFile(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isExecutable();
}

// Removes what the folder `fd` holds, then nothing else; every entry is looked at without following links.
void RemoveFolderContents(int fd)
{
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat st { };
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            const int child = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                RemoveFolderContents(child);
            ::unlinkat(::dirfd(dir), name, AT_REMOVEDIR);
        } else {
            ::unlinkat(::dirfd(dir), name, 0);
        }
    }
    ::closedir(dir);
}

} // namespace

const SiblingProgram* FindSiblingProgram(uint32_t command)
{
    for (const SiblingProgram& sibling : kSiblings)
        if (sibling.command == command)
            return &sibling;
    return nullptr;
}

QString FindSiblingExecutable(const SiblingProgram& sibling, const QString& storedPath)
{
    if (IsProgramFile(storedPath))
        return storedPath;
    return QStandardPaths::findExecutable(QString::fromUtf16(sibling.executable));
}

QString TransferFileName(const QString& title, const QString& path)
{
    QString name = !title.isEmpty() ? title : !path.isEmpty() ? path : LoadResString(kStrUntitled);
    name = QFileInfo(name).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = LoadResString(kStrUntitled);
    QString extension;
    if (QFileInfo(name).suffix().isEmpty() && GetDefaultExtension(1, extension))
        name += extension.startsWith(QLatin1Char('.')) ? extension : QLatin1Char('.') + extension;
    return name;
}

QString MakeTransferFolder(const QString& folderName)
{
    const QString base = QDir::tempPath() + QStringLiteral("/lumenic-transfer-%1").arg(::getuid());
    const QString transfers = base + QLatin1Char('/') + LoadResString(kStrTransferFolder);
    if (EnsurePrivateFolder(base) != 0 || EnsurePrivateFolder(transfers) != 0)
        return QString();
    const QString folder = transfers + QLatin1Char('/') + folderName;
    // A new folder each time: one that exists already is refused rather than reused.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        return QString();
    return folder;
}

void RemoveTransferFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    RemoveFolderContents(fd);
    ::rmdir(path.constData());
}
