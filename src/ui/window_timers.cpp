/*
 * Runs the numbered timers on QTimer objects, one per id, made at the first start and kept after a
 * kill, which only stops them.
 */
#include "ui/window_timers.h"

#include <QTimer>

CWindowTimers::~CWindowTimers() = default;

CQtWindowTimers::CQtWindowTimers() = default;

CQtWindowTimers::~CQtWindowTimers() = default; // the timers are children of owner_

void CQtWindowTimers::Start(uint32_t id, uint32_t periodMs)
{
    QTimer*& timer = timers_[id];
    if (!timer) {
        timer = new QTimer(&owner_);
        // Connected once, at creation: connecting at each start would call the handler several
        // times per expiry.
        QObject::connect(timer, &QTimer::timeout, &owner_, [this, id] { Fire(id); });
    }
    timer->start(static_cast<int>(periodMs));
}

void CQtWindowTimers::Kill(uint32_t id)
{
    if (const auto it = timers_.find(id); it != timers_.end())
        it->second->stop();
}

bool CQtWindowTimers::IsRunning(uint32_t id) const
{
    const auto it = timers_.find(id);
    return it != timers_.end() && it->second->isActive();
}
