#include "app/win_qn_app.h"

#include "app/about_box.h"
#include "app/app_drop_target.h"
#include "app/app_exceptions.h"
#include "app/command_filter.h"
#include "app/create_document.h"
#include "app/doc_kind.h"
#include "app/doc_template.h"
#include "app/hand_tracker.h"
#include "app/help_locations.h"
#include "app/help_topics.h"
#include "app/help_viewer.h"
#include "app/main_frame.h"
#include "app/release_notes.h"
#include "app/shell_registration.h"
#include "app/startup_services.h"
#include "app/trace_opens.h"
#include "app/update_check.h"
#include "app/update_check_commands.h"
#include "app/watchdog.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/console_mode.h"
#include "core/data_path.h"
#include "core/message.h"
#include "core/shell_open.h"
#include "core/status.h"
#include "core_ui/window_icon.h"
#include "files/file_types.h"
#include "model/structure_rec.h"
#include "platform/string_names.h"
#include "platform/strings/string_table.h"
#include "platform_ui/commands/cmd_ui.h"
#include "platform_ui/commands/command_action.h"
#include "prefs/preference_store.h"
#include "relax/relax_plot.h"
#include "render/background.h"
#include "render/image_services.h"
#include "ui/qn_dialog.h"
#include "ui/qn_file_dialog.h"
#include "ui/scoped_flag.h"
#include "ui/xp_menus.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <utility>

#include <QAction>
#include <QLabel>
#include <QTimer>

namespace {

// The handler CWinQNApp took over from CQNApp, and whether its own must come back before the next event.
std::atomic<std::new_handler> gAppAllocationHandler{nullptr};
std::atomic<bool> gReinstallAllocationHandler{false};

bool OpenThroughDocuments(int fileType, const QString& path)
{
    TraceOpen(path.isEmpty() ? QStringLiteral("new document") : QStringLiteral("open ") + path);
    const int kind = path.isEmpty() && fileType == QNFileType::kMolecule ? DocKind::kMolecule : DocKind::kCrystal;
    return CreateNewDocument(kind, path, fileType) != nullptr;
}

// The welcome picture is laid from the view's top left corner (tiled), where the name it carries keeps clear of the
// molecule at every size of the window: centred, its name stayed near the middle, under the molecule, which grows
// with the window.
void LayWelcomePictureFromTheCorner(const QString& picture)
{
    CQNDocWnd* frame = ActiveStructureWindow();
    CWinQNDoc* document = frame ? frame->GetActiveDocument() : nullptr;
    StructureRec* structure = document ? document->GetStructure() : nullptr;
    if (structure && structure->display.backPictureKey == picture)
        structure->display.backPicLayout = kBackPicTile;
}

} // namespace

CWinQNApp::CWinQNApp(int& argc, char** argv)
    : CQNApp(argc, argv)
    , opener_(OpenThroughDocuments)
{
    SetCommandFilter(FilterCommandUI);
    SetWindowIconFromResource(nullptr, kAppIconId);
    MapCommands();
    gAppAllocationHandler = std::set_new_handler(&CWinQNApp::OnAllocationFailure);
}

CWinQNApp::~CWinQNApp()
{
    CloseAllDocuments();
    SetCommandFilter(nullptr);
    std::set_new_handler(gAppAllocationHandler.exchange(nullptr));
    gReinstallAllocationHandler = false;
}

void CWinQNApp::OnAllocationFailure()
{
    const std::new_handler appHandler = gAppAllocationHandler.load();
    std::set_new_handler(appHandler);
    gReinstallAllocationHandler = true;
    if (appHandler)
        appHandler();
    throw std::bad_alloc();
}

bool CWinQNApp::notify(QObject* receiver, QEvent* event)
{
    if (gReinstallAllocationHandler.load(std::memory_order_relaxed) && gReinstallAllocationHandler.exchange(false))
        std::set_new_handler(&CWinQNApp::OnAllocationFailure);
    return CQNApp::notify(receiver, event);
}

CWinQNApp* CWinQNApp::Instance()
{
    return dynamic_cast<CWinQNApp*>(QCoreApplication::instance());
}

void CWinQNApp::SetDocumentOpener(DocumentOpener opener)
{
    opener_ = opener ? std::move(opener) : DocumentOpener(OpenThroughDocuments);
}

CWinQNMainFrame* CWinQNApp::GetMainFrame() const
{
    return dynamic_cast<CWinQNMainFrame*>(GetThreadMainWindow());
}

void CWinQNApp::MapCommands()
{
    OnCommandRange(kCmdFileNew, kCmdFileNew, [this](uint32_t id) { OnFileNew(id); });
    OnCommandRange(kCmdNewMolecule, kCmdNewMolecule2, [this](uint32_t id) { OnFileNew(id); });
    OnCommand(kCmdFileOpen, [this](uint32_t) { PromptOpenDocuments(); });
    OnCommand(kCmdOpenIntoWindow, [this](uint32_t) {
        CDirectOpenScope direct;
        PromptOpenDocuments();
    });
    OnCommand(kCmdAppExit, [](uint32_t) {
        // The palettes close as part of the ending, not as a user's choice to keep: their close handlers store
        // and share nothing while this is set.
        CQNDialog::SetAppClosing(true);
        QApplication::closeAllWindows();
        // A window that refused to close keeps the program running.
        for (const QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && dynamic_cast<const CQNDocWnd*>(window))
                CQNDialog::SetAppClosing(false);
    });
    OnCommand(kCmdAbout, [this](uint32_t) { ShowAboutBox(); });
    OnCommand(kCmdRegisterFileTypes, [this](uint32_t) { RegisterFileTypesFromCommand(); });
    OnCommand(kCmdHelp, [this](uint32_t) { OnHelp(); });
    OnCommandRange(
        CExamplesMenu::kFirstExampleId, CExamplesMenu::kLastExampleId, [this](uint32_t id) { OpenExample(id); });
    // The help pages and web pages (kUpdateCheckNotify and kCheckForUpdate belong to the update check).
    const auto openHelp = [](uint32_t id) { OpenHelp(id); };
    OnCommandRange(HelpTopics::kCmdCredits, HelpTopics::kCmdCredits, openHelp);
    // 32775 lies between them and is no command of this program.
    OnCommandRange(HelpTopics::kCmdLibrarySearch, HelpTopics::kCmdReleaseNotes, openHelp);
    OnCommandRange(HelpTopics::kCmdTips, HelpTopics::kCmdTutorial, openHelp);
    OnCommandRange(HelpTopics::kCmdUserGuide, HelpTopics::kLastDialogPage, openHelp);
    OnCommand(HelpTopics::kCmdHelpTopics, openHelp);
    const auto enable = [](CCmdUI* ui) {
        if (!FilterCommandUI(ui))
            ui->Enable(true);
    };
    for (uint32_t id : {kCmdFileNew, kCmdFileOpen, kCmdAppExit, kCmdNewMolecule, kCmdNewMolecule2, kCmdOpenIntoWindow,
             kCmdAbout, HelpTopics::kCmdHelpTopics, HelpTopics::kCmdCredits})
        OnUpdate(id, enable);
    OnUpdateRange(HelpTopics::kCmdLibrarySearch, HelpTopics::kCmdReleaseNotes, enable);
    OnUpdateRange(HelpTopics::kCmdTips, HelpTopics::kCmdTutorial, enable);
    OnUpdateRange(HelpTopics::kCmdUserGuide, HelpTopics::kLastDialogPage, enable);
    MapUpdateCheckCommands(*this);
}

bool CWinQNApp::NoDocumentShown()
{
    const std::vector<CQNDocWnd*> frames = DocumentFrames();
    return std::all_of(frames.begin(), frames.end(), [](const CQNDocWnd* frame) { return frame->IsEmpty(); });
}

bool CWinQNApp::NewDocumentFromShell()
{
    return OnFileNew(kCmdFileNew);
}

QString CWinQNApp::WelcomeDocumentPath()
{
    return FindDataPath(QStringLiteral("Welcome.qnmf"));
}

QString CWinQNApp::WelcomePicturePath()
{
    return FindDataPath(QStringLiteral("Welcome.png"));
}

bool CWinQNApp::OnFileNew(uint32_t id)
{
    // The command this application handed to a new window came back: the window had no use for it.
    if (forwardedNew_ != 0 && std::exchange(forwardedNew_, 0) == id)
        return false;
    const int type = id == kCmdFileNew ? QNFileType::kCrystal : QNFileType::kMolecule;
    if (CWnd* frame = GetThreadMainWindow())
        frame->SendMessage(QNMsgInitialOpen, 0, 0);
    const std::vector<CQNDocWnd*> before = DocumentFrames();
    const bool made = opener_(type == QNFileType::kCrystal ? 0 : type, QString());
    // The first New of the start is spent whether or not it made a document: the welcome belongs to that one.
    const bool first = std::exchange(firstNew_, false);
    if (!made)
        return false;
    if (first) {
        CDirectOpenScope direct;
        if (const QString welcome = WelcomeDocumentPath(); !welcome.isEmpty())
            opener_(QNFileType::kMolecule, welcome);
        if (const QString picture = WelcomePicturePath(); !picture.isEmpty() && opener_(kWelcomePictureType, picture))
            LayWelcomePictureFromTheCorner(picture);
        if (!processingStartCommand_)
            CheckHandTracker();
        return true;
    }
    // Later News: the new window carries the command out itself (an empty window becomes the welcome molecule).
    for (CQNDocWnd* frame : DocumentFrames()) {
        if (std::find(before.begin(), before.end(), frame) != before.end())
            continue;
        forwardedNew_ = id;
        CQNMsgMenuCmd(frame, id).Send(CQNMessage::kAsync);
        // Once the window has had the command, a New is the user's again.
        QMetaObject::invokeMethod(
            this, [this] { forwardedNew_ = 0; }, Qt::QueuedConnection);
        break;
    }
    return true;
}

void CWinQNApp::RegisterFileTypesFromCommand()
{
    // The user chooses the defaults in the dialog, and the types are registered for this user.
    CQNCommandLineInfo& info = CommandLineInfo();
    info.defTypesAsk = true;
    info.perUser = true;
    RegisterFileTypesFromProgram(info);
}

void CWinQNApp::PromptOpenDocuments()
{
    const QStringList chosen = OpenFilesDialog({DocKind::kCrystal, DocKind::kMolecule}, 0, false, true);
    if (chosen.isEmpty())
        return;
    if (chosen.size() > CWinQNMFDrop::kManyFiles && !AskOpenManyFiles(static_cast<int>(chosen.size())))
        return;
    OpenFileList(std::list<QString>(chosen.begin(), chosen.end()), 0);
}

QStringList CWinQNApp::OpenFilesDialog(
    const std::vector<int>& kinds, int defaultKind, bool addAllFiles, bool addPictures) const
{
    QString filter;
    int entries = 0;
    int preselected = 0;
    // With more than one kind, the first entry admits every kind of document: a user who opens the dialog finds
    // each document listed under the filter it shows first, where one kind's entry hid the others' documents.
    QStringList allPatterns;
    for (const int kind : kinds)
        if (const CQNDocTemplate* docTemplate = FindDocTemplate(kind))
            allPatterns << docTemplate->FilterPatterns();
    if (kinds.size() > 1 && !allPatterns.isEmpty()) {
        const QString patterns = allPatterns.join(u';');
        filter = LoadResString(StringIds::kAllDocumentsFilter) + QStringLiteral(" (") + patterns + QStringLiteral(")|")
            + patterns + u'|';
        entries = 1;
    }
    for (size_t i = 0; i < kinds.size(); ++i) {
        const bool last = i + 1 == kinds.size();
        QString entry;
        if (CQNDocTemplate* docTemplate = FindDocTemplate(kinds[i])) {
            const int added
                = docTemplate->BuildFilter(entry, last && addAllFiles && !addPictures, last && !addPictures);
            if (kinds[i] == defaultKind && added > 0)
                preselected = entries + 1;
            entries += added;
        }
        filter += entry;
    }
    if (addPictures) {
        QString pictures;
        entries += BuildImageFileFilter(true, &pictures, false);
        filter += pictures.isEmpty() ? QStringLiteral("|") : pictures;
    }
    // Without a default kind the first entry is chosen, so the dialog opens on the documents (the picture formats
    // come last). A filter chosen here is always given, so the dialog does not put the one remembered for the list
    // in its place.
    if (preselected == 0 && entries > 0)
        preselected = 1;
    // The dialog belongs to the window whose command opened it, which the window manager keeps it over and gives the
    // front back to when it closes: owned by the first window, it would bring that one over the window in use.
    CQNDocWnd* owner = DocumentWindowInUse();
    CQNFileDialog dialog(true, QString(), QString(), OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, filter, owner);
    dialog.filterIndex = preselected;
    dialog.maxFile = kOpenNameBufferUnits;
    const int result = dialog.DoModal();
    if (owner)
        owner->update();
    if (result != IDOK)
        return {};
    return dialog.selectedPaths.isEmpty() ? QStringList{dialog.GetPathName()} : dialog.selectedPaths;
}

bool CWinQNApp::CreateDocumentForFile(int fileType, const QString& path)
{
    CDirectOpenScope direct;
    return opener_(fileType, path);
}

int CWinQNApp::BuildExamplesMenu()
{
    // Without a data folder there are no examples: a relative name would be looked up in the working folder.
    const QString install = GetInstallFolder();
    return examples_.Build(install.isEmpty() ? QString() : install + QStringLiteral("examples"));
}

bool CWinQNApp::OpenExample(uint32_t id)
{
    const QString path = examples_.PathOf(id);
    return !path.isEmpty() && OpenDocumentFile(path);
}

void CWinQNApp::ShowAboutBox()
{
    // Over the window it was asked from, as the Open dialog.
    CQNDocWnd* owner = DocumentWindowInUse();
    CQNAboutDlg about(AboutTexts::Current(productName_), owner);
    TraceOpen(QStringLiteral("about ") + about.VersionLabel()->text());
    about.exec();
    if (owner)
        owner->update();
}

bool CWinQNApp::FinishInitInstance()
{
    if (IsRegistrationRun())
        return true;
    CheckReleaseNotes(OpenReleaseNotes);
    return true;
}

bool CWinQNApp::CreateMainFrame(bool show)
{
    // The main window is the first document frame; it shows nothing until a document goes into it.
    CQNDocWnd* frame = CQNDocTemplate::CreateNewFrame(nullptr, show);
    if (!frame)
        return false;
    SetThreadMainWindow(frame);
    if (show)
        frame->show();
    else
        frame->KeepOffScreen();
    return true;
}

void CWinQNApp::SetFailed(bool failed, bool force)
{
    if (CWinQNMainFrame* frame = GetMainFrame(); failed && !IsFailed() && frame)
        CQNMsgTarget(frame->GetSafeHwnd(), QNMsgScreenMode, 0, 0).Send(CQNMessage::kSync);
    CQNApp::SetFailed(failed, force);
}

bool CWinQNApp::InitInstance()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    bool result = false;
    startExitCode_ = 1;
    printRun_ = false;
    try {
        result = RunStartup();
    } catch (...) {
        // Judged as the event loop judges it: an allocation that failed while memory is left is the message the user
        // dismisses, not the end of the program for want of memory. Either way the start fails.
        ReportEscapedException(std::current_exception());
        result = false;
    }
    if (result && IsRegistrationRun()) {
        // Registering the document types is the whole of a registration run.
        startExitCode_ = 0;
        result = false;
    }
    return result;
}

// The steps of the start-up that run under its exception handler; false ends the program.
bool CWinQNApp::RunStartup()
{
    if (!CQNApp::InitInstance())
        throw CQNXAppInit(kExceptionFatal, 0, 218);
    CStartupServices& services = StartupServices();
    const bool registration = IsRegistrationRun();
    // A second start hands its command line to the running instance and ends. When the running instance
    // does not answer and meanwhile has gone away, this start becomes the instance itself. A run without a user
    // interface is never the running instance: it shows no window, so files handed to it would never open while
    // their start ended as if they had.
    // The block is packed once, at the first attempt that hands over: packing walks the folders named, whole.
    std::optional<QByteArray> block;
    for (int attempt = 0; !services.CheckSingleInstance(!registration && !gConsoleMode); ++attempt) {
        if (!block)
            block = CommandLineInfo().Pack();
        if (!block) {
            std::fprintf(stderr,
                "lumenic: the command line cannot be handed over to the running instance: a path on it is longer "
                "than %d characters, or it names more than %zu files\n",
                CQNCommandLineInfo::kSlotUnits - 1, CQNCommandLineInfo::kMaxHandedOverFiles);
            throw CQNXNoNewApp(kExceptionMessage, ENAMETOOLONG, 230);
        }
        const int error = services.HandOverCommandLine(*block);
        if (error == 0) {
            startExitCode_ = 0;
            return false;
        }
        if (attempt >= 2) {
            std::fprintf(
                stderr, "lumenic: the running instance did not take the command line: %s\n", std::strerror(error));
            throw CQNXNoNewApp(kExceptionMessage, error, 240);
        }
    }
    services.InstallPreferenceLink();
    if (!menuHookInstalled_) {
        InstallMenuHook();
        menuHookInstalled_ = true;
    }
    SetIdleCommandUpdate([] {
        for (CQNDocWnd* frame : DocumentFrames())
            frame->UpdateCommandStates();
    });
    {
        // The step shows as the current status while it runs.
        const CStatus step(u"Initialising globals.");
        services.InitialiseGlobals(registration || gConsoleMode);
    }
    // A stop reported by a handler that ran in a step of the start ends the start there, as a stop thrown by the
    // step itself would: later steps would show windows and open documents only to close them with the program.
    if (IsFailed())
        return false;
    if (registration && RunShellRegistration(CommandLineInfo()) != 0)
        return false;
    if (!gConsoleMode && !registration) {
        // Every structure window's Minerals menu lists these.
        BuildExamplesMenu();
        // A main window that waits for documents named on the command line stays off the screen until one goes
        // into it: when none can be opened, the user meets the message alone, not an empty window behind it.
        const bool printing = CommandLineInfo().IsPrintCommand();
        printRun_ = printing;
        const bool opensFiles = printing || (CommandLineInfo().IsFileCommand() && !CommandLineInfo().Files().empty());
        if (!CreateMainFrame(!opensFiles))
            throw CQNXAppInit(kExceptionFatal, 0, 255);
        // The start-up looks for a hand tracker itself, after the update check: the New of a start without files
        // is no user's first New.
        bool processed = false;
        {
            const CScopedFlag startingUp(processingStartCommand_);
            processed = ProcessShellCommand(CommandLineInfo());
        }
        if (IsFailed())
            return false;
        // The documents named for printing were opened for that alone: once each has printed, or the user has
        // been told why not, the run ends.
        if (printing) {
            startExitCode_ = ShellPrinted() ? 0 : 1;
            return false;
        }
        // Each document that failed to open has been reported by its open. When none of them opened, the start
        // ends there: there is nothing the user asked for to show. When one did, the program goes on: ending would
        // close, with the program, a document the user asked for just after it appeared.
        // Files another start handed over meanwhile were taken, and that start has ended: they still open.
        if (!processed && NoDocumentShown() && !HandOversWaiting())
            return false;
        // Whatever became of the documents, the program keeps a window the user can work from.
        if (CWinQNMainFrame* main = GetMainFrame(); main && !main->IsShownOnScreen())
            main->ShowOnScreen();
        // Command lines that other instances handed over meanwhile waited for the main window.
        OnMainWindowCreated();
        RegisterAppDropTargetFactory();
        // The start-up check runs once the event loop does, and talks to the server in the background. An
        // embedded start keeps to the check interval; it is a start by another program to serve it, no start of
        // the user's, so it says nothing about a hand-tracking device.
        QTimer::singleShot(0, this, [embedded = CommandLineInfo().runEmbedded] {
            ApplicationUpdateChecker().RunUpdateCheck(true, !embedded);
            if (!embedded)
                CheckHandTracker();
        });
    } else if (!registration) {
        // A start without a user interface checks too, keeping to the check interval; what it has to tell goes to
        // standard error.
        QTimer::singleShot(0, this, [] { ApplicationUpdateChecker().RunUpdateCheck(true, false); });
    }
    return FinishInitInstance();
}

int CWinQNApp::ExitInstance()
{
    StopWatchdog();
    EndApplicationUpdateCheck();
    // Relaxations still running post no more plots to windows that are about to close.
    gAppClosing.store(true);
    CQNDialog::SetAppClosing(true);
    OnMainWindowDestroyed();
    SetIdleCommandUpdate(nullptr);
    CloseAllDocuments();
    if (std::exchange(menuHookInstalled_, false))
        RemoveMenuHook();
    delete CQNHelpViewer::Instance();
    return CQNApp::ExitInstance();
}
