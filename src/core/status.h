#pragma once

#include <QString>

#include <cstdarg>
#include <cstdint>
#include <deque>

// Progress of long operations. Each registered thread has a stack of frames (a text and a range with a
// position); the top frame is what the user sees in the status window. On a thread that never registered
// every operation here is a silent no-op, and formats are not even evaluated.
//
// Formats are printf formats as FormatStringV reads them (pass text as qUtf16Printable(s) for %s).

struct StatusFrame {
    QString text;
    float current = 0;
    float minimum = 0;
    float maximum = 0;
};

struct ThreadStatusStack {
    std::deque<StatusFrame> frames;
    int disableCount = 0; // while above 0 nothing reaches the display
};

// Registration. The first registration starts the status manager; the last unregistration stops it.
bool StatusRegisterThread();
void StatusUnregisterThread();
ThreadStatusStack* GetThreadProgress();
// The status manager thread's id; all bits set when there is no manager.
uint32_t GetStatusThreadId();
bool StatusIsEnabled();

// Frames. Note the argument order of StatusPush: current, minimum, format, maximum.
void StatusPush(float current, float minimum, const QString& format, float maximum, va_list* args);
void StatusPop();
// Moves the top frame forward; backward moves and steps of at most a thousandth of the range are dropped.
void StatusSetValue(float value);
// Sets the top frame's text (taken literally) and position.
void StatusRefreshValue(const QString& text, float value);
void StatusReplaceTextAndValue(const QString& format, va_list* args, float value);
// The position is a double: the argument before the variable ones must keep its type through the call.
void StatusReplaceTextAndValueRes(uint32_t stringId, double value, ...);
void StatusReplaceText(const QString& format, va_list* args);
void StatusSetText(const char16_t* format, ...);
void StatusSetText(uint32_t stringId, ...);
// Gives the top frame the range 0..n, keeping the position's proportion.
void StatusRescaleTop(int n);
void StatusNormalizeTop();
void StatusUpdate();

// Suppressing the display: disabling counts up, enabling counts down (never below 0); the count's return to 0
// refreshes the display. Returns whether the thread is enabled afterwards (false when unregistered).
bool StatusEnable(bool enable);

// A frame for the lifetime of the object: range 0..100 at 0, which shows as an indeterminate bar.
class CStatus {
public:
    explicit CStatus(const char16_t* format, ...);
    explicit CStatus(uint32_t stringId, ...);
    virtual ~CStatus();
    CStatus(const CStatus&) = delete;
    CStatus& operator=(const CStatus&) = delete;

protected:
    CStatus() = default; // the frame is pushed by the derived constructor
};

// StatusPush with the format's arguments given in place (the forms behind CProgress).
void StatusPushFormat(float current, float minimum, float maximum, const char16_t* format, ...);
void StatusPushStringId(float current, float minimum, float maximum, uint32_t stringId, ...);

// A frame with a range (T is int or float); the numbers are kept as float.
template <typename T> class CProgress : public CStatus {
public:
    template <typename... Args> CProgress(uint32_t stringId, T value, T minimum, T maximum, Args... args)
    {
        StatusPushStringId(
            static_cast<float>(value), static_cast<float>(minimum), static_cast<float>(maximum), stringId, args...);
    }
    template <typename... Args> CProgress(const char16_t* format, T value, T minimum, T maximum, Args... args)
    {
        StatusPushFormat(
            static_cast<float>(value), static_cast<float>(minimum), static_cast<float>(maximum), format, args...);
    }
};

// Keeps the display quiet for a scope (rendering, loading) so inner progress steps send nothing.
class CStatusDisabler {
public:
    explicit CStatusDisabler(bool disable = true);
    virtual ~CStatusDisabler();
    CStatusDisabler(const CStatusDisabler&) = delete;
    CStatusDisabler& operator=(const CStatusDisabler&) = delete;
    void Release();

private:
    bool active_;
};

// Lets the display through for a scope whatever the disable count is, and puts the count back afterwards.
class CStatusEnabler {
public:
    CStatusEnabler();
    virtual ~CStatusEnabler();
    CStatusEnabler(const CStatusEnabler&) = delete;
    CStatusEnabler& operator=(const CStatusEnabler&) = delete;

private:
    int saved_ = 0;
};

// The one global status subtitle, shown by the structure window over its picture.
void FormatSubtitle(const QString& format, va_list* args);
void SendSubtitle();
void SetStatusSubtitle(const char16_t* format, ...);
void SetStatusSubtitle(uint32_t stringId, ...);
void ClearStatusSubtitle(bool redraw);
QString StatusSubtitle();

// Sets the subtitle for a scope without sending it; with clear-on-exit set, empties and sends it at the end.
class CStatusSubtitle {
public:
    explicit CStatusSubtitle(const char16_t* format, ...);
    explicit CStatusSubtitle(uint32_t stringId, ...);
    ~CStatusSubtitle();
    CStatusSubtitle(const CStatusSubtitle&) = delete;
    CStatusSubtitle& operator=(const CStatusSubtitle&) = delete;
    void SetClearOnExit(bool clear) { clearOnExit_ = clear; }

private:
    bool clearOnExit_ = false;
};
