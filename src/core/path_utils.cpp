#include "core/path_utils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace CUtils {

namespace {

enum class KnownFolder { Documents, Profile, CommonDocuments };

struct KnownFolderEntry {
    const char* tag;
    KnownFolder folder;
};

// The order matters: the first folder that fits gives the portable form.
constexpr KnownFolderEntry kKnownFolders[] = {
    {"CSIDL_PERSONAL", KnownFolder::Documents},
    {"CSIDL_MYDOCUMENTS", KnownFolder::Documents},
    {"CSIDL_PROFILE", KnownFolder::Profile},
    {"CSIDL_COMMON_DOCUMENTS", KnownFolder::CommonDocuments},
};

// The folder's current location, canonical and without a trailing separator; empty when unavailable.
QString KnownFolderPath(KnownFolder folder)
{
    QString path;
    switch (folder) {
    case KnownFolder::Documents:
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case KnownFolder::Profile:
        path = QDir::homePath();
        break;
    case KnownFolder::CommonDocuments:
        break;
    }
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QString();
    return QDir::cleanPath(path);
}

// The relative path in the portable spelling: backslashes, and "." for the folder itself.
QString PortableRelativePath(const QString& folder, const QString& path)
{
    QString relative = QDir(folder).relativeFilePath(path);
    if (relative.isEmpty())
        relative = QStringLiteral(".");
    relative.replace(u'/', u'\\');
    if (relative != QLatin1String("..") && !relative.startsWith(QLatin1String("..\\"))
        && relative != QLatin1String("."))
        relative.prepend(QLatin1String(".\\"));
    return relative;
}

QByteArray NativeName(const QString& path)
{
    return QFile::encodeName(path);
}

// Removes everything inside the open folder `dirFd` without following links. True when all went.
bool RemoveFolderContents(int dirFd)
{
    const int listFd = ::dup(dirFd);
    if (listFd < 0)
        return false;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return false;
    }
    // Collect first: removing entries while the listing runs need not list the rest.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);

    bool allRemoved = true;
    for (const std::string& name : names) {
        struct stat info;
        if (::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            allRemoved = false;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            const int childFd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd < 0) {
                allRemoved = false;
                continue;
            }
            const bool childEmptied = RemoveFolderContents(childFd);
            ::close(childFd);
            if (!childEmptied || ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0)
                allRemoved = false;
        } else if (::unlinkat(dirFd, name.c_str(), 0) != 0) {
            allRemoved = false;
        }
    }
    return allRemoved;
}

bool IsProtectedFolder(const QString& absolute)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    if (absolute == QLatin1String("/") || absolute == home)
        return true;
    // Also by what the path really names, unless the path is itself a link (then only the link goes).
    const QFileInfo info(absolute);
    if (info.isSymLink())
        return false;
    const QString real = info.canonicalFilePath();
    return !real.isEmpty() && (real == QLatin1String("/") || real == QFileInfo(home).canonicalFilePath());
}

} // namespace

size_t CountFilesRecursive(
    const QString& path, std::list<QString>& files, size_t limit, size_t countLimit, bool (*stop)())
{
    size_t counted = 0;
    // Each real folder is walked once, however many links lead to it: a link to a folder above it would otherwise
    // lead the walk round for ever.
    std::set<std::pair<dev_t, ino_t>> walked;
    // The folders being walked, innermost last. One entry at a time, so that a folder of a million entries is not
    // read whole for the few taken, and with no recursion, so that a chain of links however long cannot use up the
    // stack.
    std::vector<std::unique_ptr<QDirIterator>> open;
    // False once the walk is to end.
    const auto visit = [&](const QString& entry) {
        const QFileInfo info(entry);
        if (info.isDir()) {
            const QString folder = info.isSymLink() ? info.canonicalFilePath() : entry;
            struct stat identity;
            if (!folder.isEmpty() && ::stat(NativeName(folder).constData(), &identity) == 0
                && walked.emplace(identity.st_dev, identity.st_ino).second)
                open.push_back(
                    std::make_unique<QDirIterator>(folder, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot));
            return true;
        }
        // Past `limit` a file is only counted: where a link leads matters only to a file that is listed.
        if (files.size() < limit) {
            QString target;
            ResolveShortcut(entry, target);
            files.push_back(target);
        }
        return ++counted < countLimit;
    };
    if (countLimit == 0 || (stop && stop()) || !visit(path))
        return counted;
    while (!open.empty()) {
        if (!open.back()->hasNext()) {
            open.pop_back();
            continue;
        }
        const QString entry = open.back()->next();
        if ((stop && stop()) || !visit(entry))
            break;
    }
    return counted;
}

void EnumFilesRecursive(const QString& path, std::list<QString>& files, size_t limit, bool (*stop)())
{
    if (files.size() < limit)
        CountFilesRecursive(path, files, limit, limit - files.size(), stop);
}

bool ResolveShortcut(const QString& path, QString& target)
{
    const QFileInfo info(path);
    if (!info.isSymLink()) {
        target = path;
        return true;
    }
    const QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty()) {
        target = path;
        return false;
    }
    target = resolved;
    return true;
}

bool DeleteFolderTree(const QString& path)
{
    // Paths are handed over in a buffer of 261 characters: a longer one is refused rather than cut short, which
    // could name a different file or folder.
    if (path.isEmpty() || path.size() >= 260)
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (IsProtectedFolder(absolute))
        return false;
    const QByteArray name = NativeName(absolute);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return ::unlink(name.constData()) == 0;
    const int dirFd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return false;
    const bool emptied = RemoveFolderContents(dirFd);
    ::close(dirFd);
    return emptied && ::rmdir(name.constData()) == 0;
}

void GetFileTitlePart(QString& path, bool keepExtension)
{
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    path.remove(0, separator + 1);
    if (keepExtension)
        return;
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot >= 0)
        path.truncate(dot);
}

void CanonicalizePathInPlace(QString& path)
{
    if (!path.isEmpty())
        path = QDir::cleanPath(path);
}

void CanonicalizePath(QString& path)
{
    CanonicalizePathInPlace(path);
}

void CanonicalizePath(const QString& path, QString& result)
{
    result = path;
    CanonicalizePathInPlace(result);
}

void CanonicalizeLongPath(QString& path)
{
    CanonicalizePathInPlace(path);
}

bool ExpandFolderTokens(const QString& text, QString& path)
{
    if (!text.startsWith(QLatin1String("<CSIDL"))) {
        QString ordinary = text;
        CanonicalizeLongPath(ordinary);
        path = ordinary;
        return true;
    }
    // Pieces as a tokeniser with the delimiters "<>" gives them: the tag, then the rest of the path.
    qsizetype position = 0;
    const auto nextPiece = [&text, &position] {
        const auto isDelimiter = [](QChar c) { return c == u'<' || c == u'>'; };
        while (position < text.size() && isDelimiter(text[position]))
            ++position;
        const qsizetype begin = position;
        while (position < text.size() && !isDelimiter(text[position]))
            ++position;
        return text.mid(begin, position - begin);
    };
    const QString tag = nextPiece();
    QString rest = nextPiece();
    if (tag.isEmpty() || rest.isEmpty())
        return false;

    for (const KnownFolderEntry& entry : kKnownFolders) {
        if (tag.compare(QLatin1String(entry.tag), Qt::CaseInsensitive) != 0)
            continue;
        const QString folder = KnownFolderPath(entry.folder);
        if (folder.isEmpty())
            continue;
        rest.replace(u'\\', u'/');
        path = QDir::cleanPath(folder + u'/' + rest);
        return true;
    }
    return false;
}

bool MakeFolderRelativePath(const QString& path, bool underFolderOnly, QString& portable)
{
    portable = path;
    // Only absolute paths share a root with a folder. A backslash in a name would not survive the trip.
    if (QDir::isAbsolutePath(path) && !path.contains(u'\\')) {
        const QString cleaned = QDir::cleanPath(path);
        for (const KnownFolderEntry& entry : kKnownFolders) {
            const QString folder = KnownFolderPath(entry.folder);
            if (folder.isEmpty())
                continue;
            // A plain text prefix: a sibling whose name begins as the folder's does ("Documents2") counts as
            // under it, and is written relative to it, which reads back to the same place.
            if (underFolderOnly && !cleaned.startsWith(folder))
                continue;
            portable = u'<' + QLatin1String(entry.tag) + u'>' + PortableRelativePath(folder, cleaned);
            return true;
        }
    }
    portable.clear();
    return false;
}

void MakePortablePath(const QString& path, QString& portable)
{
    if (MakeFolderRelativePath(path, true, portable) || MakeFolderRelativePath(path, false, portable))
        return;
    portable = path;
}

} // namespace CUtils
