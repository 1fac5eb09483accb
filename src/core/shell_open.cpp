#include "core/shell_open.h"

#include "core/core_exceptions.h"
#include "core/mail_attachments.h"
#include "core/process_utils.h"
#include "core/url_utils.h"
#include "platform/messages/message_queue.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <mutex>
#include <vector>

namespace {

constexpr int kLineBadURL = 6385;
constexpr int kLineBadPath = 6390;

bool StartDetached(
    const QString& program, const QStringList& arguments, int* error, const CUtils::ProcessExitHandler& onExit)
{
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty()) {
        *error = ENOENT;
        return false;
    }
    errno = 0;
    if (CUtils::LaunchProcess(executable, arguments, onExit))
        return true;
    *error = errno != 0 ? errno : ENOEXEC;
    return false;
}

std::mutex gLauncherLock;
CUtils::ShellLauncher gLauncher = StartDetached;

// Failures of openers that ended, waiting for the thread that asked for the opens. They go through this list, under
// its lock, rather than in the queued call's captures, which Qt hands from thread to thread where race checkers
// cannot see it.
std::mutex gOpenerFailuresLock;
std::vector<std::function<void()>> gOpenerFailures;

// The queued call that tells them is an event of our own, handed over as posted messages are: Qt's own queued
// calls allocate their call on the opener's thread and read it on the program's, where a race checker cannot see
// the hand-over.
const QEvent::Type kOpenerFailuresEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

void TellOpenerFailures();

class COpenerFailuresReceiver : public QObject {
public:
    bool event(QEvent* e) override
    {
        TakeOverPostedEvents();
        if (e->type() != kOpenerFailuresEvent)
            return QObject::event(e);
        TellOpenerFailures();
        return true;
    }
};

// Made on the program's thread, where the opens are asked for, and kept for the program's life.
COpenerFailuresReceiver* OpenerFailuresReceiver()
{
    static COpenerFailuresReceiver* receiver = new COpenerFailuresReceiver;
    return receiver;
}

void TellOpenerFailures()
{
    std::vector<std::function<void()>> failures;
    {
        std::lock_guard guard(gOpenerFailuresLock);
        failures.swap(gOpenerFailures);
    }
    // A queued call of the event loop, through which nothing may unwind.
    for (const std::function<void()>& tell : failures) {
        try {
            tell();
        } catch (...) {
            ExceptionFromCaught(std::current_exception(), kExceptionMessage).ReportException();
        }
    }
}

// What hears the exit of the opener started for one open: a failure is told from the event loop of the program's
// thread, which asked for the open; a program that is ending tells nothing.
CUtils::ProcessExitHandler OpenerExitHandler(std::function<void(int exitCode)> failed)
{
    if (!failed)
        return nullptr;
    COpenerFailuresReceiver* receiver = OpenerFailuresReceiver();
    return [failed = std::move(failed), receiver](int exitCode) {
        if (exitCode == 0)
            return;
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        {
            std::lock_guard guard(gOpenerFailuresLock);
            gOpenerFailures.push_back([failed, exitCode] { failed(exitCode); });
        }
        // The event is whole before the hand-over, as the receiver's thread reads it.
        auto* notice = new QEvent(kOpenerFailuresEvent);
        HandOverPostedEvent();
        QCoreApplication::postEvent(receiver, notice);
    };
}

bool Launch(const QString& target, int* error, const CUtils::ProcessExitHandler& onExit)
{
    CUtils::ShellLauncher launcher;
    {
        std::lock_guard guard(gLauncherLock);
        launcher = gLauncher;
    }
    *error = 0;
    return launcher(QStringLiteral("xdg-open"), QStringList{target}, error, onExit);
}

// A target names a URL when it starts with a scheme ("name:", two characters or more, so "C:\x" stays a path), as
// opposed to a path of this system. An address too broken to parse is still an address, never a path: so is one
// whose scheme is missing (":", "://"), which as a path Qt would read as one of its own resources, whose root
// exists, and where ".." could climb back to the current folder.
bool LooksLikeURL(const QString& target, QUrl* url)
{
    static const QRegularExpression kScheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+)?:"));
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

bool ShellOpen(const QString& target, bool report, ShellOpenerFailed openerFailed)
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
    // What a failure names: the address the user gave, or the path.
    const bool namesURL = givenAsURL;
    const QString named = givenAsURL ? (isURL ? text : url.toString(QUrl::FullyEncoded))
        : text.isEmpty()             ? target
                                     : text;
    if (!openerFailed && report)
        openerFailed = [namesURL, named](int exitCode) { ReportFailure(namesURL, named, exitCode); };
    if (error == 0 && Launch(text, &error, OpenerExitHandler(std::move(openerFailed))))
        return true;
    if (error == 0)
        error = ENOEXEC;
    if (report)
        ReportFailure(namesURL, named, error);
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
