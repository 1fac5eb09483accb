#include "app/help_locations.h"

#include "app/help_topics.h"
#include "app/help_viewer.h"
#include "app/qn_app.h"
#include "core/core_exceptions.h"
#include "core/data_path.h"
#include "core/shell_open.h"
#include "platform/strings/string_table.h"
#include "ui/scoped_flag.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool gInOpenHelp = false;

// The guides: the file's string and the exceptions for a missing and an unopenable guide.
template <class NotFound, class CantOpen> void OpenGuide(uint32_t nameStringId)
{
    QString path;
    if (!FindDataPath(LoadResString(nameStringId), path, false, false, true) || !QFileInfo(path).isFile())
        throw NotFound(kExceptionMessage, 0, 24);
    // An opener that fails after it started (no program for the guide) is told in the same words, once it ends.
    const auto cantOpen = [] { CantOpen(kExceptionQuestion, 0, 26).ReportException(); };
    if (!CUtils::ShellOpen(path, false, [cantOpen](int) { cantOpen(); }))
        cantOpen();
}

} // namespace

bool IsHelpFolder(QString& path)
{
    QString found;
    if (!FindDataPath(LoadResString(HelpTopics::kHelpFolderStringId), found, false, false, true)
        || !QFileInfo(found).isDir())
        return false;
    path = found;
    return true;
}

QString GetInstallFolder()
{
    const DataFolders folders = DataFolders::Current();
    for (const QString& folder : {folders.program, folders.installed})
        if (!folder.isEmpty() && QFileInfo(folder + QStringLiteral("/examples")).isDir())
            return folder + u'/';
    return folders.program.isEmpty() ? QString() : folders.program + u'/';
}

void OpenHelp(uint32_t id)
{
    if (gInOpenHelp)
        return;
    CScopedFlag busy(gInOpenHelp);
    if (id == HelpTopics::kCmdUserGuide) {
        OpenGuide<CQNXUserGuideNotFound, CQNXUserGuideCantOpen>(HelpTopics::kUserGuideStringId);
        return;
    }
    if (id == HelpTopics::kCmdTutorial) {
        OpenGuide<CQNXTutorialNotFound, CQNXTutorialCantOpen>(HelpTopics::kTutorialStringId);
        return;
    }
    QString location;
    IsHelpFolder(location);
    QString page;
    if (!HelpTopics::GetHelpTopic(id, location, page,
            HelpTopics::SystemFacts::Current(CQNApp::Instance() ? CQNApp::Instance()->VersionText() : QString())))
        throw CQNXNoHelp(kExceptionMessage, 0, 68);
    if (page.isEmpty()) {
        // The failure is told once, as the help's own: the shell's alert besides would say it twice. An opener
        // that fails after it started (xdg-open without a browser) is told so too, once it ends.
        if (!CUtils::ShellOpen(
                location, false, [](int exitCode) { CQNXNoHelp(kExceptionMessage, exitCode, 71).ReportException(); }))
            throw CQNXNoHelp(kExceptionMessage, 0, 71);
        return;
    }
    const QString target = QDir::cleanPath(location + u'/' + page);
    CQNHelpViewer* viewer = CQNHelpViewer::ShowHelpViewer();
    if (!viewer->ShowPage(target, true))
        throw CQNXNoHelp(kExceptionMessage, 0, 77);
}
