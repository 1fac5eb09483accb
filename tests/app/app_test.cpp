#include "app/app_drop_target.h"
#include "app/hand_tracker.h"
#include "app/help_topics.h"
#include "app/main_frame.h"
#include "app/startup_services.h"
#include "app/update_check.h"
#include "app/watchdog.h"
#include "app/win_qn_app.h"
#include "app/xdg_shell_registrar.h"
#include "core/allocation_failure.h"
#include "core/app_messages.h"
#include "core/console_mode.h"
#include "core/core_exceptions.h"
#include "core/status.h"
#include "model/structure_rec.h"
#include "platform/ipc/local_socket.h"
#include "platform/messages/message_queue.h"
#include "platform/messages/message_spy.h"
#include "platform/messages/thread_id.h"
#include "platform/messages/window.h"
#include "platform/registry/registry.h"
#include "platform_ui/commands/cmd_ui.h"
#include "prefs/preference_store.h"
#include "prefs/preferences.h"
#include "prefs/shell_services.h"
#include "ui/context_help.h"

#include "core/private_user_folders.h"
#include "core/stderr_capture.h"
#include "support/wait_for.h"

#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QObject>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <list>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Start-up services that only record what start-up asks of them.
class FakeServices : public CStartupServices {
public:
    std::vector<std::string> calls;
    bool osOk = true;
    bool firstInstance = true;
    int handOverResult = 0;
    QByteArray handed;
    QString stepWhileInitialising;
    std::function<void()> whileInitialisingGlobals;

    void InstallExceptionHandler() override { calls.push_back("InstallExceptionHandler"); }
    bool CheckOsVersion() override { return calls.push_back("CheckOsVersion"), osOk; }
    bool ReadVersionInfo(QString&, QString&, QString& version, uint32_t*) override
    {
        version = QStringLiteral("1.3.6");
        return calls.push_back("ReadVersionInfo"), true;
    }
    void StartGdiPlus() override { calls.push_back("StartGdiPlus"); }
    void InstallPreviewCodec() override { calls.push_back("InstallPreviewCodec"); }
    bool RegisterStatusThread() override { return calls.push_back("RegisterStatusThread"), true; }
    void CreateQueryMutex() override { calls.push_back("CreateQueryMutex"); }
    bool CheckSingleInstance(bool takeOwnership) override
    {
        calls.push_back(takeOwnership ? "CheckSingleInstance(take)" : "CheckSingleInstance");
        // A start that takes no ownership goes on whatever runs, as the real check does.
        return firstInstance || !takeOwnership;
    }
    int HandOverCommandLine(const QByteArray& block) override
    {
        handed = block;
        return calls.push_back("HandOverCommandLine"), handOverResult;
    }
    void InstallPreferenceLink() override { calls.push_back("InstallPreferenceLink"); }
    void InitialiseGlobals(bool onlyResolution) override
    {
        calls.push_back(onlyResolution ? "InitialiseGlobals(resolution)" : "InitialiseGlobals");
        const ThreadStatusStack* status = GetThreadProgress();
        stepWhileInitialising = status && !status->frames.empty() ? status->frames.back().text : QString();
        if (whileInitialisingGlobals)
            whileInitialisingGlobals();
    }
    void UnregisterStatusThread() override { calls.push_back("UnregisterStatusThread"); }
    void StopGdiPlus() override { calls.push_back("StopGdiPlus"); }
};

using Calls = std::vector<std::string>;

const Calls kServiceStart = {"InstallExceptionHandler", "CheckOsVersion", "ReadVersionInfo", "StartGdiPlus",
    "InstallPreviewCodec", "RegisterStatusThread", "CreateQueryMutex"};

Calls Concat(Calls a, const Calls& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(app, nullptr);
        app->SetStartupServices(&services);
        app->SetFirstNew(false);
        app->SetDocumentOpener([this](int type, const QString& path) {
            opened.append(path.isEmpty() ? QStringLiteral("<new>") : path);
            types.push_back(type);
            return true;
        });
    }
    void TearDown() override
    {
        app->ExitInstance();
        app->SetStartupServices(nullptr);
        app->SetDocumentOpener(nullptr);
        app->SetFailed(false, true);
        gConsoleMode = true;
    }

    bool Start(const QStringList& arguments)
    {
        app->SetCommandLineArguments(arguments);
        const bool started = app->InitInstance();
        // A run that shows windows turns console alerts off; the tests keep writing them.
        gConsoleMode = true;
        return started;
    }

    CWinQNApp* app = CWinQNApp::Instance();
    FakeServices services;
    QStringList opened;
    std::vector<int> types;
};

TEST_F(AppTest, FirstStartRunsTheServicesInOrderThenOpensItsFiles)
{
    ASSERT_TRUE(Start({"/data/a.qndf", "/data/b.qnmf"}));
    EXPECT_EQ(services.calls,
        Concat(kServiceStart, {"CheckSingleInstance(take)", "InstallPreferenceLink", "InitialiseGlobals"}));
    EXPECT_NE(app->GetMainFrame(), nullptr);
    EXPECT_EQ(GetThreadMainWindow(), app->GetMainFrame());
    EXPECT_EQ(opened, (QStringList{"/data/a.qndf", "/data/b.qnmf"}));
    EXPECT_EQ(app->VersionText(), QStringLiteral("1.3.6"));
    EXPECT_FALSE(CQNApp::IsRegistrationRun());

    services.calls.clear();
    app->ExitInstance();
    EXPECT_EQ(services.calls, (Calls{"UnregisterStatusThread", "StopGdiPlus"}));
    EXPECT_EQ(app->GetMainFrame(), nullptr);
}

TEST_F(AppTest, StartWithoutFilesMakesANewDocument)
{
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(opened, (QStringList{"<new>"}));
}

// A start none of whose documents opens has reported each of them and ends there, with no new document made in
// their place.
TEST_F(AppTest, AStartNoneOfWhoseDocumentsOpensEnds)
{
    app->SetDocumentOpener([this](int, const QString& path) {
        opened.append(path.isEmpty() ? QStringLiteral("<new>") : path);
        return false;
    });
    for (const QStringList& arguments :
        {QStringList{"/data/truncated.qndf"}, QStringList{"/data/a.qndf", "/data/b.qndf"}}) {
        opened.clear();
        EXPECT_FALSE(Start(arguments)) << arguments.join(u' ').toStdString();
        EXPECT_EQ(app->StartExitCode(), 1);
        EXPECT_EQ(opened, arguments);
        app->ExitInstance();
    }
}

TEST_F(AppTest, NoEmptyWindowShowsWhileTheCommandLinesDocumentsOpen)
{
    // The message about a document that cannot be opened comes up during its open: whatever shows then is what
    // the user sees behind it.
    const auto mainShown = [] {
        const auto* main = dynamic_cast<const CQNDocWnd*>(GetThreadMainWindow());
        return main && main->IsShownOnScreen();
    };
    std::vector<bool> shownAtOpen;
    app->SetDocumentOpener([&](int, const QString& path) {
        opened.append(path.isEmpty() ? QStringLiteral("<new>") : path);
        shownAtOpen.push_back(mainShown());
        return path.isEmpty();
    });
    EXPECT_FALSE(Start({"/data/unreadable.qndf"}));
    EXPECT_EQ(opened, (QStringList{"/data/unreadable.qndf"}));
    // Off the screen while the document failed, and never shown by the start that then ended.
    EXPECT_EQ(shownAtOpen, (std::vector<bool>{false}));
    EXPECT_FALSE(mainShown());
    app->ExitInstance();

    // A start without documents shows its window at once.
    shownAtOpen.clear();
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(shownAtOpen, (std::vector<bool>{true}));
}

TEST_F(AppTest, SecondStartHandsItsCommandLineOverAndEnds)
{
    services.firstInstance = false;
    EXPECT_FALSE(Start({"-SavePrefs", "/data/a.qndf"}));
    EXPECT_EQ(services.calls, Concat(kServiceStart, {"CheckSingleInstance(take)", "HandOverCommandLine"}));
    EXPECT_EQ(app->StartExitCode(), 0);
    EXPECT_EQ(app->GetMainFrame(), nullptr);
    EXPECT_TRUE(opened.isEmpty());
    CQNCommandLineInfo handed;
    ASSERT_TRUE(handed.Unpack(services.handed));
    EXPECT_EQ(handed.Files(), (std::list<QString>{"/data/a.qndf"}));
    EXPECT_TRUE(handed.savePrefs);
}

TEST_F(AppTest, AHandOverNobodyTakesIsReportedAndTheStartFails)
{
    services.firstInstance = false;
    services.handOverResult = ENOENT;
    StderrCapture capture;
    EXPECT_FALSE(Start({"/data/a.qndf"}));
    const QString written = capture.Take();
    EXPECT_EQ(app->StartExitCode(), 1);
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "HandOverCommandLine"), 3);
    EXPECT_EQ(written.count(QStringLiteral("Unable to open a new window.")), 1);
}

// A start opens every document it names: one that cannot be opened has been reported by its open, and the
// documents after it open all the same.
TEST_F(AppTest, EveryDocumentThatCanBeOpenedIsOpenedPastOneThatCannot)
{
    app->SetDocumentOpener([this](int, const QString& path) {
        opened.append(path.isEmpty() ? QStringLiteral("<new>") : path);
        return path != QStringLiteral("/data/missing.qndf");
    });
    // (The opener here puts nothing into a window, so the start then ends as one whose documents all failed.)
    Start({"/data/missing.qndf", "/data/Quartz.qndf", "/data/Rutile.qndf"});
    EXPECT_EQ(opened, (QStringList{"/data/missing.qndf", "/data/Quartz.qndf", "/data/Rutile.qndf"}));
}

// A print run prints each of its documents and ends: here the opener makes no window that could print them, so
// the user is told of each and the run ends as failed, with no new document made in their place.
TEST_F(AppTest, APrintRunPrintsEachDocumentAndSaysWhenNothingPrinted)
{
    StderrCapture capture;
    EXPECT_FALSE(Start({"-p", "/data/a.qndf", "/data/b.qndf"}));
    const QString written = capture.Take();
    EXPECT_EQ(app->StartExitCode(), 1);
    EXPECT_EQ(opened, (QStringList{"/data/a.qndf", "/data/b.qndf"}));
    EXPECT_EQ(written.count(QStringLiteral("The document could not be printed.")), 2) << written.toStdString();
}

// A print that names no document says so and ends as failed; it opens nothing, a new document neither.
TEST_F(AppTest, APrintRunWithoutADocumentSaysSoAndOpensNothing)
{
    for (const QStringList& arguments : {QStringList{"-p"}, QStringList{"-pt"}}) {
        opened.clear();
        StderrCapture capture;
        EXPECT_FALSE(Start(arguments));
        const QString written = capture.Take();
        app->ExitInstance();
        EXPECT_EQ(app->StartExitCode(), 1) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
        EXPECT_EQ(written.count(QStringLiteral("No document named.")), 1) << written.toStdString();
    }
}

// Every start watches its pump, one without a user interface (console mode) too.
TEST_F(AppTest, EveryStartRunsTheWatchdog)
{
    for (const QStringList& arguments : {QStringList{}, QStringList{"-Automation"}}) {
        ASSERT_TRUE(Start(arguments)) << arguments.join(u' ').toStdString();
        EXPECT_NE(RunningWatchdog(), nullptr) << arguments.join(u' ').toStdString();
        app->ExitInstance();
        EXPECT_EQ(RunningWatchdog(), nullptr);
    }
}

// The preferences are rebuilt with the watchdog parked, so that a rebuild that holds the UI thread brings no wait
// cursor; the program's own link to the preferences keeps the watchdog's handshake.
TEST(PreferencesRebuild, ParksTheWatchdogWhileItRuns)
{
    // Sees, from inside the rebuild (the new set asks for its default structure), whether the watchdog is parked.
    struct ParkedWatcher : CPreferencesModelLink {
        std::vector<bool> parked;
        StructureRec* NewStructure() override
        {
            parked.push_back(RunningWatchdog() && RunningWatchdog()->IsParked());
            return nullptr;
        }
        void DeleteStructure(StructureRec*) override { }
        void ResetStructure(StructureRec&) override { }
        void ApplyToModel(const CPreferences&, StructureRec&) override { }
        void TakeFromModel(CPreferences&, const StructureRec&) override { }
        StructureRec* GetCurrentStructure() override { return nullptr; }
    };
    const bool hadPreferences = g_pPreferences != nullptr;
    CPreferencesModelLink* const linkBefore = GetPreferencesModelLink();
    ASSERT_TRUE(StartWatchdog());
    CSystemStartupServices services(&CWinQNApp::Instance()->SingleInstance());
    services.InstallPreferenceLink();
    ParkedWatcher watcher;
    SetPreferencesModelLink(&watcher);
    CPreferences::CreatePreferences(true);
    const bool parkedAfter = RunningWatchdog()->IsParked();
    // No set may keep the watcher, which goes with this test; the tests after this one find what they found.
    SetPreferencesModelLink(linkBefore);
    if (hadPreferences)
        CPreferences::CreatePreferences(true);
    else
        ReplacePreferenceStore(nullptr);
    StopWatchdog();
    EXPECT_EQ(watcher.parked, std::vector<bool>{true});
    EXPECT_FALSE(parkedAfter);
}

TEST_F(AppTest, TheStartUpNamesItsStepWhileItInitialisesTheGlobals)
{
    ASSERT_TRUE(StatusRegisterThread());
    const bool started = Start({});
    const ThreadStatusStack* status = GetThreadProgress();
    const bool stepLeft
        = status && !status->frames.empty() && status->frames.back().text == services.stepWhileInitialising;
    StatusUnregisterThread();
    ASSERT_TRUE(started);
    EXPECT_EQ(services.stepWhileInitialising, QStringLiteral("Initialising globals."));
    EXPECT_FALSE(stepLeft) << "the step stays named after it ended";
}

TEST_F(AppTest, RegistrationRunTakesNoOwnershipAndOpensNoWindow)
{
    PrivateUserFolders folders;
    EXPECT_FALSE(Start({"-Register", "-HKCU"}));
    EXPECT_EQ(services.calls,
        Concat(kServiceStart, {"CheckSingleInstance", "InstallPreferenceLink", "InitialiseGlobals(resolution)"}));
    EXPECT_TRUE(CQNApp::IsRegistrationRun());
    EXPECT_EQ(app->StartExitCode(), 0);
    EXPECT_EQ(app->GetMainFrame(), nullptr);
    EXPECT_TRUE(opened.isEmpty());
}

// A start without a user interface never shows a window, so it is no instance another start could hand its files to:
// they would wait for a window for good while the other start ended as if they had opened.
TEST_F(AppTest, AStartWithoutAUserInterfaceTakesNoOwnership)
{
    ASSERT_TRUE(Start({"-Automation"}));
    EXPECT_EQ(services.calls,
        Concat(kServiceStart, {"CheckSingleInstance", "InstallPreferenceLink", "InitialiseGlobals(resolution)"}));
    EXPECT_EQ(app->GetMainFrame(), nullptr);
}

// A start without a user interface checks for updates too, once its event loop runs, keeping to the interval.
TEST_F(AppTest, AStartWithoutAUserInterfaceChecksForUpdates)
{
    // The check keeps its time in the preferences; the tests after this one find the store as it was.
    const bool hadPreferences = g_pPreferences != nullptr;
    if (!hadPreferences)
        CPreferences::CreatePreferences(true);
    const auto restore = qScopeGuard([hadPreferences] {
        if (!hadPreferences)
            ReplacePreferenceStore(nullptr);
    });
    g_pPreferenceStore->UpdateCheckLastCheck.Set(SYSTEMTIME{});
    bool finished = false;
    const QMetaObject::Connection connection
        = QObject::connect(&ApplicationUpdateChecker(), &CUpdateChecker::finished, [&] { finished = true; });
    ASSERT_TRUE(Start({"-Automation"}));
    EXPECT_TRUE(WaitFor([&] { return finished; }));
    QObject::disconnect(connection);
    EXPECT_TRUE(IsValidSystemTime(g_pPreferenceStore->UpdateCheckLastCheck.Get()));
}

TEST_F(AppTest, RegistrationRunsRegisterAndUnregisterForTheUserOrSayWhyNot)
{
    PrivateUserFolders folders;
    const CXdgShellRegistrar registered(CXdgShellRegistrar::PerUser(QString()));
    bool isDefault = false;
    EXPECT_FALSE(Start({"-Register", "-HKCU", "-DefTypes=Molecule"}));
    EXPECT_EQ(app->StartExitCode(), 0);
    EXPECT_TRUE(registered.IsTypeRegistered(2, &isDefault) && isDefault);
    EXPECT_TRUE(registered.IsTypeRegistered(1, &isDefault) && !isDefault);
    app->ExitInstance();

    StderrCapture capture;
    EXPECT_FALSE(Start({"-Unregister", "-HKCU", "-SID=no-such-user-anywhere"}));
    EXPECT_EQ(app->StartExitCode(), 1);
    EXPECT_TRUE(capture.Take().contains(QStringLiteral("no-such-user-anywhere")));
    EXPECT_TRUE(registered.IsTypeRegistered(2, &isDefault));
    app->ExitInstance();

    // Unregistering takes the user's settings with it, unless -SavePrefs keeps them.
    const auto settingKept = [] {
        return OpenAppRegKey(QStringLiteral("Preferences"), false, true).QueryDword(QStringLiteral("Kept"))
            == std::optional<uint32_t>(7);
    };
    struct UnregisterCase {
        QStringList arguments;
        bool settingsKept;
    };
    for (const UnregisterCase& c : {UnregisterCase{{"-Unregister", "-HKCU", "-SavePrefs"}, true},
             UnregisterCase{{"-Unregister", "-HKCU"}, false}}) {
        ASSERT_FALSE(Start({"-Register", "-HKCU"}));
        app->ExitInstance();
        ASSERT_TRUE(OpenAppRegKey(QStringLiteral("Preferences"), false, false).SetDword(QStringLiteral("Kept"), 7));
        EXPECT_FALSE(Start(c.arguments));
        EXPECT_EQ(app->StartExitCode(), 0) << c.arguments.join(u' ').toStdString();
        EXPECT_FALSE(registered.IsTypeRegistered(2, &isDefault)) << c.arguments.join(u' ').toStdString();
        app->ExitInstance();
        EXPECT_EQ(settingKept(), c.settingsKept) << c.arguments.join(u' ').toStdString();
    }
}

TEST_F(AppTest, AFailingServiceEndsTheStartWithOneReport)
{
    services.osOk = false;
    StderrCapture capture;
    EXPECT_FALSE(Start({"-Automation"}));
    const QString written = capture.Take();
    EXPECT_EQ(services.calls, (Calls{"InstallExceptionHandler", "CheckOsVersion"}));
    EXPECT_EQ(app->StartExitCode(), 1);
    EXPECT_EQ(written.count(QStringLiteral("Your operating system is too old to run Lumenic.")), 1);
}

// A failure inside the start is reported once, judged as the event loop judges it: an allocation that failed while
// memory is left is the message the user dismisses, not the end of the program for want of memory. Either way the
// start fails.
TEST_F(AppTest, AFailureDuringTheStartIsReportedAsTheEventLoopJudgesItAndTheStartFails)
{
    const std::new_handler handlerBefore = std::get_new_handler();
    struct Case {
        const char* name;
        std::function<void()> raise;
        QString reported;
        QString notReported;
    };
    const Case cases[] = {
        {"allocation", [] { RaiseAllocationFailure(); }, QStringLiteral("A memory allocation request failed."),
            QStringLiteral("Lumenic has run out of memory.")},
        {"standard exception", [] { throw std::runtime_error("broken"); }, QStringLiteral("Lumenic : ["),
            QStringLiteral("A memory allocation request failed.")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        services.whileInitialisingGlobals = test.raise;
        StderrCapture capture;
        EXPECT_FALSE(Start({"-Automation"}));
        const QString written = capture.Take();
        EXPECT_EQ(app->StartExitCode(), 1);
        EXPECT_EQ(written.count(test.reported), 1) << written.toStdString();
        EXPECT_EQ(written.count(test.notReported), 0) << written.toStdString();
        app->ExitInstance();
    }
    // The handler the failure took out is back once the next event is handled.
    QObject receiver;
    QEvent nothing(QEvent::None);
    QCoreApplication::sendEvent(&receiver, &nothing);
    EXPECT_EQ(std::get_new_handler(), handlerBefore);
}

// A handler Qt calls fails in a way the report says ends the program.
void ReportAStopFromAHandler()
{
    class FailingHandler : public QObject {
    public:
        bool event(QEvent*) override { throw std::runtime_error("broken"); }
    };
    FailingHandler handler;
    QEvent poke(QEvent::User);
    QCoreApplication::sendEvent(&handler, &poke);
}

// Should the program wait in its loop after all, `timer` ends the wait, with a code the tests do not expect, once
// started.
void EndTheLoopAfterAWhile(QTimer& timer)
{
    timer.setSingleShot(true);
    timer.setInterval(2000);
    QObject::connect(&timer, &QTimer::timeout, [] { QCoreApplication::exit(0); });
}

// The end asked of a loop that was not running holds for every later loop until the application's own loop runs:
// a run that ends at once clears it for the tests that follow.
void ClearTheEndAskedBeforeTheLoop()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// An automated run whose start a handler stops through a report, which ends it at once: the code it ended with and
// what it reported on standard error.
struct StoppedRun {
    int code;
    QString report;
};
StoppedRun RunStoppedInItsStart(CWinQNApp* app, FakeServices& services)
{
    services.whileInitialisingGlobals = ReportAStopFromAHandler;
    QTimer endTheWait;
    EndTheLoopAfterAWhile(endTheWait);
    endTheWait.start();
    app->SetCommandLineArguments({QStringLiteral("-Automation")});
    StderrCapture capture;
    const int code = app->Run();
    gConsoleMode = true;
    return {code, capture.Take()};
}

// A handler of the start whose failure the report says ends the program: the loop it asked to end was not running
// yet, and the program ends with the failure's code instead of entering a loop no one would end.
TEST_F(AppTest, AStopReportedByAHandlerDuringTheStartEndsTheProgram)
{
    const StoppedRun run = RunStoppedInItsStart(app, services);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.report.count(QStringLiteral("Lumenic : [")), 1);
    ClearTheEndAskedBeforeTheLoop();
}

// Past a file-size limit a movie or an export fails with an error the program reports, its new file removed and the
// old one kept: the run ignores the signal whose default action would end the program half way through the write.
TEST_F(AppTest, TheRunIgnoresTheFileSizeSignal)
{
    const auto before = std::signal(SIGXFSZ, SIG_DFL);
    RunStoppedInItsStart(app, services);
    EXPECT_EQ(std::signal(SIGXFSZ, before), SIG_IGN);
    ClearTheEndAskedBeforeTheLoop();
}

// Once the program ends, no other start can hand its files to it: the target's name is gone, and a later start
// registers a target of its own.
TEST_F(AppTest, TheEndOfTheProgramTakesTheDropTargetDown)
{
    ASSERT_TRUE(RegisterAppDropTargetFactory());
    const QString socket = LocalSocketPath(AppDropTargetName());
    ASSERT_TRUE(QFileInfo::exists(socket));
    app->ExitInstance();
    EXPECT_FALSE(QFileInfo::exists(socket));
    QByteArray reply;
    EXPECT_NE(LocalRequest(AppDropTargetName(), PackDroppedFiles({}), &reply, 1000), 0);
    EXPECT_TRUE(RegisterAppDropTargetFactory());
    EXPECT_TRUE(QFileInfo::exists(socket));
}

// ---- Handed-over command lines.

void RunEventLoopBriefly()
{
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
}

QByteArray BlockOf(const QStringList& files, int command)
{
    CQNCommandLineInfo info;
    std::list<QString> list(files.begin(), files.end());
    info.SetFiles(list);
    info.shellCommand = command;
    info.savePrefs = true;
    info.perUser = true;
    return *info.Pack();
}

// The block becomes the application's command line, all of it, and runs as one: its files open, its switches are the
// command line's now, and a command that opens nothing (here a registration, which a running instance does not carry
// out) opens nothing rather than the files named with it. What the instance is (a registration run, console mode) stays
// as the start made it.
TEST_F(AppTest, AHandedOverBlockWaitsForTheMainWindowAndRunsAsTheCommandLine)
{
    ASSERT_TRUE(Start({"-Automation"})); // no main window: hand-overs wait
    const bool wasConsole = gConsoleMode;
    ASSERT_TRUE(app->ReceiveHandedOverBlock(BlockOf({"/h/one.qndf", "/h/two.qnmf"}, kFileOpen)));
    ASSERT_TRUE(app->ReceiveHandedOverBlock(BlockOf({"/h/three.qndf"}, kAppRegister)));
    EXPECT_FALSE(app->ReceiveHandedOverBlock(QByteArray(100, 'x')));
    EXPECT_TRUE(opened.isEmpty());

    app->OnMainWindowCreated();
    RunEventLoopBriefly();
    EXPECT_EQ(opened, (QStringList{"/h/one.qndf", "/h/two.qnmf"}));
    const CQNCommandLineInfo& info = app->CommandLineInfo();
    EXPECT_EQ(info.shellCommand, kAppRegister);
    EXPECT_EQ(info.Paths(), (std::list<QString>{"/h/three.qndf"}));
    EXPECT_TRUE(info.savePrefs);
    EXPECT_TRUE(info.perUser);
    EXPECT_FALSE(CQNApp::IsRegistrationRun());
    EXPECT_EQ(gConsoleMode, wasConsole);

    opened.clear();
    ASSERT_TRUE(app->ReceiveHandedOverBlock(BlockOf({}, kFileNew)));
    RunEventLoopBriefly();
    EXPECT_EQ(opened, (QStringList{"<new>"}));
    app->OnMainWindowDestroyed();
}

// Two starts hand over one after the other: the second's files open after the first's.
TEST_F(AppTest, HandedOverCommandLinesOpenInTheOrderTheyCame)
{
    ASSERT_TRUE(Start({"-Automation"}));
    ASSERT_TRUE(app->ReceiveHandedOverBlock(BlockOf({"/h/a1.qndf", "/h/a2.qndf"}, kFileOpen)));
    ASSERT_TRUE(app->ReceiveHandedOverBlock(BlockOf({}, kFileNew)));
    ASSERT_TRUE(app->ReceiveHandedOverBlock(BlockOf({"/h/b1.qndf"}, kFileOpen)));
    app->OnMainWindowCreated();
    RunEventLoopBriefly();
    app->OnMainWindowDestroyed();
    EXPECT_EQ(opened, (QStringList{"/h/a1.qndf", "/h/a2.qndf", "<new>", "/h/b1.qndf"}));
}

// A stop reported by a handler while the start opens its first file ends the start there: the files after it are
// not opened (nor printed), the program ends with code 1, and a start that hands its files over afterwards is refused
// rather than told they were taken by a program that is ending.
TEST_F(AppTest, AStopReportedWhileTheStartOpensItsFilesEndsTheStartThere)
{
    app->SetDocumentOpener([this](int, const QString& path) {
        opened.append(path);
        ReportAStopFromAHandler();
        return true;
    });
    QTimer endTheWait;
    EndTheLoopAfterAWhile(endTheWait);
    for (const QStringList& arguments :
        {QStringList{"/data/a.qndf", "/data/b.qndf"}, QStringList{"-p", "/data/a.qndf", "/data/b.qndf"}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        opened.clear();
        app->SetFailed(false, true);
        endTheWait.start();
        app->SetCommandLineArguments(arguments);
        StderrCapture capture;
        const int code = app->Run();
        gConsoleMode = true;
        EXPECT_EQ(code, 1);
        EXPECT_EQ(opened, (QStringList{"/data/a.qndf"}));
        EXPECT_FALSE(app->ReceiveHandedOverBlock(BlockOf({"/h/late.qndf"}, kFileOpen)));
        capture.Take();
    }
    ClearTheEndAskedBeforeTheLoop();
}

// A stop reported while the globals are made ends the start there: no main window is made and no file opens.
TEST_F(AppTest, AStopReportedWhileTheGlobalsAreMadeEndsTheStartBeforeAnyWindow)
{
    services.whileInitialisingGlobals = ReportAStopFromAHandler;
    StderrCapture capture;
    EXPECT_FALSE(Start({"/data/a.qndf"}));
    capture.Take();
    EXPECT_EQ(app->StartExitCode(), 1);
    EXPECT_EQ(app->GetMainFrame(), nullptr);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
    ClearTheEndAskedBeforeTheLoop();
}

// A print run ends once its documents are printed: a start that hands its files over meanwhile is refused, not told
// they were taken by a run that would never open them.
TEST_F(AppTest, APrintRunRefusesFilesHandedOverWhileItPrints)
{
    app->SetDocumentOpener([this](int, const QString& path) {
        opened.append(path);
        EXPECT_FALSE(app->ReceiveHandedOverBlock(BlockOf({"/h/handed.qndf"}, kFileOpen)));
        return true;
    });
    StderrCapture capture;
    EXPECT_FALSE(Start({"-p", "/data/a.qndf"}));
    capture.Take();
    EXPECT_EQ(opened, (QStringList{"/data/a.qndf"}));
    EXPECT_FALSE(app->HandOversWaiting());
}

// Files another start handed over while the start's own file failed to open were taken: they open, and the program
// goes on with them instead of ending with nothing to show.
TEST_F(AppTest, FilesHandedOverWhileTheStartsOwnFileFailsStillOpen)
{
    app->SetDocumentOpener([this](int, const QString& path) {
        opened.append(path);
        if (path != QStringLiteral("/data/bad.qndf"))
            return true;
        EXPECT_TRUE(app->ReceiveHandedOverBlock(BlockOf({"/h/handed.qndf"}, kFileOpen)));
        return false;
    });
    ASSERT_TRUE(Start({"/data/bad.qndf"}));
    RunEventLoopBriefly();
    EXPECT_EQ(opened, (QStringList{"/data/bad.qndf", "/h/handed.qndf"}));
    app->OnMainWindowDestroyed();
}

// The application's own messages: a posted list of names opens in its order with each file's type detected, no
// list makes a new document; a posted single name opens with the type it was posted with.
TEST_F(AppTest, TheApplicationOpensTheFilesPostedToIt)
{
    using Names = std::list<QString>;
    struct Case {
        const char* what;
        uint32_t message;
        WPARAM type;
        std::unique_ptr<MessageRecord> record;
        QStringList opened;
        std::vector<int> types;
    };
    Case cases[] = {
        {"a list", QNMsgOpenDocumentFilesAsync, 0,
            std::make_unique<MessageRecordOf<Names>>(Names{"/p/one.qndf", "/p/two.qnmf", "/p/three.png"}),
            {"/p/one.qndf", "/p/two.qnmf", "/p/three.png"}, {0, 0, 0}},
        {"no list", QNMsgOpenDocumentFilesAsync, 0, nullptr, {"<new>"}, {0}},
        {"one name", QNMsgOpenDocumentFileAsync, 49, std::make_unique<MessageRecordOf<QString>>("/p/back.png"),
            {"/p/back.png"}, {49}},
        {"no name", QNMsgOpenDocumentFileAsync, 2, nullptr, {"<new>"}, {0}},
    };
    for (Case& c : cases) {
        opened.clear();
        types.clear();
        ASSERT_TRUE(PostThreadMessage(CurrentThreadId(), c.message, c.type, 0, std::move(c.record))) << c.what;
        EXPECT_TRUE(opened.isEmpty()) << c.what << ": opened before the message was handled";
        RunEventLoopBriefly();
        EXPECT_EQ(opened, c.opened) << c.what;
        EXPECT_EQ(types, c.types) << c.what;
    }
}

// A print handed over by a second start is a print here, with a print run's messages: the opener makes no
// window that could print, so the user hears of each document; nothing is merely opened in silence.
TEST_F(AppTest, AHandedOverPrintIsPrintedWithThePrintRunsMessages)
{
    ASSERT_TRUE(Start({"-Automation"}));
    StderrCapture capture;
    ASSERT_TRUE(app->ReceiveHandedOverBlock(BlockOf({"/h/one.qndf", "/h/two.qndf"}, kFilePrint)));
    app->OnMainWindowCreated();
    RunEventLoopBriefly();
    const QString written = capture.Take();
    app->OnMainWindowDestroyed();
    EXPECT_EQ(opened, (QStringList{"/h/one.qndf", "/h/two.qndf"}));
    EXPECT_EQ(written.count(QStringLiteral("The document could not be printed.")), 2) << written.toStdString();
    EXPECT_FALSE(app->ShellPrinted());
}

// ---- The event loop's guard.

// The event loop run with `raise` as its first event and, `lastAfterMs` later, one that notes it ran and ends the
// loop: what the loop returned, whether that last event ran (a loop ended by a failure never gets to it) and whether
// the program was failed by then (the end of the loop fails it in any case), and what was written meanwhile. The
// timers go with the run, so none fires in a later test's loop.
struct LoopRun {
    int code = 0;
    bool lastEventRan = false;
    bool failedAtLastEvent = false;
    QString written;
};
LoopRun RunLoopRaising(
    const std::function<void()>& raise, int lastAfterMs = 20, const std::function<void()>& atLastEvent = {})
{
    LoopRun run;
    StderrCapture capture;
    QObject timers;
    QTimer::singleShot(0, &timers, raise);
    QTimer::singleShot(lastAfterMs, &timers, [&run, &atLastEvent] {
        run.lastEventRan = true;
        run.failedAtLastEvent = CQNApp::Instance()->IsFailed();
        if (atLastEvent)
            atLastEvent();
        QCoreApplication::exit(0);
    });
    run.code = QCoreApplication::exec();
    run.written = capture.Take();
    return run;
}

class ThrowingWnd : public CWnd {
public:
    ThrowingWnd() { CreateWindowHandle(nullptr); }
    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM) override
    {
        if (message == WM_USER + 7)
            throw CQNXNoHelp(kExceptionMessage, 0, __LINE__);
        return 0;
    }
};

TEST_F(AppTest, AnExceptionEscapingAHandlerIsReportedOnceAndTheLoopGoesOn)
{
    CSystemStartupServices(nullptr).InstallExceptionHandler();
    ThrowingWnd window;
    PostMessage(window.GetSafeHwnd(), WM_USER + 7, 0, 0);
    const LoopRun run = RunLoopRaising([] { throw CQNXUserGuideNotFound(kExceptionMessage, 0, __LINE__); });
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.lastEventRan);
    EXPECT_FALSE(run.failedAtLastEvent);
    EXPECT_EQ(run.written.count(QStringLiteral("Unable to locate the User’s Guide.")), 1);
    EXPECT_EQ(run.written.count(QStringLiteral("Unable to open help file.")), 1);
}

TEST_F(AppTest, AFailedAllocationIsAMessageWhileMemoryIsLeft)
{
    const LoopRun run = RunLoopRaising([] { throw std::bad_alloc(); });
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.lastEventRan);
    EXPECT_FALSE(run.failedAtLastEvent);
    EXPECT_EQ(run.written.count(QStringLiteral("A memory allocation request failed.")), 1);
}

// What every failed operator new calls (and every failed bulk allocation of the model): the program's handler,
// which raises a failure the user dismisses while memory is left, and is back in place for the next one.
TEST_F(AppTest, TheAllocationFailureHandlerRaisesAMessageAndIsBackForTheNextFailure)
{
    const std::new_handler installed = std::get_new_handler();
    ASSERT_NE(installed, nullptr);
    EXPECT_THROW(installed(), CAllocationFailure);
    EXPECT_THROW(RaiseAllocationFailure(), CAllocationFailure);

    const LoopRun run = RunLoopRaising([] { std::get_new_handler()(); });
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.lastEventRan);
    EXPECT_FALSE(run.failedAtLastEvent);
    EXPECT_EQ(run.written.count(QStringLiteral("A memory allocation request failed.")), 1);
    EXPECT_EQ(std::get_new_handler(), installed);
}

// The handler judges by the address space the process may still take, as a limit set with `ulimit -v` gives it, not by
// the memory the machine has free: with almost none left, a failed allocation is the fatal out-of-memory error.
TEST_F(AppTest, WithAlmostNoAddressSpaceLeftTheHandlerRaisesThePlainOutOfMemoryError)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory already takes more address space than any limit allows";
#else
    const std::new_handler handler = std::get_new_handler();
    ASSERT_NE(handler, nullptr);
    // In a child of its own, so the limit stays there.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int outcome = 3;
        rlimit limit{};
        char text[128] = {};
        const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
        const ssize_t length = file >= 0 ? ::read(file, text, sizeof text - 1) : -1;
        if (length > 0 && ::getrlimit(RLIMIT_AS, &limit) == 0) {
            limit.rlim_cur = std::strtoull(text, nullptr, 10) * uint64_t(::sysconf(_SC_PAGESIZE)) + 65536;
            if (::setrlimit(RLIMIT_AS, &limit) == 0) {
                try {
                    handler();
                } catch (const CAllocationFailure&) {
                    outcome = 1;
                } catch (const std::bad_alloc&) {
                    outcome = 0;
                } catch (...) {
                    outcome = 2;
                }
            }
        }
        ::_exit(outcome);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the dismissable failure, 2: another exception, 3: no limit could be set";
#endif
}

TEST_F(AppTest, AFatalExceptionEndsTheLoopInTheFailedState)
{
    const LoopRun run = RunLoopRaising([] { throw std::runtime_error("broken"); }, 200);
    EXPECT_EQ(run.code, 1);
    EXPECT_FALSE(run.lastEventRan);
    EXPECT_TRUE(app->IsFailed());
    EXPECT_EQ(run.written.count(QStringLiteral("Lumenic : [")), 1);
}

// Counts the resets of the default structure of a preference set made with it.
class ResetCountingLink : public CPreferencesModelLink {
public:
    StructureRec* NewStructure() override { return &structure_; }
    void DeleteStructure(StructureRec*) override { }
    void ResetStructure(StructureRec&) override { ++resets; }
    void ApplyToModel(const CPreferences&, StructureRec&) override { }
    void TakeFromModel(CPreferences&, const StructureRec&) override { }
    StructureRec* GetCurrentStructure() override { return nullptr; }

    int resets = 0;

private:
    StructureRec structure_;
};

// The loop that ends by the quit message leaves the program failed, as one that ends by a failure does, and the
// default structure is reset once as it ends (idle processing resets it too while the loop runs), however often a
// loop ends after that.
TEST_F(AppTest, TheLoopEndedByQuitLeavesTheProgramFailedAndResetsTheDefaultStructureOnce)
{
    const bool hadPreferences = g_pPreferences != nullptr;
    CPreferencesModelLink* const linkBefore = GetPreferencesModelLink();
    ResetCountingLink link;
    SetPreferencesModelLink(&link);
    CPreferences::CreatePreferences(true);

    int resetsAtLastEvent = -1;
    const auto noteResets = [&] { resetsAtLastEvent = link.resets; };
    const LoopRun first = RunLoopRaising([] {}, 20, noteResets);
    const bool failedAfterFirst = app->IsFailed();
    const int resetsAsFirstEnded = link.resets - resetsAtLastEvent;
    const LoopRun second = RunLoopRaising([] {}, 20, noteResets);
    const int resetsAsSecondEnded = link.resets - resetsAtLastEvent;

    SetPreferencesModelLink(linkBefore);
    if (hadPreferences)
        CPreferences::CreatePreferences(true);
    else
        ReplacePreferenceStore(nullptr);
    EXPECT_EQ(first.code, 0);
    EXPECT_TRUE(first.lastEventRan);
    EXPECT_FALSE(first.failedAtLastEvent);
    EXPECT_TRUE(failedAfterFirst);
    EXPECT_EQ(resetsAsFirstEnded, 1);
    EXPECT_TRUE(second.lastEventRan);
    EXPECT_EQ(resetsAsSecondEnded, 0);
}

// ---- Idle processing.

class IdleWnd : public CWnd {
public:
    IdleWnd() { CreateWindowHandle(nullptr); }
    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM lParam) override
    {
        if (onMessage)
            onMessage(message);
        if (message == QNMsgIdle) {
            ++idles;
            lastParam = lParam;
            if (onIdle)
                onIdle();
            return 1;
        }
        return 0;
    }
    int idles = 0;
    LPARAM lastParam = 0;
    std::function<void()> onIdle;
    std::function<void(uint32_t message)> onMessage;
};

TEST_F(AppTest, IdleGoesOutOnTheCallWhoseCountIsExactly200)
{
    IdleWnd window;
    for (int count = 0; count < 200; ++count)
        ASSERT_TRUE(app->OnIdle(count)) << count;
    EXPECT_EQ(window.idles, 0);
    EXPECT_FALSE(app->OnIdle(200));
    EXPECT_EQ(window.idles, 1);
    EXPECT_EQ(window.lastParam, 200);
    EXPECT_FALSE(app->OnIdle(201));
    EXPECT_EQ(window.idles, 1);

    app->SetFailed(true, false);
    EXPECT_FALSE(app->OnIdle(150));
    EXPECT_FALSE(app->OnIdle(200));
    EXPECT_EQ(window.idles, 1);
}

TEST_F(AppTest, ActivityStartsOneIdlePeriod)
{
    IdleWnd window;
    QEventLoop loop;
    window.onIdle = [&] { loop.quit(); };
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    PostMessage(window.GetSafeHwnd(), WM_USER + 1, 0, 0);
    loop.exec();
    EXPECT_EQ(window.idles, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(app->IdleCount(), CQNApp::kIdleBroadcastCount + 1);
    EXPECT_EQ(window.idles, 1);
}

// A long operation pumps: what waits is handled, then idle processing runs once ("Idle" on the call whose count is
// 200) unless a message arrives meanwhile, which ends it before "Idle" goes out.
TEST_F(AppTest, PumpingIdlesOnceUnlessAMessageArrives)
{
    IdleWnd window;
    int posted = 0;
    window.onMessage = [&](uint32_t message) { posted += message == WM_USER + 1 ? 1 : 0; };
    QCoreApplication::processEvents();

    PostMessage(window.GetSafeHwnd(), WM_USER + 1, 0, 0);
    app->PumpPendingMessages();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(window.idles, 1);

    // The first idle call posts a message: the idle processing of that pump ends there.
    app->SetIdleCommandUpdate([&] { PostMessage(window.GetSafeHwnd(), WM_USER + 1, 0, 0); });
    app->PumpPendingMessages();
    app->SetIdleCommandUpdate(nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(window.idles, 1);

    app->PumpPendingMessages();
    EXPECT_EQ(window.idles, 2);
}

// ---- Cancel watches.

class CancelWnd : public CWnd {
public:
    CancelWnd() { CreateWindowHandle(nullptr); }
    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM) override
    {
        if (message == QNMsgCancelAsync)
            ++cancels;
        return 0;
    }
    int cancels = 0;
};

// Shows `window` and makes it the active window, the one the program's key events go to.
void MakeActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
}

bool PressEscape(QWidget* target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    return QCoreApplication::sendEvent(target, &press) && press.isAccepted();
}

TEST_F(AppTest, NestedCancelWatchesFallOneEscapeAtATime)
{
    QWidget widget;
    MakeActive(widget);
    ASSERT_EQ(QApplication::activeWindow(), &widget);

    CancelWnd outerWindow;
    CancelWnd innerWindow;
    bool outer = true;
    bool inner = true;
    const int outerId = app->AddCancelWatch(outerWindow.GetSafeHwnd(), &outer);
    const int innerId = app->AddCancelWatch(innerWindow.GetSafeHwnd(), &inner);
    EXPECT_NE(outerId, innerId);
    EXPECT_FALSE(outer || inner);
    EXPECT_TRUE(app->CancelWatches().IsWatchingKeys());

    PressEscape(&widget);
    QCoreApplication::processEvents();
    EXPECT_TRUE(inner);
    EXPECT_FALSE(outer);
    EXPECT_EQ(innerWindow.cancels, 1);
    EXPECT_EQ(outerWindow.cancels, 0);

    PressEscape(&widget);
    QCoreApplication::processEvents();
    EXPECT_TRUE(outer);
    EXPECT_EQ(outerWindow.cancels, 1);
    EXPECT_EQ(app->CancelWatches().size(), 0u);
    EXPECT_FALSE(app->CancelWatches().IsWatchingKeys());
}

TEST_F(AppTest, EscapeOutsideOurWindowsAndRemovedWatchesCancelNothing)
{
    bool flag = false;
    const int id = app->AddCancelWatch(nullptr, &flag);
    QApplication::setActiveWindow(nullptr);
    QWidget hidden;
    PressEscape(&hidden);
    EXPECT_FALSE(flag);
    app->RemoveCancelWatch(id);
    EXPECT_FALSE(app->CancelWatches().IsWatchingKeys());
    EXPECT_EQ(app->AddCancelWatch(nullptr, nullptr), id + 1);
    EXPECT_FALSE(app->CancelWatches().IsWatchingKeys());

    // Escape in our own active window after its watches were removed: a removed watch is never cancelled, whether
    // it was the newest or an older one, and an Escape with no watch left is not taken.
    QWidget widget;
    MakeActive(widget);
    ASSERT_EQ(QApplication::activeWindow(), &widget);
    CancelWnd olderWindow;
    CancelWnd newerWindow;
    CancelWnd newestWindow;
    bool older = false;
    bool newer = false;
    bool newest = false;
    const int olderId = app->AddCancelWatch(olderWindow.GetSafeHwnd(), &older);
    app->AddCancelWatch(newerWindow.GetSafeHwnd(), &newer);
    const int newestId = app->AddCancelWatch(newestWindow.GetSafeHwnd(), &newest);
    app->RemoveCancelWatch(newestId);
    app->RemoveCancelWatch(olderId);
    EXPECT_TRUE(PressEscape(&widget)) << "the watch left takes the key";
    QCoreApplication::processEvents();
    EXPECT_TRUE(newer);
    EXPECT_EQ(newerWindow.cancels, 1);
    EXPECT_FALSE(PressEscape(&widget)) << "nothing is watched any more";
    QCoreApplication::processEvents();
    EXPECT_FALSE(flag);
    EXPECT_FALSE(older);
    EXPECT_FALSE(newest);
    EXPECT_EQ(olderWindow.cancels, 0);
    EXPECT_EQ(newestWindow.cancels, 0);
    EXPECT_EQ(newerWindow.cancels, 1);
    EXPECT_FALSE(app->CancelWatches().IsWatchingKeys());
}

TEST_F(AppTest, EscapeInAPaletteCancelsWhileAModalDialogOrAMenuKeepsItsEscape)
{
    // A palette or another modeless window that has the keys: Escape cancels the newest watch.
    // A modal dialog or an open menu: Escape closes it, and the watch stays.
    struct Case {
        const char* name;
        bool modal;
        bool menu;
        bool cancels;
    };
    for (const Case& c : {Case{"palette", false, false, true}, Case{"modal dialog", true, false, false},
             Case{"open menu", false, true, false}}) {
        SCOPED_TRACE(c.name);
        QDialog window;
        window.setModal(c.modal);
        MakeActive(window);
        ASSERT_EQ(QApplication::activeWindow(), &window);
        QMenu menu(&window);
        menu.addAction(QStringLiteral("Item"));
        if (c.menu) {
            menu.popup(QPoint(10, 10));
            ASSERT_EQ(QApplication::activePopupWidget(), &menu);
        }
        CancelWnd watcher;
        bool cancelled = false;
        const int id = app->AddCancelWatch(watcher.GetSafeHwnd(), &cancelled);
        QWidget* receiver = c.menu ? static_cast<QWidget*>(&menu) : &window;
        PressEscape(receiver);
        QCoreApplication::processEvents();
        EXPECT_EQ(cancelled, c.cancels);
        EXPECT_EQ(watcher.cancels, c.cancels ? 1 : 0);
        EXPECT_EQ(app->CancelWatches().size(), c.cancels ? 0u : 1u);
        // What had the keys and was not cancelling: it got its Escape and closed.
        if (c.menu || c.modal) {
            EXPECT_FALSE((c.menu ? static_cast<QWidget*>(&menu) : &window)->isVisible());
        }
        app->RemoveCancelWatch(id);
        // Without a watch the modeless window's Escape is its own again.
        if (!c.menu && !c.modal) {
            PressEscape(&window);
            EXPECT_FALSE(window.isVisible());
        }
    }
}

// ---- Message-filter windows.

// A window that answers every message with `answer` and may act while it handles one.
class FilterWnd : public CWnd {
public:
    explicit FilterWnd(CWnd* parent = nullptr) { CreateWindowHandle(parent, parent ? uint32_t(kWindowChild) : 0u); }
    LRESULT WindowProc(uint32_t, WPARAM, LPARAM) override
    {
        if (onMessage)
            onMessage();
        return answer;
    }
    LRESULT answer = 0;
    std::function<void()> onMessage;
};

constexpr uint32_t kFilteredMessage = WM_USER + 41;

// Runs `act` inside a modal loop of the kind asked for (none: directly), as the loop's first work.
void RunInModalLoop(ModalLoop loop, const std::function<void()>& act)
{
    if (loop == ModalLoop::kNone) {
        act();
        return;
    }
    QDialog dialog;
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    QWidget* const running = loop == ModalLoop::kMenu ? static_cast<QWidget*>(&menu) : &dialog;
    bool acted = false;
    QTimer::singleShot(0, running, [&] {
        EXPECT_EQ(RunningModalLoop(), loop);
        act();
        acted = true;
        running->close();
    });
    if (loop == ModalLoop::kMenu)
        menu.exec(QPoint(10, 10));
    else
        dialog.exec();
    EXPECT_TRUE(acted);
}

// What reached a window through the bus: the messages of the test, in order, by window and whether it was sent.
std::vector<std::pair<HWND, bool>> Deliveries(const MessageSpy& spy)
{
    std::vector<std::pair<HWND, bool>> deliveries;
    for (const SpiedMessage& message : spy.Messages(kFilteredMessage)) {
        EXPECT_EQ(message.wParam, 7u);
        EXPECT_EQ(message.lParam, 9);
        deliveries.emplace_back(message.window, message.sent);
    }
    return deliveries;
}

// While a modal loop runs (a modal dialog or an open menu), what is posted to a window below a registered one goes to
// the registered one first, sent with the same id and parameters; a non-zero answer keeps it from its own window.
// Outside a modal loop, and for windows not below it, nothing changes; the registered window's own messages reach it
// once, as posted.
TEST_F(AppTest, WhileAModalLoopRunsARegisteredWindowSeesWhatIsPostedBelowItFirst)
{
    enum class Target { kChild, kGrandChild, kItself, kElsewhere };
    struct Case {
        const char* name;
        ModalLoop loop;
        Target target;
        LRESULT answer;
        bool offered;
        bool delivered;
    };
    for (const Case& c : {
             Case{"dialog, child, let through", ModalLoop::kDialog, Target::kChild, 0, true, true},
             Case{"dialog, child, taken", ModalLoop::kDialog, Target::kChild, 1, true, false},
             Case{"dialog, grandchild, taken", ModalLoop::kDialog, Target::kGrandChild, -1, true, false},
             Case{"menu, child, taken", ModalLoop::kMenu, Target::kChild, 1, true, false},
             Case{"menu, child, let through", ModalLoop::kMenu, Target::kChild, 0, true, true},
             Case{"no modal loop", ModalLoop::kNone, Target::kChild, 1, false, true},
             Case{"the window itself", ModalLoop::kDialog, Target::kItself, 1, false, true},
             Case{"a window not below it", ModalLoop::kDialog, Target::kElsewhere, 1, false, true},
         }) {
        SCOPED_TRACE(c.name);
        FilterWnd registered;
        FilterWnd child(&registered);
        FilterWnd grandChild(&child);
        FilterWnd elsewhere;
        registered.answer = c.answer;
        ASSERT_TRUE(app->AddMessageFilterWindow(&registered));
        const HWND target = c.target == Target::kChild ? child.GetSafeHwnd()
            : c.target == Target::kGrandChild          ? grandChild.GetSafeHwnd()
            : c.target == Target::kItself              ? registered.GetSafeHwnd()
                                                       : elsewhere.GetSafeHwnd();
        MessageSpy spy;
        RunInModalLoop(c.loop, [&] {
            ASSERT_TRUE(PostMessage(target, kFilteredMessage, 7, 9));
            QCoreApplication::processEvents();
        });
        QCoreApplication::processEvents();
        std::vector<std::pair<HWND, bool>> expected;
        if (c.offered)
            expected.emplace_back(registered.GetSafeHwnd(), true);
        if (c.delivered)
            expected.emplace_back(target, false);
        EXPECT_EQ(Deliveries(spy), expected);
        app->RemoveMessageFilterWindow(&registered);
        EXPECT_FALSE(app->MessageFilterWindows().Contains(&registered));
    }
}

// The walk goes in the order of registration and ends at the first window that takes the message; a window removed
// or destroyed on the way is passed over without being touched; a window is registered once, and only with a window.
TEST_F(AppTest, TheMessageFilterWalkGoesInOrderAndPassesOverWindowsThatWentOnTheWay)
{
    FilterWnd top;
    FilterWnd middle(&top);
    FilterWnd leaf(&middle);
    FilterWnd noWindow;
    noWindow.DestroyWindow();
    EXPECT_FALSE(app->AddMessageFilterWindow(&noWindow));
    EXPECT_FALSE(app->AddMessageFilterWindow(nullptr));
    ASSERT_TRUE(app->AddMessageFilterWindow(&middle));
    ASSERT_TRUE(app->AddMessageFilterWindow(&top));
    EXPECT_FALSE(app->AddMessageFilterWindow(&middle));
    // A registered window whose object goes without removing itself leaves nothing that is touched again.
    auto gone = std::make_unique<FilterWnd>(&top);
    const CWnd* const goneAddress = gone.get();
    ASSERT_TRUE(app->AddMessageFilterWindow(gone.get()));
    gone.reset();
    EXPECT_FALSE(app->MessageFilterWindows().Contains(goneAddress));

    const auto post = [&] {
        MessageSpy spy;
        RunInModalLoop(ModalLoop::kDialog, [&] {
            ASSERT_TRUE(PostMessage(leaf.GetSafeHwnd(), kFilteredMessage, 7, 9));
            QCoreApplication::processEvents();
        });
        return Deliveries(spy);
    };
    using Seen = std::vector<std::pair<HWND, bool>>;
    const std::pair<HWND, bool> toMiddle{middle.GetSafeHwnd(), true};
    const std::pair<HWND, bool> toTop{top.GetSafeHwnd(), true};
    const std::pair<HWND, bool> toLeaf{leaf.GetSafeHwnd(), false};
    EXPECT_EQ(post(), (Seen{toMiddle, toTop, toLeaf}));

    middle.answer = 1;
    EXPECT_EQ(post(), (Seen{toMiddle}));

    // Removed by a window asked before it.
    middle.answer = 0;
    middle.onMessage = [&] { app->RemoveMessageFilterWindow(&top); };
    EXPECT_EQ(post(), (Seen{toMiddle, toLeaf}));
    EXPECT_FALSE(app->MessageFilterWindows().Contains(&top));
    ASSERT_TRUE(app->AddMessageFilterWindow(&top));

    // Destroyed, with every window below it, by a window asked before it: nothing more is asked or delivered.
    top.answer = 1;
    middle.onMessage = [&] { top.DestroyWindow(); };
    EXPECT_EQ(post(), (Seen{toMiddle}));
    EXPECT_FALSE(app->MessageFilterWindows().Contains(&top));
    EXPECT_FALSE(app->MessageFilterWindows().Contains(&middle));
    // The same object with a new window registers anew.
    ASSERT_TRUE(top.CreateWindowHandle(nullptr));
    EXPECT_TRUE(app->AddMessageFilterWindow(&top));
    app->RemoveMessageFilterWindow(&top);
    EXPECT_FALSE(app->MessageFilterWindows().Contains(&top));
}

} // namespace

namespace {

// A hand tracker that counts how often the program asked whether its service runs.
class CountingHandTracker : public IHandTracker {
public:
    explicit CountingHandTracker(int& asked)
        : asked_(asked)
    {
    }
    bool IsServiceRunning() const override { return ++asked_, false; }
    bool IsConnected() const override { return false; }
    HandFrame Frame(int) const override { return {}; }
    float RotationProbability(const HandFrame&, const HandFrame&) const override { return -1.0f; }
    float ScaleProbability(const HandFrame&, const HandFrame&) const override { return -1.0f; }
    void SetListener(std::shared_ptr<CHandListener>) override { }

private:
    int& asked_;
};

} // namespace

TEST_F(AppTest, TheFirstNewOpensTheWelcomeMoleculeAndPictureAndLooksForAHandTracker)
{
    // Both lie in the data folder itself, beside the program in the build tree, not among the examples.
    const QString welcome = CWinQNApp::WelcomeDocumentPath();
    const QString picture = CWinQNApp::WelcomePicturePath();
    const QString dataFolder = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
    EXPECT_EQ(welcome, dataFolder + QStringLiteral("/Welcome.qnmf"));
    EXPECT_EQ(picture, dataFolder + QStringLiteral("/Welcome.png"));
    int asked = 0;
    InstallHandTracker(std::make_unique<CountingHandTracker>(asked));
    app->SetFirstNew(true);
    EXPECT_TRUE(app->OnFileNew(CWinQNApp::kCmdFileNew));
    EXPECT_TRUE(app->OnFileNew(CWinQNApp::kCmdFileNew));
    InstallHandTracker(nullptr);
    EXPECT_EQ(opened, (QStringList{"<new>", welcome, picture, "<new>"}));
    EXPECT_EQ(types, (std::vector<int>{0, 2, CWinQNApp::kWelcomePictureType, 0}));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(app->IsFirstNew());
}

// A first New that made no document is spent all the same: the next New opens no welcome.
TEST_F(AppTest, AFirstNewThatFailsIsSpent)
{
    bool fails = true;
    app->SetDocumentOpener([this, &fails](int, const QString& path) {
        opened.append(path.isEmpty() ? QStringLiteral("<new>") : path);
        return !std::exchange(fails, false);
    });
    app->SetFirstNew(true);
    EXPECT_FALSE(app->OnFileNew(CWinQNApp::kCmdFileNew));
    EXPECT_FALSE(app->IsFirstNew());
    EXPECT_TRUE(app->OnFileNew(CWinQNApp::kCmdFileNew));
    EXPECT_EQ(opened, (QStringList{"<new>", "<new>"}));
}

TEST_F(AppTest, OnlyAStartOfTheUsersLooksForAHandTracker)
{
    // A program started to serve another one (embedded) tells the user nothing about a device, not even through
    // the first New of a start without files. An ordinary start looks once, with the update check, after the
    // command line has been processed and the event loop runs.
    const struct {
        QStringList arguments;
        int asked;
    } cases[] = {
        {{}, 1},
        {{"/data/a.qndf"}, 1},
        {{"-Embedding"}, 0},
    };
    for (const auto& c : cases) {
        const std::string name = c.arguments.join(u' ').toStdString();
        int asked = 0;
        InstallHandTracker(std::make_unique<CountingHandTracker>(asked));
        app->SetFirstNew(true);
        const bool started = Start(c.arguments);
        const int askedBeforeTheLoop = asked;
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        app->ExitInstance();
        InstallHandTracker(nullptr);
        ASSERT_TRUE(started) << name;
        EXPECT_EQ(askedBeforeTheLoop, 0) << name;
        EXPECT_EQ(asked, c.asked) << name;
    }
}

namespace {

// A window that answers the help request, and asks for help again while answering.
class HelpAnsweringWindow : public CWnd {
public:
    HelpAnsweringWindow() { CreateWindowHandle(nullptr); }
    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM) override
    {
        if (message != CContextHelpHelper::kWmCommandHelp)
            return 0;
        ++asked;
        CQNApp::Instance()->OnHelp();
        return 1;
    }
    int asked = 0;
};

} // namespace

TEST_F(AppTest, TheHelpCommandReachesItsHandlerWhichIgnoresARequestWhileOneRuns)
{
    ASSERT_TRUE(Start({}));
    HelpAnsweringWindow window;
    CWnd* main = GetThreadMainWindow();
    SetThreadMainWindow(&window);
    app->OnHelp();
    EXPECT_EQ(window.asked, 1);
    EXPECT_FALSE(app->InHelp());
    // The help command a dialog sends on the window system's help request reaches the same handler: it has no state
    // of its own for the product's filter to decide.
    EXPECT_TRUE(ExecuteCommand(app, CWinQNApp::kCmdHelp));
    SetThreadMainWindow(main);
    EXPECT_EQ(window.asked, 2);
}

// The id between the release notes and the tips is no help page: nothing of the application handles it.
TEST_F(AppTest, TheIdBetweenTheReleaseNotesAndTheTipsHasNoHandler)
{
    static_assert(HelpTopics::kCmdReleaseNotes + 2 == HelpTopics::kCmdTips);
    const uint32_t between = HelpTopics::kCmdReleaseNotes + 1;
    EXPECT_FALSE(app->OnCmdMsg(between, CCmdTarget::kCommandCode, nullptr));
    CCmdUI state(between);
    EXPECT_FALSE(app->OnCmdMsg(between, CCmdTarget::kUpdateCode, &state));
    // Its neighbours are help pages: their states are the application's to decide.
    for (uint32_t page : {HelpTopics::kCmdReleaseNotes, HelpTopics::kCmdTips}) {
        CCmdUI neighbour(page);
        EXPECT_TRUE(app->OnCmdMsg(page, CCmdTarget::kUpdateCode, &neighbour)) << page;
    }
}
