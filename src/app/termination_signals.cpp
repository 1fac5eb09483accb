#include "app/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe the handler writes to; -1 while no CTerminationSignals lives.
int gSignalPipe[2] = {-1, -1};
volatile std::sig_atomic_t gSignalled = 0;

void OnTerminationSignal(int number)
{
    gSignalled = number;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
    errno = saved;
}

void SetHandler(void (*handler)(int), int flags)
{
    struct sigaction action { };
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    for (const int number : CTerminationSignals::kSignals)
        ::sigaction(number, &action, nullptr);
}

} // namespace

CTerminationSignals::CTerminationSignals()
{
    if (gSignalPipe[0] >= 0 || ::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    gSignalled = 0;
    notifier_ = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &CTerminationSignals::OnSignal);
    // SA_RESETHAND: a second signal finds the default action again.
    SetHandler(OnTerminationSignal, SA_RESTART | SA_RESETHAND);
}

CTerminationSignals::~CTerminationSignals()
{
    if (!notifier_)
        return;
    SetHandler(SIG_DFL, 0);
    gSignalled = 0;
    delete notifier_;
    ::close(gSignalPipe[0]);
    ::close(gSignalPipe[1]);
    gSignalPipe[0] = gSignalPipe[1] = -1;
}

bool CTerminationSignals::Pending()
{
    return gSignalled != 0;
}

int CTerminationSignals::PendingSignal()
{
    return gSignalled;
}

void CTerminationSignals::OnSignal()
{
    char bytes[16];
    while (::read(gSignalPipe[0], bytes, sizeof bytes) > 0) { }
    requested_ = true;
    // Not quit(), which a window may refuse: the loop must end for the clean-up to run.
    QCoreApplication::exit(0);
}
