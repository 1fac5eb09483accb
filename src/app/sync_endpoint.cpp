#include "app/sync_endpoint.h"

#include "platform/ipc/local_socket.h"
#include "platform/system/thread_hand_over.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace {

const QByteArray kTaken(1, '\1');
const QByteArray kRefusedReply(1, '\0');

// Qt's blocking calls and a thread's end order the endpoints' threads through locks of Qt's own, which race
// checkers cannot see. The work of a call goes to the endpoint's thread through gEndpointCall rather than in the
// call's own captures, which Qt writes after any hand-over of ours; the hand-over orders what the endpoint's
// thread did before the caller goes on. One call at a time, for every endpoint.
std::mutex gEndpointCallLock;
std::atomic<const std::function<void()>*> gEndpointCall{nullptr};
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
    const std::lock_guard lock(gEndpointCallLock);
    gEndpointCall.store(&work, std::memory_order_release);
    QMetaObject::invokeMethod(
        context_,
        []() {
            (*gEndpointCall.load(std::memory_order_acquire))();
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
