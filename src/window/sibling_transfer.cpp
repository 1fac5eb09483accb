#include "window/sibling_transfer.h"

#include "app/sync_endpoint.h"
#include "core/data_path.h"
#include "files/file_types.h"
#include "platform/ipc/local_socket.h"
#include "platform/ipc/runtime_folder.h"
#include "platform/strings/string_table.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <string>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t kStrTransferFolder = 1104;
constexpr uint32_t kStrUntitled = 1120;
constexpr uint32_t kStrApplicationFilter = 1312;

constexpr SiblingProgram kSiblings[] = {
    {kCmdTransferPowder, u"Prismet", u"RidAD", u"Prismet-MainWindow"},
    {kCmdTransferSingle, u"Monolite", u"DevER", u"Monolite-MainWindow"},
};

bool IsProgramFile(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isExecutable();
}

// Whether only this user or the system could have put `path` there: it and every folder from its own up to `top`
// are owned by the user or by root, and none of them can be written by anyone else. A program found by searching
// is started with the user's rights, so one that another user could have placed or replaced is not taken.
// Installations often link their program into a common folder: a link counts by its owner alone (its mode means
// nothing) and then by what it leads to, all the way up to the root. A folder others may write but whose sticky bit
// keeps them from replacing entries they do not own (/tmp) is passed on the way up; what lies in it is still checked.
bool IsTrustedInstallation(const QString& path, const QString& top)
{
    const uid_t user = ::getuid();
    const QString last = QDir::cleanPath(top);
    QString at = QDir::cleanPath(path);
    for (;;) {
        struct stat st { };
        if (::lstat(QFile::encodeName(at).constData(), &st) != 0)
            return false;
        if (st.st_uid != user && st.st_uid != 0)
            return false;
        if (S_ISLNK(st.st_mode)) {
            const QString target = QFileInfo(at).canonicalFilePath();
            if (target.isEmpty() || !IsTrustedInstallation(target, QStringLiteral("/")))
                return false;
        } else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !(S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX))) {
            return false;
        }
        if (at == last || at == QStringLiteral("/"))
            return true;
        const QString up = QFileInfo(at).path();
        if (up == at)
            return true;
        at = up;
    }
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

// The inodes of the sockets bound to a file named `fileName`: the kernel's table of Unix-domain sockets, whose
// lines end in the bound path (which may hold blanks).
std::vector<uint64_t> SocketsNamed(const QString& fileName)
{
    std::vector<uint64_t> inodes;
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return inodes;
    static const QRegularExpression line(QStringLiteral(R"(^\s*(?:\S+\s+){6}(\d+)\s+(.+)$)"));
    // The kernel's tables report no size: read to the end rather than asking where it is.
    for (const QByteArray& text : table.readAll().split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(text).trimmed());
        bool isInode = false;
        const uint64_t inode = match.hasMatch() ? match.captured(1).toULongLong(&isInode) : 0;
        if (isInode && QFileInfo(match.captured(2)).fileName() == fileName)
            inodes.push_back(inode);
    }
    return inodes;
}

// The inode of the socket that open file `link` (a /proc/PID/fd entry) stands for, or 0.
uint64_t SocketInode(const QString& link)
{
    std::string target(64, '\0');
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), target.data(), target.size());
    if (length <= 0 || size_t(length) >= target.size())
        return 0;
    target.resize(size_t(length));
    unsigned long long inode = 0;
    return std::sscanf(target.c_str(), "socket:[%llu]", &inode) == 1 ? uint64_t(inode) : 0;
}

} // namespace

QString SiblingWindowNotePath(const SiblingProgram& sibling, uint32_t processId)
{
    const QString folder = PrivateRuntimeFolder();
    if (folder.isEmpty() || !sibling.windowClass)
        return QString();
    return folder + QLatin1Char('/') + QString::fromUtf16(sibling.windowClass) + QLatin1Char('.')
        + QString::number(processId);
}

uint32_t FindSiblingWindow(const SiblingProgram& sibling, uint32_t processId)
{
    const QString notePath = SiblingWindowNotePath(sibling, processId);
    QFile note(notePath);
    if (notePath.isEmpty() || !QFileInfo(notePath).isFile() || !note.open(QIODevice::ReadOnly))
        return 0;
    bool isId = false;
    const uint32_t window = QString::fromLatin1(note.read(16)).trimmed().toUInt(&isId, 16);
    if (!isId || window == 0)
        return 0;
    // A note outlives a sibling that crashed, and its process number may come back: the process must hold the
    // window's socket itself.
    const std::vector<uint64_t> sockets
        = SocketsNamed(QFileInfo(LocalSocketPath(CSyncEndpoint::EndpointName(window))).fileName());
    const QString fds = QStringLiteral("/proc/%1/fd").arg(processId);
    for (const QString& entry : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const uint64_t inode = SocketInode(fds + QLatin1Char('/') + entry);
        if (inode != 0 && std::find(sockets.begin(), sockets.end(), inode) != sockets.end())
            return window;
    }
    return 0;
}

QString SiblingProgramFilter(const SiblingProgram& sibling)
{
    // The programs have no extension here: the pattern is the program's own file name.
    QString filter = LoadResString(kStrApplicationFilter);
    return filter.replace(QStringLiteral("*.exe"), QString::fromUtf16(sibling.executable));
}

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
    const QString onPath = QStandardPaths::findExecutable(QString::fromUtf16(sibling.executable));
    if (!onPath.isEmpty())
        return onPath;
    return FindSiblingBesideInstallation(sibling, DataFolders::Current().program);
}

QString FindSiblingBesideInstallation(const SiblingProgram& sibling, const QString& programFolder)
{
    if (programFolder.isEmpty())
        return QString();
    const QString executable = QString::fromUtf16(sibling.executable);
    const QString name = QString::fromUtf16(sibling.name);
    // The maker's programs install side by side, each in a folder of its own under one parent.
    const QString parent = QDir::cleanPath(programFolder + QStringLiteral("/../.."));
    QStringList candidates{QDir(programFolder).filePath(executable)};
    for (const QString& folder : {name, name.toLower()}) {
        candidates << parent + u'/' + folder + QStringLiteral("/bin/") + executable;
        candidates << parent + u'/' + folder + u'/' + executable;
    }
    for (const QString& candidate : candidates)
        if (IsProgramFile(candidate) && IsTrustedInstallation(candidate, parent))
            return QDir::cleanPath(candidate);
    return QString();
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

QString TransferBaseFolder()
{
    // Not under the program's own temporary folder: that one is deleted when the program ends, and a sibling still
    // reading (or reading again) the structure it was handed would lose its file.
    const QString base = QDir::tempPath() + QStringLiteral("/lumenic-transfer-%1").arg(::getuid());
    return EnsurePrivateFolder(base) == 0 ? base : QString();
}

QString MakeTransferFolder(const QString& base, const QString& folderName)
{
    const QString transfers = base + QLatin1Char('/') + LoadResString(kStrTransferFolder);
    if (base.isEmpty() || EnsurePrivateFolder(transfers) != 0)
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
