#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// While it lives, SIGTERM, SIGINT, SIGHUP and SIGQUIT end the event loop instead of the process, so that the program's
// own clean-up (the temporary folder among it) runs as after Exit. The handler only writes a byte to a pipe, which is
// all a signal handler may safely do; the event loop reads it and quits. A second signal, should the loop not get
// there, ends the process as usual. A signal that comes before the event loop runs (an alert of the start-up
// was open, whose own loop it ended) is kept, so that the loop is not started at all.
class CTerminationSignals : public QObject {
public:
    CTerminationSignals();
    ~CTerminationSignals() override;
    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

    // The signals it answers. A closed terminal (SIGHUP) and Ctrl+\ (SIGQUIT) end the program as the desktop
    // (SIGTERM) and Ctrl+C (SIGINT) do: with its clean-up, not with a temporary folder and a socket left behind.
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

    // Whether a signal asked the program to end.
    bool Requested() const { return requested_; }
    // Whether a signal came while one of these lives, seen at once: work that runs before or outside the event
    // loop (a registration run) asks this between its steps and stops.
    static bool Pending();
    // That signal's number, 0 when none came: what a run that ends by the signal's own action, once its clean-up
    // is done, raises again.
    static int PendingSignal();

private:
    void OnSignal();

    QSocketNotifier* notifier_ = nullptr;
    bool requested_ = false;
};
