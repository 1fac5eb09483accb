#include "app/help_navigator.h"

#include "app/help_topics.h"
#include "core/url_utils.h"
#include "platform/strings/string_table.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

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
    // The scheme of a script link is compared with its case: "JAVASCRIPT:" goes out like any other address.
    if (url.startsWith(QLatin1String("javascript:")))
        return LinkAction::StayOnPage;
    return LinkAction::OpenOutside;
}
