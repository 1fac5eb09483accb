// Handing work to another process of the program: a new instance, or the running instance's drop target.
#include "app/app_drop_target.h"
#include "app/qn_app.h"
#include "core/core_exceptions.h"
#include "core/process_utils.h"
#include "platform/ipc/local_socket.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>

namespace {

// How long the running instance may take to show itself and take the files.
constexpr int kDropTimeoutMs = 10000;

QString gNewInstanceProgram;

} // namespace

void CQNApp::SetNewInstanceProgram(const QString& path)
{
    gNewInstanceProgram = path;
}

bool CQNApp::LaunchNewInstance()
{
    QString program = gNewInstanceProgram;
    if (program.isEmpty())
        program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    errno = 0;
    handledElsewhere_ = !program.isEmpty() && CUtils::LaunchProcess(program, QStringList());
    const int error = program.isEmpty() ? ENOENT : errno;
    if (!handledElsewhere_)
        CQNXNoNewApp(kExceptionMessage, error, 245).ReportException();
    return handledElsewhere_;
}

bool CQNApp::HandOverFilesByDrop(const std::list<QString>& files)
{
    if (files.empty())
        return LaunchNewInstance();
    handledElsewhere_ = false;
    QByteArray reply;
    const int error = LocalRequest(AppDropTargetName(), PackDroppedFiles(files), &reply, kDropTimeoutMs);
    // The target exists once it has answered; what became of each file is the running instance's to report.
    handledElsewhere_ = error == 0 && reply.startsWith(kAppDropReplyTag);
    if (!handledElsewhere_)
        CQNXNoNewApp(kExceptionMessage, error != 0 ? error : EPROTO, 250).ReportException();
    return handledElsewhere_;
}
