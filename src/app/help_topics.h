#pragma once

#include "platform/command_names.h"
#include "platform/system/host_system.h"

#include <QString>

#include <cstdint>

// Where each help command leads: a page of the local help folder or an address on the maker's web site.
namespace HelpTopics {

// Command ids of the help and web commands.
constexpr uint32_t kCmdCredits = CommandIds::kCredits;
constexpr uint32_t kCmdLibrarySearch = CommandIds::kLibrarySearch;
constexpr uint32_t kCmdReleaseNotes = CommandIds::kReleaseNotes;
constexpr uint32_t kCmdTips = CommandIds::kTips;
constexpr uint32_t kCmdTutorial = CommandIds::kTutorial;
constexpr uint32_t kCmdUserGuide = CommandIds::kUserGuide;
constexpr uint32_t kCmdTours = CommandIds::kTours;
constexpr uint32_t kCmdSupportQuery = CommandIds::kSupportQuery;
constexpr uint32_t kCmdContact = CommandIds::kContact;
constexpr uint32_t kCmdWebSite = CommandIds::kWebSite;
constexpr uint32_t kCmdSupport = CommandIds::kSupport;
constexpr uint32_t kCmdWhatsNew = CommandIds::kWhatsNew;
constexpr uint32_t kFirstDialogPage = CommandIds::kHelpSiteBrowser;
constexpr uint32_t kLastDialogPage = CommandIds::kHelpViewDirection;
constexpr uint32_t kCmdHelpTopics = CommandIds::kHelpTopics;

// The folder name of the help pages among the data folders, and the home page inside it.
constexpr uint32_t kHelpFolderStringId = 1091;
constexpr uint32_t kHomePageStringId = 1353;
// The guides, found among the data folders.
constexpr uint32_t kUserGuideStringId = 1357;
constexpr uint32_t kTutorialStringId = 1356;
// The maker's home page.
constexpr uint32_t kWebSiteStringId = 1139;

// The facts the web query describes. Current() reads those of this system and program.
struct SystemFacts {
    HostSystemInfo system;
    QString versionText;

    static SystemFacts Current(const QString& versionText);
};

// The topic of command `id`. On entry `location` holds the help folder (empty when there is none); `page` is
// emptied first. A web address replaces `location` (true). A local page goes into `page` (true) when there is
// a help folder, else the result is false. Unknown ids give false.
bool GetHelpTopic(uint32_t id, QString& location, QString& page, const SystemFacts& facts);

// Appends the query that describes the installation to a web address:
// "?platform=...&osversion=M.m(build)/spM.spm&product=lu&version=...", for this system
// "?platform=<distribution>&osversion=<kernel M.m(patch)>/<distribution release M.m>&product=lu&version=...".
void GetWebQuery(QString& text, const SystemFacts& facts);

} // namespace HelpTopics
