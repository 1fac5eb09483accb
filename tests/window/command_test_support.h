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

#include <QString>
#include <QStringList>

#include <set>
#include <vector>

// Answers every alert with one button and keeps the alerts' titles, for the lifetime of the object; the alerts
// are not shown.
class AlertAnswers : public IDesktopServices {
public:
    explicit AlertAnswers(int button)
        : button_(button)
        , previous_(SetDesktopServices(this))
        , consoleMode_(gConsoleMode)
    {
        gConsoleMode = false;
    }
    ~AlertAnswers() override
    {
        gConsoleMode = consoleMode_;
        SetDesktopServices(previous_);
    }

    std::optional<int> ShowExceptionAlert(
        ExceptionType, const QString parts[CQNException::kPartCount], const QString&, bool*) override
    {
        titles.push_back(parts[CQNException::kTitle]);
        return button_;
    }
    void Beep() override { }
    COLORREF SystemColour(int colorId) override { return previous_ ? previous_->SystemColour(colorId) : 0; }
    std::unique_ptr<CStatusDisplay> MakeStatusDisplay(const CStatusClock& clock) override
    {
        return previous_ ? previous_->MakeStatusDisplay(clock) : nullptr;
    }
    std::unique_ptr<ISoundSink> MakeSoundSink() override { return previous_ ? previous_->MakeSoundSink() : nullptr; }

    QStringList titles;

private:
    int button_;
    IDesktopServices* previous_;
    bool consoleMode_;
};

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
