#include "core/shell_open.h"

#include "core/core_exceptions.h"
#include "core/mail_attachments.h"
#include "core/process_utils.h"
#include "core/url_utils.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <mutex>

namespace {

constexpr int kLineBadURL = 6385;
constexpr int kLineBadPath = 6390;

bool StartDetached(const QString& program, const QStringList& arguments, int* error)
{
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty()) {
        *error = ENOENT;
        return false;
    }
    errno = 0;
    if (CUtils::LaunchProcess(executable, arguments))
        return true;
    *error = errno != 0 ? errno : ENOEXEC;
    return false;
}

std::mutex gLauncherLock;
CUtils::ShellLauncher gLauncher = StartDetached;

bool Launch(const QString& target, int* error)
{
    CUtils::ShellLauncher launcher;
    {
        std::lock_guard guard(gLauncherLock);
        launcher = gLauncher;
    }
    *error = 0;
    return launcher(QStringLiteral("xdg-open"), QStringList{target}, error);
}

// A target names a URL when it starts with a scheme ("name:", two characters or more, so "C:\x" stays a path), as
// opposed to a path of this system. An address too broken to parse is still an address, never a path.
bool LooksLikeURL(const QString& target, QUrl* url)
{
    static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (!kScheme.match(target).hasMatch())
        return false;
    *url = QUrl(target, QUrl::TolerantMode);
    return true;
}

bool IsHandedOverScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return false;
}

// A target as ShellOpen takes it: a URL to hand over, or a path (a file URL names a path).
struct ShellTarget {
    bool isURL = false;
    QUrl url;
    QString path;
    // A file: address is opened as the file it names, but what the user gave, and what a failure names, is an
    // address.
    bool givenAsURL = false;
};

ShellTarget ClassifyTarget(const QString& target)
{
    ShellTarget classified;
    classified.path = target;
    classified.isURL = LooksLikeURL(target, &classified.url);
    classified.givenAsURL = classified.isURL;
    if (classified.isURL && classified.url.isLocalFile()) {
        classified.path = classified.url.toLocalFile();
        classified.isURL = false;
    }
    return classified;
}

void ReportFailure(bool isURL, const QString& text, int error)
{
    if (isURL) {
        CQNXBadURL e(kExceptionMessage, error, kLineBadURL, qUtf16Printable(text));
        e.ReportException();
    } else {
        CQNXBadPath e(kExceptionMessage, error, kLineBadPath, qUtf16Printable(text));
        e.ReportException();
    }
}

} // namespace

namespace CUtils {

ShellLauncher SetShellLauncher(ShellLauncher launcher)
{
    std::lock_guard guard(gLauncherLock);
    ShellLauncher previous = std::move(gLauncher);
    gLauncher = launcher ? std::move(launcher) : ShellLauncher(StartDetached);
    return previous;
}

bool ShellOpen(const QString& target, bool report)
{
    // A file URL names a path: it is checked and handed over as one.
    const auto [isURL, url, path, givenAsURL] = ClassifyTarget(target);
    int error = 0;
    QString text;
    if (isURL) {
        text = url.isValid() ? WithoutMailAttachments(url.toString(QUrl::FullyEncoded)) : target;
        // Other schemes could start arbitrary handlers from text that came from a document or a page.
        if (!url.isValid() || !IsHandedOverScheme(url))
            error = EINVAL;
    } else {
        text = path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        if (text.isEmpty() || !QFileInfo::exists(text))
            error = ENOENT;
    }
    if (error == 0 && Launch(text, &error))
        return true;
    if (error == 0)
        error = ENOEXEC;
    if (report) {
        if (givenAsURL)
            ReportFailure(true, isURL ? text : url.toString(QUrl::FullyEncoded), error);
        else
            ReportFailure(false, text.isEmpty() ? target : text, error);
    }
    return false;
}

void ReportShellOpenFailure(const QString& target, int error)
{
    const ShellTarget classified = ClassifyTarget(target);
    ReportFailure(classified.givenAsURL,
        classified.givenAsURL ? classified.url.toString(QUrl::FullyEncoded) : classified.path, error);
}

bool OpenURL(const CUrl& url)
{
    QString text;
    if (!ComposeURL(url, text))
        return false;
    return ShellOpen(text, true);
}

} // namespace CUtils
