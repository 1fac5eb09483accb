#pragma once

// What the tests of the structure window's commands need besides a window: answers to the questions the
// commands ask, the lines they write to the log, and the atom sets they leave.
#include "core/app_messages.h"
#include "core/console_mode.h"
#include "core/desktop_services.h"
#include "core/log_feed.h"
#include "core/sound_utils.h"
#include "core/status_manager.h"
#include "model/structure_rec.h"
#include "platform/messages/window.h"
#include "question_answerer.h"

#include <QString>
#include <QStringList>

#include <set>
#include <vector>

// Stands in for the log window while it exists and keeps what reaches it: the text lines (LogString and
// LogStringBuffer) and the flush and show requests.
class LogCatcher : public CWnd {
public:
    LogCatcher()
    {
        CreateWindowHandle(nullptr);
        gLogWnd = this;
    }
    ~LogCatcher() override { gLogWnd = nullptr; }

    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM lParam) override
    {
        if (message == QNMsgLogString || message == QNMsgLogStringBuffer)
            lines.push_back(*reinterpret_cast<const QString*>(lParam));
        else if (message == QNMsgLogFlush)
            flushes.push_back(lParam);
        else if (message == QNMsgLogShow)
            ++shows;
        return 1;
    }

    QStringList lines;
    std::vector<LPARAM> flushes;
    int shows = 0;
};

inline std::set<int> SelectedAtoms(const StructureRec* s)
{
    std::set<int> out;
    for (int i = 0; i < s->numAtoms; ++i)
        if (s->atoms[i].selected)
            out.insert(i);
    return out;
}

inline std::set<int> HiddenAtoms(const StructureRec* s)
{
    std::set<int> out;
    for (int i = 0; i < s->numAtoms; ++i)
        if (!s->atoms[i].visible)
            out.insert(i);
    return out;
}

inline std::set<int> BondedTo(const StructureRec* s, int atom)
{
    std::set<int> out;
    for (int b = 0; b < s->atoms[atom].numBonds; ++b)
        out.insert(std::abs(s->atoms[atom].bonds[b]));
    return out;
}

// The atoms reached from `start` over bonds through visible atoms (start included), by a breadth-first walk.
inline std::set<int> ReachableFrom(const StructureRec* s, int start)
{
    std::set<int> seen{start};
    std::vector<int> queue{start};
    for (size_t k = 0; k < queue.size(); ++k)
        for (int next : BondedTo(s, queue[k]))
            if (s->atoms[next].visible && seen.insert(next).second)
                queue.push_back(next);
    return seen;
}
