#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>

class QTimer;

// The numbered window timers of one control: each id runs at its own period and calls the owner's handler with
// its id on every expiry until it is killed. Controls take their timers from here so that a test can drive
// them on a clock of its own (see the manual timers of the tests).
class CWindowTimers {
public:
    using Handler = std::function<void(uint32_t id)>;

    virtual ~CWindowTimers();
    // Starts the timer, or restarts it with the new period when it runs.
    virtual void Start(uint32_t id, uint32_t periodMs) = 0;
    virtual void Kill(uint32_t id) = 0;
    virtual bool IsRunning(uint32_t id) const = 0;

    void SetHandler(Handler handler) { handler_ = std::move(handler); }

protected:
    void Fire(uint32_t id)
    {
        if (handler_)
            handler_(id);
    }

private:
    Handler handler_;
};

// Timers of the Qt event loop.
class CQtWindowTimers : public CWindowTimers {
public:
    CQtWindowTimers();
    ~CQtWindowTimers() override;

    void Start(uint32_t id, uint32_t periodMs) override;
    void Kill(uint32_t id) override;
    bool IsRunning(uint32_t id) const override;

private:
    QObject owner_;
    std::map<uint32_t, QTimer*> timers_;
};
