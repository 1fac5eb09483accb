#include "app/win_qn_app.h"

#include "app/app_exceptions.h"
#include "app/command_filter.h"
#include "app/create_document.h"
#include "app/doc_template.h"
#include "app/main_frame.h"
#include "app/startup_services.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/console_mode.h"
#include "core/data_path.h"
#include "core/message.h"
#include "core_ui/window_icon.h"
#include "files/file_types.h"
#include "platform/system/framework_exception.h"
#include "platform_ui/commands/cmd_ui.h"
#include "platform_ui/commands/command_action.h"
#include "relax/relax_plot.h"
#include "render/image_services.h"
#include "ui/xp_menus.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include <QAction>
#include <QFileDialog>

namespace {

bool OpenThroughDocuments(int fileType, const QString& path)
{
    if (std::getenv("LUMENIC_TRACE_OPENS")) {
        if (path.isEmpty())
            std::fprintf(stderr, "lumenic: new document\n");
        else
            std::fprintf(stderr, "lumenic: open %s\n", path.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    const int kind = path.isEmpty() && fileType == QNFileType::kMolecule ? 2 : 1;
    return CreateNewDocument(kind, path, fileType) != nullptr;
}

// The dialog's "name|patterns|" pairs as Qt's "name (patterns);;" list.
QString QtFilterFromPairs(const QString& pairs)
{
    const QStringList parts = pairs.split(u'|');
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        entries << (parts[i].contains(u'(') ? parts[i] : parts[i] + QStringLiteral(" (") + patterns + u')');
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace

CWinQNApp::CWinQNApp(int& argc, char** argv)
    : CQNApp(argc, argv)
    , opener_(OpenThroughDocuments)
{
    SetCommandFilter(FilterCommandUI);
    SetWindowIconFromResource(nullptr, kAppIconId);
    MapCommands();
}

CWinQNApp::~CWinQNApp()
{
    CloseAllDocuments();
    SetCommandFilter(nullptr);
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
    OnCommand(kCmdAppExit, [](uint32_t) { QApplication::closeAllWindows(); });
    for (uint32_t id : {kCmdFileNew, kCmdFileOpen, kCmdAppExit, kCmdNewMolecule, kCmdNewMolecule2, kCmdOpenIntoWindow})
        OnUpdate(id, [](CCmdUI* ui) {
            if (!FilterCommandUI(ui))
                ui->Enable(true);
        });
}

bool CWinQNApp::NewDocumentFromShell()
{
    return OnFileNew(kCmdFileNew);
}

QString CWinQNApp::WelcomeDocumentPath()
{
    return FindDataPath(QStringLiteral("examples/Welcome.qnmf"));
}

bool CWinQNApp::OnFileNew(uint32_t id)
{
    const int type = id == kCmdFileNew ? QNFileType::kCrystal : QNFileType::kMolecule;
    if (CWnd* frame = GetThreadMainWindow())
        frame->SendMessage(QNMsgInitialOpen, 0, 0);
    const bool made = opener_(type == QNFileType::kCrystal ? 0 : type, QString());
    if (made && std::exchange(firstNew_, false)) {
        const QString welcome = WelcomeDocumentPath();
        if (!welcome.isEmpty()) {
            CDirectOpenScope direct;
            opener_(QNFileType::kMolecule, welcome);
        }
    }
    return made;
}

void CWinQNApp::PromptOpenDocuments()
{
    QString filter;
    for (int kind : {1, 2}) {
        QString entry;
        if (CQNDocTemplate* docTemplate = FindDocTemplate(kind))
            docTemplate->BuildFilter(entry, false, false);
        filter += entry;
    }
    QString pictures;
    if (BuildImageFileFilter(true, &pictures, false) > 0)
        filter += pictures;
    const QStringList chosen
        = QFileDialog::getOpenFileNames(GetMainFrame(), QString(), QString(), QtFilterFromPairs(filter));
    if (chosen.isEmpty())
        return;
    if (chosen.size() > CWinQNMFDrop::kManyFiles && !AskOpenManyFiles(static_cast<int>(chosen.size())))
        return;
    OpenFileList(std::list<QString>(chosen.begin(), chosen.end()), 0);
}

bool CWinQNApp::CreateDocumentForFile(int fileType, const QString& path)
{
    CDirectOpenScope direct;
    return opener_(fileType, path);
}

QWidget* CWinQNApp::MainWindow() const
{
    return GetMainFrame();
}

bool CWinQNApp::CreateMainFrame()
{
    // The main window is the first document frame; it shows nothing until a document goes into it.
    CQNDocWnd* frame = CQNDocTemplate::CreateNewFrame(nullptr);
    if (!frame)
        return false;
    SetThreadMainWindow(frame);
    frame->show();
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
    try {
        result = RunStartup();
    } catch (CQNException& e) {
        e.ReportException();
        result = false;
    } catch (CFrameworkException* e) {
        ExceptionFromMFC(e, kExceptionFatal).ReportException();
        result = false;
    } catch (const std::exception&) {
        ExceptionFromCaught(std::current_exception(), kExceptionFatal).ReportException();
        result = false;
    } catch (...) {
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
        throw CQNXAppInit(kExceptionFatal, 0, __LINE__);
    CStartupServices& services = StartupServices();
    const bool registration = IsRegistrationRun();
    // A second start hands its command line to the running instance and ends. When the running instance
    // does not answer and meanwhile has gone away, this start becomes the instance itself.
    for (int attempt = 0; !services.CheckSingleInstance(!registration); ++attempt) {
        const std::optional<QByteArray> block = CommandLineInfo().Pack();
        if (!block) {
            std::fprintf(stderr,
                "lumenic: a path on the command line is too long to hand over to the running "
                "instance (at most %d characters)\n",
                CQNCommandLineInfo::kSlotUnits - 1);
            throw CQNXNoNewApp(kExceptionMessage, ENAMETOOLONG, __LINE__);
        }
        const int error = services.HandOverCommandLine(*block);
        if (error == 0) {
            startExitCode_ = 0;
            return false;
        }
        if (attempt >= 2) {
            std::fprintf(
                stderr, "lumenic: the running instance did not take the command line: %s\n", std::strerror(error));
            throw CQNXNoNewApp(kExceptionMessage, error, __LINE__);
        }
    }
    services.InstallPreferenceLink();
    if (!menuHookInstalled_) {
        InstallMenuHook();
        menuHookInstalled_ = true;
    }
    SetIdleCommandUpdate([] {
        for (CQNDocWnd* frame : DocumentFrames())
            UpdateCommandActions(frame->findChildren<QAction*>(), frame);
    });
    services.InitialiseGlobals(registration || gConsoleMode);
    if (!gConsoleMode && !registration) {
        if (!CreateMainFrame())
            throw CQNXAppInit(kExceptionFatal, 0, __LINE__);
        if (!ProcessShellCommand(CommandLineInfo()))
            return false;
        // Command lines that other instances handed over meanwhile waited for the main window.
        OnMainWindowCreated();
    }
    return true;
}

int CWinQNApp::ExitInstance()
{
    // Relaxations still running post no more plots to windows that are about to close.
    gAppClosing.store(true);
    OnMainWindowDestroyed();
    SetIdleCommandUpdate(nullptr);
    CloseAllDocuments();
    if (std::exchange(menuHookInstalled_, false))
        RemoveMenuHook();
    return CQNApp::ExitInstance();
}
