#pragma once

#include <QObject>

class QSocketNotifier;

// While it lives, SIGTERM and SIGINT end the event loop instead of the process, so that the program's own
// clean-up (the temporary folder among it) runs as after Exit. The handler only writes a byte to a pipe, which is
// all a signal handler may safely do; the event loop reads it and quits. A second signal, should the loop not get
// there, ends the process as usual.
class CTerminationSignals : public QObject {
public:
    CTerminationSignals();
    ~CTerminationSignals() override;
    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

private:
    void OnSignal();

    QSocketNotifier* notifier_ = nullptr;
};
