#include "app/help_navigator.h"

#include "app/help_topics.h"
#include "core/url_utils.h"
#include "platform/strings/string_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <sys/stat.h>

CHelpNavigator::CHelpNavigator(const QString& helpFolder)
    : helpFolder_(helpFolder)
{
    if (!helpFolder_.isEmpty())
        homePage_ = QDir::cleanPath(helpFolder_ + u'/' + LoadResString(HelpTopics::kHomePageStringId));
}

bool CHelpNavigator::HasHomePage() const
{
    return !homePage_.isEmpty() && QFileInfo(homePage_).isFile();
}

bool CHelpNavigator::IsLocalHelpPage(const QString& url) const
{
    if (url.isEmpty() || helpFolder_.isEmpty() || !QFileInfo(helpFolder_).isDir())
        return false;
    QString path = url;
    CUtils::FileURLToPath(url, path);
    // A fragment or query after the page names a place in it.
    if (!QFileInfo::exists(path)) {
        const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[#?]")));
        if (cut > 0)
            path.truncate(cut);
    }
    const QFileInfo page(path);
    const QString suffix = page.suffix().toLower();
    if (!page.isFile() || (suffix != u"html" && suffix != u"htm"))
        return false;
    // Links are followed to what they point at, so a link inside the folder cannot lead out of it. The file
    // system tells letter cases apart, so the canonical paths must match exactly.
    const QString canonicalPage = page.canonicalFilePath();
    const QString canonicalFolder = QFileInfo(helpFolder_).canonicalFilePath() + u'/';
    return canonicalPage.startsWith(canonicalFolder);
}

CHelpNavigator::LinkAction CHelpNavigator::ActionFor(const QString& url) const
{
    if (IsLocalHelpPage(url))
        return LinkAction::Show;
    if (url.startsWith(QLatin1String("javascript:")))
        return LinkAction::StayOnPage;
    if (!LocalPageOutside(url).isEmpty())
        return LinkAction::OpenLocalFile;
    const QString scheme = QUrl(url).scheme().toLower();
    if (scheme == u"http" || scheme == u"https" || scheme == u"mailto")
        return LinkAction::OpenOutside;
    return LinkAction::Refuse;
}

QString CHelpNavigator::LocalPageOutside(const QString& url) const
{
    if (url.isEmpty() || IsLocalHelpPage(url))
        return {};
    const QUrl parsed(url);
    QString path;
    if (parsed.isLocalFile())
        path = parsed.toLocalFile();
    else if (parsed.scheme().isEmpty() && QDir::isAbsolutePath(url))
        path = url;
    else
        return {};
    // What a link points at is what the desktop would open.
    const QFileInfo target(QFileInfo(path).canonicalFilePath());
    struct stat info { };
    if (target.filePath().isEmpty() || ::stat(QFile::encodeName(target.filePath()).constData(), &info) != 0
        || !S_ISREG(info.st_mode))
        return {};
    const QString suffix = target.suffix().toLower();
    return suffix == u"html" || suffix == u"htm" ? target.filePath() : QString();
}
