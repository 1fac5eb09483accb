#include "app/about_box.h"
#include "app/help_locations.h"
#include "app/help_navigator.h"
#include "app/help_topics.h"
#include "app/help_viewer.h"
#include "app/release_notes.h"
#include "core/app_messages.h"
#include "core/core_exceptions.h"
#include "core/data_path.h"
#include "core/message.h"
#include "core/private_user_folders.h"
#include "core/shell_open.h"
#include "platform/command_names.h"
#include "platform/ipc/shared_block.h"
#include "platform_ui/gdiplus/image.h"
#include "prefs/preferences.h"
#include "ui/alpha_button.h"

#include "core/stderr_capture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <algorithm>
#include <cerrno>
#include <vector>

using namespace HelpTopics;

namespace {

HelpTopics::SystemFacts Facts(
    const char* kernelType, const char* kernelRelease, const char* distribution, const char* distributionVersion)
{
    SystemFacts facts;
    facts.system.kernelType = QString::fromLatin1(kernelType);
    facts.system.kernelRelease = QString::fromLatin1(kernelRelease);
    facts.system.distribution = QString::fromLatin1(distribution);
    facts.system.distributionVersion = QString::fromLatin1(distributionVersion);
    facts.versionText = QStringLiteral("2.1b4");
    return facts;
}

void WritePage(const QString& path, const QByteArray& html = "<html><body><p>page</p></body></html>")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(html);
}

// A user of a program installed without help pages: only the user's own data folders count.
struct UserDataOnly {
    PrivateUserFolders user;

    UserDataOnly()
    {
        DataFolders folders;
        folders.local = user.dataHome() + QStringLiteral("/lumenic");
        DataFolders::SetCurrentForTesting(&folders);
    }
    ~UserDataOnly() { DataFolders::SetCurrentForTesting(nullptr); }
};

// A user whose data folder holds a help folder with an index page and two further pages.
struct HelpFolderUser : UserDataOnly {
    QString folder = user.dataHome() + QStringLiteral("/lumenic/Lumenic Help");

    HelpFolderUser()
    {
        WritePage(
            folder + QStringLiteral("/index.html"), "<html><body><a href=\"pages/Tips.html\">tips</a></body></html>");
        WritePage(folder + QStringLiteral("/pages/Tips.html"));
        WritePage(folder + QStringLiteral("/pages/Credits.html"));
    }
};

// Records what would be handed to the desktop's opener.
struct RecordingShell {
    std::vector<QStringList> opened;
    CUtils::ShellLauncher previous;

    RecordingShell()
    {
        previous = CUtils::SetShellLauncher(
            [this](const QString&, const QStringList& arguments, int*, const CUtils::ProcessExitHandler&) {
                opened.push_back(arguments);
                return true;
            });
    }
    ~RecordingShell() { CUtils::SetShellLauncher(previous); }
};

} // namespace

TEST(HelpTopics, PagesAndAddresses)
{
    const SystemFacts facts = Facts("linux", "6.1.0-18-amd64", "debian", "12");
    struct Case {
        uint32_t id;
        QString page; // empty for a web address
    };
    const Case cases[] = {
        {kCmdHelpTopics, QStringLiteral("index.html")},
        {kCmdCredits, QStringLiteral("pages/Credits.html")},
        {kCmdTips, QStringLiteral("pages/Tips.html")},
        {kCmdWhatsNew, QStringLiteral("pages/WhatsNew.html")},
        {kFirstDialogPage, QStringLiteral("pages/SiteBrowser.html")},
        {CommandIds::kHelpExportPicture, QStringLiteral("pages/GraphicsExporter.html")},
        {kLastDialogPage, QStringLiteral("pages/ViewDirection.html")},
        {kCmdWebSite, QString()},
        {kCmdReleaseNotes, QString()},
        {kCmdLibrarySearch, QString()},
        {kCmdTours, QString()},
        {kCmdSupport, QString()},
    };
    for (const Case& c : cases) {
        QString location = QStringLiteral("/help/");
        QString page = QStringLiteral("old");
        ASSERT_TRUE(GetHelpTopic(c.id, location, page, facts)) << c.id;
        EXPECT_EQ(page, c.page) << c.id;
        if (c.page.isEmpty()) {
            EXPECT_TRUE(location.startsWith(QLatin1String("https://"))) << c.id;
            EXPECT_FALSE(location.contains(u'?')) << c.id;
        } else {
            EXPECT_EQ(location, QStringLiteral("/help/")) << c.id;
        }
        // Without a help folder a page cannot be shown; addresses still can.
        QString none;
        EXPECT_EQ(GetHelpTopic(c.id, none, page, facts), c.page.isEmpty()) << c.id;
    }
    // The support and contact pages carry the query; unknown ids have no topic.
    for (uint32_t id : {kCmdSupportQuery, kCmdContact}) {
        QString location, page;
        ASSERT_TRUE(GetHelpTopic(id, location, page, facts));
        EXPECT_TRUE(location.endsWith(QLatin1String("&product=lu&version=2.1b4"))) << location.toStdString();
    }
    for (uint32_t id : {CommandIds::kUpdateCheckNotify, CommandIds::kCheckForUpdate, 32771u,
             CommandIds::kRegisterFileTypes, kCmdUserGuide, CommandIds::kHelpCommand}) {
        QString location = QStringLiteral("/help/"), page;
        EXPECT_FALSE(GetHelpTopic(id, location, page, facts)) << id;
    }
}

TEST(HelpTopics, WebQueryDescribesTheSystem)
{
    struct Case {
        SystemFacts facts;
        const char* query;
    };
    const Case cases[] = {
        {Facts("linux", "6.1.0-18-amd64", "debian", "12"), "platform=debian&osversion=6.1(0)/12.0"},
        {Facts("linux", "5.15.133.1-microsoft-standard-WSL2", "ubuntu", "22.04"),
            "platform=ubuntu&osversion=5.15(133)/22.4"},
        {Facts("linux", "6.8.9-arch1-1", "arch", ""), "platform=arch&osversion=6.8(9)/0.0"},
        {Facts("Linux", "6.1", "", ""), "platform=linux&osversion=6.1(0)/0.0"},
        {Facts("freebsd", "14.0-RELEASE", "", ""), "platform=freebsd&osversion=14.0(0)/0.0"},
        // A name that is no plain word is not spliced into the address.
        {Facts("linux", "6.1.0", "x&platform=win7", "1.2"), "platform=linux&osversion=6.1(0)/1.2"},
        {Facts("", "", "", ""), "platform=unknown&osversion=0.0(0)/0.0"},
        {Facts("linux", "99999999999.1", "debian", "rolling"), "platform=debian&osversion=0.1(0)/0.0"},
    };
    for (const Case& c : cases) {
        QString text = QStringLiteral("https://host/page");
        GetWebQuery(text, c.facts);
        EXPECT_EQ(text, QStringLiteral("https://host/page?%1&product=lu&version=2.1b4").arg(QLatin1String(c.query)));
    }

    // The program's own facts are those of the machine it runs on, as uname tells them, not those of a fixed
    // profile of another system.
    utsname machine{};
    ASSERT_EQ(::uname(&machine), 0);
    const QRegularExpressionMatch release
        = QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)")).match(QString::fromLocal8Bit(machine.release));
    ASSERT_TRUE(release.hasMatch()) << machine.release;
    QString text;
    GetWebQuery(text, SystemFacts::Current(QStringLiteral("2.1b4")));
    const QString osversion
        = QStringLiteral("&osversion=%1.%2(").arg(release.captured(1).toInt()).arg(release.captured(2).toInt());
    EXPECT_TRUE(text.contains(osversion)) << text.toStdString() << " on " << machine.release;
    EXPECT_FALSE(text.contains(QStringLiteral("platform=win"))) << text.toStdString();
}

TEST(HelpNavigator, OnlyPagesOfTheHelpFolderAreShown)
{
    HelpFolderUser help;
    const CHelpNavigator navigator(help.folder);
    EXPECT_TRUE(navigator.HasHomePage());
    const QString outside = help.user.root() + QStringLiteral("/elsewhere.html");
    WritePage(outside);
    WritePage(help.folder + QStringLiteral("/notes.txt"));
    QFile::link(outside, help.folder + QStringLiteral("/pages/escape.html"));
    // A folder beside the help folder whose name differs only in letter case is another folder.
    WritePage(help.folder + QStringLiteral("/../lumenic HELP/evil.html"));

    using Action = CHelpNavigator::LinkAction;
    const std::pair<QString, Action> cases[] = {
        {QUrl::fromLocalFile(help.folder + QStringLiteral("/pages/Tips.html")).toString(), Action::Show},
        {help.folder + QStringLiteral("/pages/Tips.html"), Action::Show},
        {QUrl::fromLocalFile(help.folder + QStringLiteral("/index.html")).toString() + QStringLiteral("#top"),
            Action::Show},
        {help.folder + QStringLiteral("/pages/../index.html"), Action::Show},
        // Everything that is not a help page or a script link goes to the desktop's opener.
        {help.folder + QStringLiteral("/pages/Missing.html"), Action::OpenOutside},
        {help.folder + QStringLiteral("/notes.txt"), Action::OpenOutside},
        {QUrl::fromLocalFile(outside).toString(), Action::OpenOutside},
        {help.folder + QStringLiteral("/pages/escape.html"), Action::OpenOutside},
        {help.folder + QStringLiteral("/../../elsewhere.html"), Action::OpenOutside},
        // Not a help page, so the viewer does not show it.
        {help.folder + QStringLiteral("/../lumenic HELP/evil.html"), Action::OpenOutside},
        {QStringLiteral("javascript:history.back()"), Action::StayOnPage},
        {QStringLiteral("JAVASCRIPT:history.back()"), Action::OpenOutside},
        {QStringLiteral("https://example.org/page"), Action::OpenOutside},
        {QStringLiteral("HTTP://example.org/"), Action::OpenOutside},
        {QStringLiteral("mailto:someone@example.org"), Action::OpenOutside},
        {QStringLiteral("ftp://example.org/file"), Action::OpenOutside},
        {QStringLiteral("file:///etc/passwd"), Action::OpenOutside},
        {QString(), Action::OpenOutside},
    };
    for (const auto& [url, action] : cases)
        EXPECT_EQ(navigator.ActionFor(url), action) << url.toStdString();

    // Without a help folder nothing is a help page, and there is no home.
    const CHelpNavigator none{QString()};
    EXPECT_FALSE(none.HasHomePage());
    EXPECT_FALSE(none.IsLocalHelpPage(help.folder + QStringLiteral("/index.html")));
}

TEST(HelpViewer, HelpCommandsOpenTheViewerOnTheirPages)
{
    HelpFolderUser help;
    RecordingShell shell;
    QString folder;
    ASSERT_TRUE(IsHelpFolder(folder));
    EXPECT_EQ(folder, help.folder + u'/');

    OpenHelp(kCmdHelpTopics);
    CQNHelpViewer* viewer = CQNHelpViewer::Instance();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(QUrl(viewer->CurrentUrl()).toLocalFile(), help.folder + QStringLiteral("/index.html"));

    OpenHelp(kCmdTips);
    EXPECT_EQ(CQNHelpViewer::Instance(), viewer);
    EXPECT_EQ(QUrl(viewer->CurrentUrl()).toLocalFile(), help.folder + QStringLiteral("/pages/Tips.html"));

    // A page outside the folder is not shown; it goes where a link to it would, to the desktop's opener, and
    // the viewer stays where it was.
    const QString outside = help.user.root() + QStringLiteral("/elsewhere.html");
    WritePage(outside);
    EXPECT_FALSE(viewer->ShowPage(outside, true));
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].last(), outside);
    EXPECT_EQ(QUrl(viewer->CurrentUrl()).toLocalFile(), help.folder + QStringLiteral("/pages/Tips.html"));

    // Web pages go to the desktop's opener, the viewer untouched.
    OpenHelp(kCmdWebSite);
    ASSERT_EQ(shell.opened.size(), 2u);
    EXPECT_TRUE(shell.opened[1].last().startsWith(QLatin1String("https://")));
    EXPECT_EQ(QUrl(viewer->CurrentUrl()).toLocalFile(), help.folder + QStringLiteral("/pages/Tips.html"));

    // Links clicked in the page: relative ones to help pages navigate, web links go out, others go nowhere.
    auto* browser = viewer->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    emit browser->anchorClicked(QUrl(QStringLiteral("Credits.html")));
    EXPECT_EQ(QUrl(viewer->CurrentUrl()).toLocalFile(), help.folder + QStringLiteral("/pages/Credits.html"));
    emit browser->anchorClicked(QUrl(QStringLiteral("mailto:someone@example.org")));
    // A local page elsewhere goes to the desktop's opener, not into the viewer.
    emit browser->anchorClicked(QUrl::fromLocalFile(outside));
    emit browser->anchorClicked(QUrl(QStringLiteral("javascript:history.back()")));
    emit browser->anchorClicked(QUrl(QStringLiteral("mailto:someone@example.org?attach=/etc/passwd&subject=s")));
    ASSERT_EQ(shell.opened.size(), 5u);
    EXPECT_EQ(shell.opened[2].last(), QStringLiteral("mailto:someone@example.org"));
    EXPECT_EQ(shell.opened[3].last(), outside);
    EXPECT_EQ(shell.opened[4].last(), QStringLiteral("mailto:someone@example.org?subject=s"));
    EXPECT_EQ(QUrl(viewer->CurrentUrl()).toLocalFile(), help.folder + QStringLiteral("/pages/Credits.html"));

    // A web address given to the viewer goes out as a link to it would; a script address goes nowhere.
    EXPECT_FALSE(viewer->ShowPage(QStringLiteral("https://example.org/news.html"), true));
    EXPECT_FALSE(viewer->ShowPage(QStringLiteral("javascript:alert(1)"), true));
    ASSERT_EQ(shell.opened.size(), 6u);
    EXPECT_EQ(shell.opened[5].last(), QStringLiteral("https://example.org/news.html"));

    // Back, Forward and Home are the program's image buttons, each with its own picture; Home is offered while
    // the home page is there.
    const std::pair<QString, int> pictures[]
        = {{QStringLiteral("Back"), 2011}, {QStringLiteral("Fwd"), 2012}, {QStringLiteral("Home"), 2014}};
    CAlphaButton* home = nullptr;
    // The image buttons declare no meta-object of their own, so Qt's typed search would take any widget for one.
    QList<CAlphaButton*> buttons;
    for (QWidget* child : viewer->findChildren<QWidget*>()) {
        if (auto* button = dynamic_cast<CAlphaButton*>(child))
            buttons.append(button);
    }
    EXPECT_TRUE(viewer->findChildren<QPushButton*>().isEmpty());
    for (const auto& [caption, picture] : pictures) {
        // Clang 14 cannot capture a structured binding itself, hence the init-capture.
        const auto captioned = [&text = caption](const CAlphaButton* b) { return b->Text() == text; };
        EXPECT_EQ(std::count_if(buttons.begin(), buttons.end(), captioned), 1) << caption.toStdString();
        const auto button = std::find_if(buttons.begin(), buttons.end(), captioned);
        ASSERT_NE(button, buttons.end()) << caption.toStdString();
        ASSERT_NE((*button)->Image(), nullptr) << caption.toStdString();
        const QImage expected
            = QImage(QStringLiteral(":/bitmaps/%1.png").arg(picture)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull()) << picture;
        EXPECT_EQ((*button)->Image()->Pixels().convertToFormat(QImage::Format_ARGB32), expected)
            << caption.toStdString();
        if (caption == QStringLiteral("Home"))
            home = *button;
    }
    ASSERT_NE(home, nullptr);
    // Sized, the window keeps Home as far from its right edge as it was, and the page takes the whole width below
    // the buttons.
    const int homeFromRight = viewer->width() - home->geometry().left();
    const int pageTop = browser->y();
    EXPECT_GE(pageTop, home->geometry().bottom());
    for (const QSize size : {QSize(700, 500), QSize(480, 620)}) {
        viewer->resize(size);
        QCoreApplication::processEvents();
        ASSERT_EQ(viewer->size(), size);
        EXPECT_EQ(viewer->width() - home->geometry().left(), homeFromRight) << size.width();
        EXPECT_EQ(browser->geometry(), QRect(0, pageTop, size.width(), size.height() - pageTop)) << size.width();
    }
    // Its click, as the user makes it, goes home.
    emit browser->anchorClicked(QUrl(QStringLiteral("Tips.html")));
    QTest::mouseClick(home, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QUrl(viewer->CurrentUrl()).toLocalFile(), help.folder + QStringLiteral("/index.html"));
    EXPECT_TRUE(home->isEnabled());
    ASSERT_TRUE(QFile::remove(help.folder + QStringLiteral("/index.html")));
    emit browser->anchorClicked(QUrl(QStringLiteral("pages/Tips.html")));
    EXPECT_EQ(QUrl(viewer->CurrentUrl()).toLocalFile(), help.folder + QStringLiteral("/pages/Tips.html"));
    EXPECT_FALSE(home->isEnabled()) << "the home page went away";
    delete viewer;
    EXPECT_EQ(CQNHelpViewer::Instance(), nullptr);
}

// What the viewer does not open, the user hears of, in the words a link the desktop cannot open gets: a link the
// opener refuses ("Invalid URL"), and a page outside the help folder that the opener could not start for.
TEST(HelpViewer, ALinkNotFollowedIsReported)
{
    HelpFolderUser help;
    std::vector<QStringList> tried;
    const CUtils::ShellLauncher previous = CUtils::SetShellLauncher(
        [&](const QString&, const QStringList& arguments, int* error, const CUtils::ProcessExitHandler&) {
            tried.push_back(arguments);
            *error = ENOENT;
            return false;
        });
    OpenHelp(kCmdHelpTopics);
    CQNHelpViewer* viewer = CQNHelpViewer::Instance();
    ASSERT_NE(viewer, nullptr);
    auto* browser = viewer->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    const QString outside = help.user.root() + QStringLiteral("/elsewhere.html");
    WritePage(outside);
    StderrCapture capture;
    emit browser->anchorClicked(QUrl(QStringLiteral("ftp://example.org/file")));
    emit browser->anchorClicked(QUrl::fromLocalFile(outside));
    // A script link is the page's own: nothing to report.
    emit browser->anchorClicked(QUrl(QStringLiteral("javascript:history.back()")));
    const QString said = capture.Take();
    CUtils::SetShellLauncher(previous);
    EXPECT_EQ(said.count(QStringLiteral("Unable to open <ftp://example.org/file>.")), 1) << said.toStdString();
    // The page's link is an address, and is named as one.
    const QString pageLink = QUrl::fromLocalFile(outside).toString();
    EXPECT_EQ(said.count(outside), 1) << said.toStdString();
    EXPECT_EQ(said.count(QStringLiteral("Unable to open <") + pageLink + QStringLiteral(">.")), 1)
        << said.toStdString();
    // Only the page was tried: the opener refuses an ftp address itself.
    EXPECT_EQ(tried, std::vector<QStringList>{QStringList{outside}});
    EXPECT_EQ(QUrl(viewer->CurrentUrl()).toLocalFile(), help.folder + QStringLiteral("/index.html"));
    delete viewer;
}

// The box closes first: left open, the modal box would keep the page behind it, out of the user's reach.
TEST(HelpViewer, CreditsInTheAboutBoxClosesTheBoxAndOpensTheCreditsPage)
{
    HelpFolderUser help;
    CQNAboutDlg about(AboutTexts::Current(QStringLiteral("Lumenic")));
    about.open();
    ASSERT_EQ(QApplication::activeModalWidget(), &about);
    about.CreditsButton()->click();
    CQNHelpViewer* viewer = CQNHelpViewer::Instance();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(QUrl(viewer->CurrentUrl()).toLocalFile(), help.folder + QStringLiteral("/pages/Credits.html"));
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    delete viewer;
}

// The release notes the program offers open as their help command opens them; when the desktop cannot open them
// the user is told, as for any help that does not open.
TEST(HelpViewer, TheOfferedReleaseNotesOpenAsTheirCommandDoesAndAFailureIsReported)
{
    UserDataOnly data;
    QString address, page;
    ASSERT_TRUE(GetHelpTopic(kCmdReleaseNotes, address, page, SystemFacts::Current(QString())));
    {
        RecordingShell shell;
        OpenReleaseNotes();
        ASSERT_EQ(shell.opened.size(), 1u);
        EXPECT_TRUE(shell.opened[0].last().startsWith(address.section(u'?', 0, 0)))
            << shell.opened[0].join(u' ').toStdString();
    }
    const CUtils::ShellLauncher previous = CUtils::SetShellLauncher(
        [](const QString&, const QStringList&, int* error, const CUtils::ProcessExitHandler&) {
            *error = ENOENT;
            return false;
        });
    StderrCapture capture;
    OpenReleaseNotes();
    const QString said = capture.Take();
    CUtils::SetShellLauncher(previous);
    EXPECT_EQ(said.count(QStringLiteral("Unable to open help file.")), 1) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Invalid URL")) || said.contains(QStringLiteral("Invalid Path")))
        << "told twice: " << said.toStdString();
}

TEST(HelpViewer, MissingHelpAndGuidesAreReported)
{
    UserDataOnly data;
    QString folder;
    EXPECT_FALSE(IsHelpFolder(folder));
    EXPECT_THROW(OpenHelp(kCmdTips), CQNXNoHelp);
    EXPECT_THROW(OpenHelp(32771), CQNXNoHelp);
    EXPECT_THROW(OpenHelp(kCmdUserGuide), CQNXUserGuideNotFound);
    EXPECT_THROW(OpenHelp(kCmdTutorial), CQNXTutorialNotFound);
    EXPECT_EQ(CQNHelpViewer::Instance(), nullptr);

    // A guide that is there goes to the desktop's opener.
    RecordingShell shell;
    WritePage(data.user.dataHome() + QStringLiteral("/lumenic/Lumenic User's Guide.pdf"), "%PDF-1.4");
    OpenHelp(kCmdUserGuide);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_TRUE(shell.opened[0].last().endsWith(QLatin1String("Lumenic User's Guide.pdf")));
}

// A link the viewer does not show, whatever it names, is handed to the desktop's opener as the user clicked it:
// local files in or outside the help folder that are no help pages, and addresses of any scheme; the opener decides
// and reports what it does not open.
TEST(HelpViewer, EveryLinkThatIsNoHelpPageGoesToTheDesktopsOpener)
{
    HelpFolderUser help;
    RecordingShell shell;
    OpenHelp(kCmdHelpTopics);
    CQNHelpViewer* viewer = CQNHelpViewer::Instance();
    ASSERT_NE(viewer, nullptr);
    auto* browser = viewer->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    const QString root = help.user.root();
    WritePage(help.folder + QStringLiteral("/guide.pdf"), "%PDF-1.4");
    WritePage(root + QStringLiteral("/notes/plain.txt"), "notes");
    const struct {
        QUrl link;
        QString opened; // what the opener is started with; empty: nothing, the opener refuses it and says so
        QString said;
    } cases[] = {
        {QUrl::fromLocalFile(help.folder + QStringLiteral("/guide.pdf")), help.folder + QStringLiteral("/guide.pdf"),
            QString()},
        {QUrl::fromLocalFile(root + QStringLiteral("/notes/plain.txt")), root + QStringLiteral("/notes/plain.txt"),
            QString()},
        {QUrl(QStringLiteral("news:comp.lang")), QString(), QStringLiteral("Unable to open <news:comp.lang>.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link.toString().toStdString());
        shell.opened.clear();
        StderrCapture capture;
        emit browser->anchorClicked(c.link);
        const QString said = capture.Take();
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(shell.opened.empty());
            EXPECT_EQ(said.count(c.said), 1) << said.toStdString();
        } else {
            EXPECT_EQ(shell.opened, std::vector<QStringList>{QStringList{c.opened}});
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
        }
        EXPECT_EQ(QUrl(viewer->CurrentUrl()).toLocalFile(), help.folder + QStringLiteral("/index.html"));
    }
    delete viewer;
}

// A record from the runtime folder with edges at the ends of the number range neither overflows nor places the
// viewer beyond any screen.
TEST(HelpSyncRecord, ExtremeEdgesAreKeptWithinAnyScreen)
{
    HelpSyncRecord record;
    QByteArray block = record.Encode();
    const struct {
        int32_t left, top, right, bottom;
    } cases[] = {
        {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
        {0, 0, INT32_MAX, 100},
    };
    for (const auto& c : cases) {
        const int32_t edges[4] = {c.left, c.top, c.right, c.bottom};
        for (int i = 0; i < 4; ++i)
            qToLittleEndian<qint32>(edges[i], block.data() + 20 + 4 * i);
        const std::optional<HelpSyncRecord> back = HelpSyncRecord::Decode(block);
        ASSERT_TRUE(back.has_value());
        if (back->rect.isNull())
            continue;
        EXPECT_GE(back->rect.left(), -(1 << 24)) << c.left;
        EXPECT_LE(back->rect.right(), 1 << 24) << c.right;
        EXPECT_GE(back->rect.top(), -(1 << 24)) << c.top;
        EXPECT_LE(back->rect.bottom(), 1 << 24) << c.bottom;
        EXPECT_GT(back->rect.width(), 0);
    }
}

TEST(HelpSyncRecord, TheRecordCarriesPlacePageAndVisibilityAndIsKnownByItsGuid)
{
    HelpSyncRecord record;
    record.window = 0x12345678;
    record.rect = QRect(QPoint(10, 20), QPoint(409, 619));
    record.prefVisible = true;
    record.visible = false;
    record.url = QStringLiteral("file:///help/p\u00e4ge.html");
    const QByteArray block = record.Encode();
    ASSERT_EQ(block.size(), 4208);
    // The GUID 9a6d31f0-4b7e-4c85-a2f9-e8047c5b1d63 as Windows lays it out, then the fields at their offsets.
    EXPECT_EQ(block.left(16).toHex(), QByteArray("f0316d9a7e4b854ca2f9e8047c5b1d63"));
    EXPECT_EQ(block.mid(16, 4).toHex(), QByteArray("78563412"));
    EXPECT_EQ(block.mid(20, 16).toHex(), QByteArray("0a000000140000009a0100006c020000"));
    EXPECT_EQ(block.mid(36, 2).toHex(), QByteArray("0100"));
    EXPECT_EQ(block.mid(38, 4).toHex(), QByteArray("66006900"));
    const std::optional<HelpSyncRecord> back = HelpSyncRecord::Decode(block);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->window, record.window);
    EXPECT_EQ(back->rect, record.rect);
    EXPECT_TRUE(back->prefVisible);
    EXPECT_FALSE(back->visible);
    EXPECT_EQ(back->url, record.url);

    // A URL longer than the field is cut, and the terminator stays.
    record.url = QStringLiteral("file:///") + QString(3000, u'x');
    const QByteArray cut = record.Encode();
    EXPECT_EQ(HelpSyncRecord::Decode(cut)->url, record.url.left(2083));
    EXPECT_EQ(cut.mid(38 + 2 * 2083), QByteArray(4, '\0'));

    // Another palette's record, or a block of another size, is none of the help viewer's.
    QByteArray other = block;
    other[0] = char(other[0] ^ 1);
    EXPECT_FALSE(HelpSyncRecord::Decode(other).has_value());
    EXPECT_FALSE(HelpSyncRecord::Decode(block.left(4207)).has_value());
}

TEST(HelpViewer, TheViewerIsAPaletteThatSharesItsStateAndTakesOverAnotherViewers)
{
    HelpFolderUser help;
    CPreferences::CreatePreferences(true);
    g_pPreferences->HelpWinVisible.Set(false);
    g_pPreferences->HelpWinRect.Set(CRect(30, 40, 530, 640));

    // Made while "HelpWinVisible" is off, at its stored place, it stays hidden until a page is asked for.
    CQNHelpViewer* viewer = CQNHelpViewer::ShowHelpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_EQ(viewer->geometry(), QRect(30, 40, 500, 600));
    OpenHelp(kCmdTips);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(g_pPreferences->HelpWinVisible.Get());

    // Escape in the viewer does nothing, as in every palette.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(viewer, &escape);
    EXPECT_TRUE(viewer->isVisible());

    // Showing the page shared the viewer's record with the other instances.
    const std::optional<HelpSyncRecord> shared
        = HelpSyncRecord::Decode(SharedBlock::Read(CQNPalette::SyncName(), HelpSyncRecord::kSize));
    ASSERT_TRUE(shared.has_value());
    EXPECT_EQ(QUrl(shared->url).toLocalFile(), help.folder + QStringLiteral("/pages/Tips.html"));
    EXPECT_TRUE(shared->visible);

    // Hidden with the application, the viewer is still meant to show.
    CQNMsgToPalettes(QNMsgMainFrameActivate, 0, 0).Send(CQNMessage::kSync);
    viewer->Model().SavePrefs();
    EXPECT_TRUE(g_pPreferences->HelpWinVisible.Get());
    CQNMsgToPalettes(QNMsgMainFrameActivate, 1, 0).Send(CQNMessage::kSync);

    // Another viewer's record moves this one to its place and page.
    HelpSyncRecord other;
    other.rect = QRect(100, 110, 420, 500);
    other.prefVisible = true;
    other.visible = true;
    other.url = QUrl::fromLocalFile(help.folder + QStringLiteral("/pages/Credits.html")).toString();
    viewer->Model().ApplySyncRecord(other.Encode());
    EXPECT_EQ(QUrl(viewer->CurrentUrl()).toLocalFile(), help.folder + QStringLiteral("/pages/Credits.html"));
    EXPECT_EQ(viewer->geometry(), other.rect);
    // A record with extreme edges makes no window larger than the screens' work area, and puts it on a screen.
    HelpSyncRecord extreme = other;
    extreme.rect = QRect(QPoint(-(1 << 24), -(1 << 24)), QPoint((1 << 24) - 1, (1 << 24) - 1));
    viewer->Model().ApplySyncRecord(extreme.Encode());
    const QRect workArea = viewer->screen()->availableVirtualGeometry();
    EXPECT_TRUE(workArea.contains(viewer->frameGeometry()));
    viewer->Model().ApplySyncRecord(other.Encode());
    EXPECT_EQ(viewer->geometry(), other.rect);
    // A record of another palette kind changes nothing.
    QByteArray foreign = other.Encode();
    foreign[5] = char(foreign[5] ^ 0x40);
    viewer->Model().ApplySyncRecord(foreign);
    EXPECT_EQ(viewer->geometry(), other.rect);
    // Another viewer closed: so does this one.
    other.prefVisible = false;
    other.visible = false;
    viewer->Model().ApplySyncRecord(other.Encode());
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_FALSE(g_pPreferences->HelpWinVisible.Get());
    delete viewer;
    SharedBlock::Remove(CQNPalette::SyncName());
}
