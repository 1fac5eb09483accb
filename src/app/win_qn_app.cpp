#include "app/win_qn_app.h"

#include "app/app_exceptions.h"
#include "app/main_frame.h"
#include "app/startup_services.h"
#include "core/app_messages.h"
#include "core/console_mode.h"
#include "core/message.h"
#include "platform/system/framework_exception.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

bool AnnounceDocument(int, const QString& path)
{
    if (path.isEmpty())
        std::fprintf(stderr, "lumenic: new document\n");
    else
        std::fprintf(stderr, "lumenic: open %s\n", path.toLocal8Bit().constData());
    std::fflush(stderr);
    return true;
}

} // namespace

CWinQNApp::CWinQNApp(int& argc, char** argv)
    : CQNApp(argc, argv)
    , opener_(AnnounceDocument)
{
}

CWinQNApp::~CWinQNApp() = default;

CWinQNApp* CWinQNApp::Instance()
{
    return dynamic_cast<CWinQNApp*>(QCoreApplication::instance());
}

void CWinQNApp::SetDocumentOpener(DocumentOpener opener)
{
    opener_ = opener ? std::move(opener) : DocumentOpener(AnnounceDocument);
}

bool CWinQNApp::CreateDocumentForFile(int fileType, const QString& path)
{
    CDirectOpenScope direct;
    return opener_(fileType, path);
}

QWidget* CWinQNApp::MainWindow() const
{
    return mainFrame_.get();
}

bool CWinQNApp::CreateMainFrame()
{
    mainFrame_ = std::make_unique<CWinQNMainFrame>();
    mainFrame_->show();
    return true;
}

void CWinQNApp::SetFailed(bool failed, bool force)
{
    if (failed && !IsFailed() && mainFrame_)
        CQNMsgTarget(mainFrame_->GetSafeHwnd(), QNMsgScreenMode, 0, 0).Send(CQNMessage::kSync);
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
    CStartupServices& services = startupServices();
    const bool registration = IsRegistrationRun();
    // A second start hands its command line to the running instance and ends. When the running instance
    // does not answer and meanwhile has gone away, this start becomes the instance itself.
    for (int attempt = 0; !services.CheckSingleInstance(!registration); ++attempt) {
        const std::optional<QByteArray> block = commandLineInfo().Pack();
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
    services.InitialiseGlobals(registration || gConsoleMode);
    if (!gConsoleMode && !registration) {
        if (!CreateMainFrame())
            throw CQNXAppInit(kExceptionFatal, 0, __LINE__);
        if (!ProcessShellCommand(commandLineInfo()))
            return false;
        // Command lines that other instances handed over meanwhile waited for the main window.
        OnMainWindowCreated();
    }
    return true;
}

int CWinQNApp::ExitInstance()
{
    OnMainWindowDestroyed();
    mainFrame_.reset();
    return CQNApp::ExitInstance();
}
