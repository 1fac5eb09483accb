#include "app/sync_endpoint.h"

#include "platform/ipc/local_socket.h"
#include "platform/system/thread_hand_over.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <cerrno>

namespace {

const QByteArray kTaken(1, '\1');
const QByteArray kRefusedReply(1, '\0');

// Qt's blocking calls and a thread's end order the endpoints' threads through locks of Qt's own; these hand-overs
// show that to race checkers. One for every endpoint: a call takes it over before it reads anything of its own.
CThreadHandOver gEndpointHandOver;

} // namespace

CSyncEndpoint::CSyncEndpoint(Receiver receiver)
    : receiver_(std::move(receiver))
    , thread_(std::make_unique<QThread>())
    , context_(new QObject)
{
    thread_->setObjectName(QStringLiteral("sync endpoint"));
    context_->moveToThread(thread_.get());
    // What the thread did last is the destructor's once wait() returns.
    QObject::connect(
        thread_.get(), &QThread::finished, thread_.get(), [] { gEndpointHandOver.Release(); }, Qt::DirectConnection);
    thread_->start();
}

CSyncEndpoint::~CSyncEndpoint()
{
    RunOnEndpointThread([this]() { delete server_; });
    server_ = nullptr;
    thread_->quit();
    thread_->wait();
    gEndpointHandOver.Acquire();
    delete context_;
}

void CSyncEndpoint::RunOnEndpointThread(const std::function<void()>& work)
{
    gEndpointHandOver.Release();
    QMetaObject::invokeMethod(
        context_,
        [&work]() {
            gEndpointHandOver.Acquire();
            work();
            gEndpointHandOver.Release();
        },
        Qt::BlockingQueuedConnection);
    gEndpointHandOver.Acquire();
}

QString CSyncEndpoint::EndpointName(uint32_t id)
{
    return QStringLiteral("sync-%1").arg(id, 8, 16, QLatin1Char('0'));
}

int CSyncEndpoint::Listen(uint32_t id)
{
    int result = EINVAL;
    RunOnEndpointThread([this, id, &result]() {
        delete server_;
        server_ = new CLocalServer(
            [this](const QByteArray& request) { return receiver_(request) ? kTaken : kRefusedReply; });
        result = server_->Listen(EndpointName(id));
    });
    listening_ = result == 0;
    return result;
}

bool CSyncEndpoint::Deliver(uint32_t id, const QByteArray& record)
{
    QByteArray reply;
    return id != 0 && LocalRequest(EndpointName(id), record, &reply, kDeliveryTimeoutMs) == 0 && reply == kTaken;
}
