/*
 * Keeps a stack of progress frames for each registered thread and passes the top one to a shared
 * status manager. Registration creates the stack and starts the manager; pushes, pops and changes
 * edit the calling thread's stack and end in StatusUpdate, which turns the position into a
 * fraction from 0 to 1. Frames are kept up to date while the display is disabled, so enabling it
 * again shows the newest state. The scope classes pair these calls in constructor and destructor.
 * The subtitle is separate: one global text under its own lock, sent to the document window as a
 * message.
 */
#include "core/status.h"

#include "core/app_messages.h"
#include "core/format_string.h"
#include "core/message.h"
#include "core/mutex.h"
#include "core/status_manager.h"
#include "platform/messages/thread_id.h"
#include "platform/messages/window.h"
#include "platform/messages/window_lookup.h"
#include "platform/strings/string_table.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Guards the stack map and the manager pointer.
CQNThreadMutex gStatusLock;
std::map<uint32_t, ThreadStatusStack> gStacks;
// Set by the first registration and cleared by the last unregistration. It is used only under
// gStatusLock, so it cannot be stopped in the middle of an update.
CQNStatusMgr* gStatusManager = nullptr;
// The calling thread's own stack; the map keeps its address stable while it is registered.
thread_local ThreadStatusStack* tStack = nullptr;

// The subtitle, under a lock of its own (taken before the status lock, never after, and never held across a send).
CQNThreadMutex gSubtitleLock;
QString gSubtitle;

// A share of the frame's range, not an absolute step: in a range of 0..100 a move must exceed 0.1.
constexpr float kMinimumStep = 0.001f;

// Reads the arguments through the caller's va_list, so a caller must not read the same list again
// without restarting it.
QString Format(const QString& format, va_list* args)
{
    QString text;
    FormatStringV(text, format, args);
    return text;
}

// Makes a finished text pass through formatting unchanged: "50%" becomes "50%%", which formats
// back to "50%".
QString DoublePercents(QString text)
{
    return text.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

// The pointer is good only until that frame is popped or the thread unregisters.
StatusFrame* TopFrame()
{
    ThreadStatusStack* stack = GetThreadProgress();
    return stack && !stack->frames.empty() ? &stack->frames.back() : nullptr;
}

} // namespace

// False means either that the thread was already registered, and its stack is kept, or that no
// manager could be started. In the second case the stack exists all the same, and a later
// registration tries to start the manager again.
bool StatusRegisterThread()
{
    CQNMutexLock guard(&gStatusLock);
    if (!gStatusManager)
        gStatusManager = CQNStatusMgr::Start();
    const uint32_t id = CurrentThreadId();
    if (gStacks.count(id))
        return false;
    tStack = &gStacks[id];
    return gStatusManager != nullptr;
}

// Frames still on the stack are dropped with it. Stop waits for the manager thread while
// gStatusLock is held, so work on that thread must not need this lock.
void StatusUnregisterThread()
{
    CQNMutexLock guard(&gStatusLock);
    gStacks.erase(CurrentThreadId());
    tStack = nullptr;
    if (gStacks.empty() && gStatusManager) {
        CQNStatusMgr::Stop();
        gStatusManager = nullptr;
    }
}

ThreadStatusStack* GetThreadProgress()
{
    return tStack;
}

uint32_t GetStatusThreadId()
{
    CQNMutexLock guard(&gStatusLock);
    return gStatusManager ? gStatusManager->ThreadId() : 0xFFFFFFFFu;
}

bool StatusIsEnabled()
{
    const ThreadStatusStack* stack = GetThreadProgress();
    return stack && stack->disableCount == 0;
}

void StatusPush(float current, float minimum, const QString& format, float maximum, va_list* args)
{
    ThreadStatusStack* stack = GetThreadProgress();
    if (!stack)
        return;
    // The frame is pushed even while the display is disabled, so that the matching pop removes
    // this frame and not an outer one.
    stack->frames.push_back(StatusFrame{Format(format, args), current, minimum, maximum});
    StatusUpdate();
}

void StatusPop()
{
    ThreadStatusStack* stack = GetThreadProgress();
    if (!stack || stack->frames.empty())
        return;
    stack->frames.pop_back();
    // Shows the enclosing frame again, or clears the display when none is left.
    StatusUpdate();
}

// In a range of 0..100 at 50, a value of 50.05 is a step of 0.0005 and is dropped; 50.15 is then
// measured from 50, a step of 0.0015, and is kept. The negated test also drops a NaN. In an empty
// range a forward step divides to infinity, passes, and is clamped back later.
void StatusSetValue(float value)
{
    const StatusFrame* top = TopFrame();
    if (!top || value == top->current)
        return;
    // Small and backward steps are dropped, not accumulated: the next value is compared with the last one kept.
    if (!((value - top->current) / (top->maximum - top->minimum) > kMinimumStep))
        return;
    StatusRefreshValue(top->text, value);
}

void StatusRefreshValue(const QString& text, float value)
{
    // The text may be the top frame's own, as it is from StatusSetValue. This copy is made before
    // that frame is rewritten.
    const QString format = DoublePercents(text);
    StatusReplaceTextAndValue(format, nullptr, value);
}

void StatusReplaceTextAndValue(const QString& format, va_list* args, float value)
{
    StatusFrame* top = TopFrame();
    if (!top)
        return;
    if (args) {
        top->text = Format(format, args);
    } else {
        // A literal text with its percent signs doubled: no arguments to read.
        top->text = FormatString(format);
    }
    top->current = value;
    // Done even while disabled, so the stored position stays within the range for later steps.
    StatusNormalizeTop();
    if (StatusIsEnabled())
        StatusUpdate();
}

void StatusReplaceTextAndValueRes(uint32_t stringId, double value, ...)
{
    const QString format = LoadResString(stringId);
    // An id with no text leaves both the old text and the old position in place.
    if (format.isEmpty() || !TopFrame())
        return;
    va_list args;
    va_start(args, value);
    StatusReplaceTextAndValue(format, &args, static_cast<float>(value));
    va_end(args);
}

void StatusReplaceText(const QString& format, va_list* args)
{
    StatusFrame* top = TopFrame();
    if (!top)
        return;
    top->text = Format(format, args);
    if (StatusIsEnabled())
        StatusUpdate();
}

void StatusSetText(const char16_t* format, ...)
{
    if (!TopFrame())
        return;
    va_list args;
    va_start(args, format);
    StatusReplaceText(QString::fromUtf16(format), &args);
    va_end(args);
}

void StatusSetText(uint32_t stringId, ...)
{
    const QString format = LoadResString(stringId);
    if (format.isEmpty() || !TopFrame())
        return;
    va_list args;
    va_start(args, stringId);
    StatusReplaceText(format, &args);
    va_end(args);
}

void StatusRescaleTop(int n)
{
    StatusFrame* top = TopFrame();
    if (!top)
        return;
    // The old values are saved because normalizing clamps the position to the new range. With 25
    // in 0..100 and n = 8 it would become 8, while the saved values give 25 * 8 / 100 = 2.
    const float oldCurrent = top->current;
    const float oldMinimum = top->minimum;
    const float oldMaximum = top->maximum;
    top->minimum = 0;
    top->maximum = static_cast<float>(n);
    StatusNormalizeTop();
    if (oldMaximum == oldMinimum)
        top->current = 0;
    else
        top->current = (oldCurrent - oldMinimum) * static_cast<float>(n) / (oldMaximum - oldMinimum);
    StatusUpdate();
}

void StatusNormalizeTop()
{
    StatusFrame* top = TopFrame();
    if (!top)
        return;
    // A reversed range is swapped first, since the clamping below needs minimum <= maximum: 10..0
    // becomes 0..10.
    if (top->minimum > top->maximum)
        std::swap(top->minimum, top->maximum);
    if (top->current < top->minimum)
        top->current = top->minimum;
    else if (top->current > top->maximum)
        top->current = top->maximum;
}

// A range of 20..60 at 30 gives (30 - 20) / (60 - 20) = 0.25. The manager holds a single text and
// fraction, so when several threads report, the latest update replaces the others.
void StatusUpdate()
{
    ThreadStatusStack* stack = GetThreadProgress();
    if (!stack || stack->disableCount > 0)
        return;
    // The frames belong to the calling thread and need no lock; this one keeps the manager alive
    // until the call into it returns.
    CQNMutexLock guard(&gStatusLock);
    if (stack->frames.empty()) {
        if (gStatusManager)
            gStatusManager->Clear();
        return;
    }
    StatusNormalizeTop();
    const StatusFrame& top = stack->frames.back();
    float fraction = 0;
    if (top.current == top.minimum)
        fraction = 0;
    else if (top.maximum == top.minimum)
        fraction = 1;
    else
        fraction = std::clamp((top.current - top.minimum) / (top.maximum - top.minimum), 0.0f, 1.0f);
    if (gStatusManager)
        gStatusManager->SetProgress(fraction, top.text);
}

bool StatusEnable(bool enable)
{
    ThreadStatusStack* stack = GetThreadProgress();
    if (!stack)
        return false;
    const int before = stack->disableCount;
    if (enable)
        stack->disableCount = before > 0 ? before - 1 : 0;
    else
        ++stack->disableCount;
    // Only the step from 1 to 0 refreshes. After two disables the first enable shows nothing, and
    // an extra enable at 0 does not refresh either.
    if (before > 0 && stack->disableCount == 0)
        StatusUpdate();
    return stack->disableCount == 0;
}

CStatus::CStatus(const char16_t* format, ...)
{
    if (!GetThreadProgress())
        return;
    va_list args;
    va_start(args, format);
    StatusPush(0, 0, QString::fromUtf16(format), 100, &args);
    va_end(args);
}

CStatus::CStatus(uint32_t stringId, ...)
{
    if (!GetThreadProgress())
        return;
    va_list args;
    va_start(args, stringId);
    // An empty resource text still pushes a frame, which the destructor needs because it pops
    // without checking whose frame is on top.
    StatusPush(0, 0, LoadResString(stringId), 100, &args);
    va_end(args);
}

// Removes whatever frame is on top, so these objects must end in reverse order of creation and on
// the thread that made them.
CStatus::~CStatus()
{
    StatusPop();
}

void StatusPushFormat(float current, float minimum, float maximum, const char16_t* format, ...)
{
    if (!GetThreadProgress())
        return;
    va_list args;
    va_start(args, format);
    StatusPush(current, minimum, QString::fromUtf16(format), maximum, &args);
    va_end(args);
}

void StatusPushStringId(float current, float minimum, float maximum, uint32_t stringId, ...)
{
    if (!GetThreadProgress())
        return;
    va_list args;
    va_start(args, stringId);
    StatusPush(current, minimum, LoadResString(stringId), maximum, &args);
    va_end(args);
}

CStatusDisabler::CStatusDisabler(bool disable)
    : active_(disable)
{
    if (active_)
        StatusEnable(false);
}

CStatusDisabler::~CStatusDisabler()
{
    Release();
}

void CStatusDisabler::Release()
{
    if (!active_)
        return;
    // Cleared first so that a second Release, or the destructor after an early one, does not undo
    // a disable made by an outer scope.
    active_ = false;
    StatusEnable(true);
}

CStatusEnabler::CStatusEnabler()
{
    if (ThreadStatusStack* stack = GetThreadProgress()) {
        saved_ = stack->disableCount;
        // Sets the count without a refresh, so the display changes only with the next update
        // inside the scope.
        stack->disableCount = 0;
    }
}

CStatusEnabler::~CStatusEnabler()
{
    if (ThreadStatusStack* stack = GetThreadProgress())
        stack->disableCount = saved_;
}

// Only stores the text; SendSubtitle passes it on to the window.
void FormatSubtitle(const QString& format, va_list* args)
{
    CQNMutexLock guard(&gSubtitleLock);
    gSubtitle = Format(format, args);
}

QString StatusSubtitle()
{
    CQNMutexLock guard(&gSubtitleLock);
    return gSubtitle;
}

namespace {

// Sends a copy of the subtitle taken under the lock; the lock is not held during the send, so the window may
// read or change the subtitle while the sender waits for it.
void SendSubtitleCopy(const QString& text, bool redraw)
{
    CWnd* window = FindDocWnd(nullptr);
    // With no window, or on a disabled or unregistered thread, nothing is sent, but the stored
    // subtitle keeps its new value.
    if (!window || !StatusIsEnabled())
        return;
    // The message carries a pointer into text, not a copy. The synchronous send keeps the string
    // alive while the receiver reads it.
    CQNMsgTarget message(window, QNMsgStatusSetSubtitle, reinterpret_cast<LPARAM>(text.utf16()), redraw ? 1 : 0);
    message.Send(CQNMessage::kSync);
}

// Replaces the subtitle and sends the new text.
void ReplaceSubtitle(const QString& text, bool redraw)
{
    {
        CQNMutexLock guard(&gSubtitleLock);
        gSubtitle = text;
    }
    SendSubtitleCopy(text, redraw);
}

// The formatted text becomes the subtitle literally: a "%" in it shows once.
void SetSubtitleText(const QString& text)
{
    ReplaceSubtitle(text, true);
}

} // namespace

void SendSubtitle()
{
    QString text;
    {
        CQNMutexLock guard(&gSubtitleLock);
        text = gSubtitle;
    }
    SendSubtitleCopy(text, true);
}

// Unlike frames, the subtitle is formatted and stored on an unregistered thread too; only the
// sending is skipped there.
void SetStatusSubtitle(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = Format(QString::fromUtf16(format), &args);
    va_end(args);
    SetSubtitleText(text);
}

void SetStatusSubtitle(uint32_t stringId, ...)
{
    const QString format = LoadResString(stringId);
    // An id with no text leaves the current subtitle alone instead of clearing it.
    if (format.isEmpty())
        return;
    va_list args;
    va_start(args, stringId);
    const QString text = Format(format, &args);
    va_end(args);
    SetSubtitleText(text);
}

void ClearStatusSubtitle(bool redraw)
{
    ReplaceSubtitle(QString(), redraw);
}

CStatusSubtitle::CStatusSubtitle(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatSubtitle(QString::fromUtf16(format), &args);
    va_end(args);
}

CStatusSubtitle::CStatusSubtitle(uint32_t stringId, ...)
{
    va_list args;
    va_start(args, stringId);
    FormatSubtitle(LoadResString(stringId), &args);
    va_end(args);
}

// The subtitle from before the scope is not restored: it is either emptied and sent, or left as it
// stands.
CStatusSubtitle::~CStatusSubtitle()
{
    if (clearOnExit_)
        SetSubtitleText(QString());
}
