#include "app/app_drop_target.h"

#include "app/qn_app.h"
#include "app/single_instance.h"
#include "core/app_messages.h"
#include "core_ui/window_utils.h"
#include "platform/ipc/local_socket.h"
#include "platform/messages/message_queue.h"
#include "platform/messages/thread_id.h"
#include "platform/messages/window.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

// The product's fixed GUID names the target, as it names the instance lock.
constexpr char kAppDropTargetBaseName[] = "Lumenic-DropTarget-7e1c04a9-3f58-4d21-9a6e-c2b5d8f01374";
constexpr char kRequestTag[] = "QNDT";
constexpr qsizetype kTagSize = 4;

// One factory a process, from its registration at start-up until the application ends (or goes with the application
// object when that ends first).
QPointer<CLocalServer> gFactory;

// Drops the files of one request on a target of their own, as one drag of them all: one question about many files,
// and Escape stops the series, as for a drop on the main window.
void DropHandedFiles(const std::list<QString>& files)
{
    // One target for each request, as the factory makes one object for each creation.
    CQNAppDropTarget target;
    const QStringList names(files.begin(), files.end());
    if (target.OnDragEnter(nullptr, names, QPoint()))
        target.OnDrop(nullptr, names, QPoint());
    else
        target.OnDragLeave(nullptr);
}

QByteArray HandleDropRequest(const QByteArray& request)
{
    std::optional<std::list<QString>> files = UnpackDroppedFiles(request);
    if (!files)
        return {};
    // The drop may ask the user first: it runs once the other process has its answer, which would otherwise wait on
    // the user and could run out of time while the files still open.
    QTimer::singleShot(0, QCoreApplication::instance(), [files = std::move(*files)] {
        try {
            DropHandedFiles(files);
        } catch (...) {
            if (CQNApp* app = CQNApp::Instance())
                app->HandleEscapedException(std::current_exception());
        }
    });
    return QByteArray(kAppDropReplyTag);
}

} // namespace

CQNAppDropTarget::CQNAppDropTarget()
{
    if (CWnd* main = GetThreadMainWindow())
        mainWindow_ = main->GetSafeHwnd();
    if (IsWindow(mainWindow_))
        SendMessage(mainWindow_, QNMsgInitialOpen, 0, 0);
}

QWidget* CQNAppDropTarget::DropWindow(QWidget* window) const
{
    return window ? window : dynamic_cast<QWidget*>(FromHandlePermanent(mainWindow_));
}

bool CQNAppDropTarget::OnDragEnter(QWidget*, const QStringList&, QPoint)
{
    dragging_ = true;
    accepting_ = true;
    return true;
}

bool CQNAppDropTarget::OnDragOver(QWidget*, QPoint)
{
    dragging_ = true;
    accepting_ = true;
    return true;
}

bool CQNAppDropTarget::OnDrop(QWidget* window, const QStringList& names, QPoint point)
{
    dragging_ = true;
    accepting_ = true;
    bool result = false;
    try {
        result = CQNDropTarget::OnDrop(window, names, point);
        if (result)
            CUtils::ForceForegroundWindow(DropWindow(window));
    } catch (...) {
        result = false;
    }
    return result;
}

void CQNAppDropTarget::ShowDropFeedback(QWidget*, QPoint, bool)
{
}

void CQNAppDropTarget::EndDrop(QWidget* window, std::list<QString>& list)
{
    CQNDropTarget::EndDrop(window, list);
    if (!list.empty())
        PostThreadMessage(CurrentThreadId(), QNMsgOpenDocumentFilesAsync, 0, 0,
            std::make_unique<MessageRecordOf<std::list<QString>>>(list));
}

bool CQNAppDropTarget::BeginDrop(QWidget* window, std::list<QString>& list)
{
    if (!AskAboutManyFiles(list) || !CQNDropTarget::BeginDrop(window, list))
        return false;
    if (auto* target = dynamic_cast<CWnd*>(window))
        target->SendMessage(QNMsgInitialOpen, 0, 0);
    else if (IsWindow(mainWindow_))
        SendMessage(mainWindow_, QNMsgInitialOpen, 0, 0);
    return true;
}

bool CQNAppDropTarget::OpenPath(QWidget*, QPoint, const QString&)
{
    return true;
}

bool CQNAppDropTarget::AcceptsPath(QWidget*, const QString& path)
{
    return QFileInfo::exists(path);
}

QString AppDropTargetName()
{
    return DecorateObjectName(QLatin1String(kAppDropTargetBaseName), kAppObjectNameScope);
}

QByteArray PackDroppedFiles(const std::list<QString>& files)
{
    // Each name ends with a zero byte, which no path holds.
    QByteArray request(kRequestTag);
    for (const QString& file : files)
        request += file.toUtf8() + '\0';
    return request;
}

std::optional<std::list<QString>> UnpackDroppedFiles(const QByteArray& request)
{
    if (!request.startsWith(kRequestTag))
        return std::nullopt;
    const QByteArray names = request.mid(kTagSize);
    if (!names.isEmpty() && !names.endsWith('\0'))
        return std::nullopt;
    std::list<QString> files;
    qsizetype start = 0;
    while (start < names.size()) {
        const qsizetype end = names.indexOf('\0', start);
        if (end == start)
            return std::nullopt;
        files.push_back(QString::fromUtf8(names.mid(start, end - start)));
        start = end + 1;
    }
    return files;
}

bool RegisterAppDropTargetFactory()
{
    if (!gFactory)
        gFactory = new CLocalServer(HandleDropRequest, QCoreApplication::instance());
    if (!gFactory->IsListening())
        gFactory->Listen(AppDropTargetName());
    return gFactory->IsListening();
}

void RevokeAppDropTargetFactory()
{
    // No other start may hand its files to an instance that is ending: the server's name goes with it (and the
    // pointer clears itself).
    delete gFactory.data();
}
