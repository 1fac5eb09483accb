#pragma once

#include "platform/messages/message_queue.h"
#include "platform/messages/message_types.h"

#include <cstdint>
#include <memory>

class CWnd;

// A message on its way: the id, its two parameters and where it goes. Senders build one on the stack, call Send
// with a mode or Post, and discard it. The object chooses between synchronous delivery (the handler's result
// comes back through the result pointer) and posting, and switches a registered application message id to its
// synchronous or asynchronous twin to match.
class CQNMessage {
public:
    enum Mode : int {
        kAsBuilt = 0, // asynchronous exactly when the id is the asynchronous twin of a registered name
        kSync = 1,
        kAsync = 2,
    };

    CQNMessage(uint32_t message, LPARAM lParam, WPARAM wParam);
    explicit CQNMessage(const MSG& msg)
        : CQNMessage(msg.message, msg.lParam, msg.wParam)
    {
    }
    virtual ~CQNMessage();
    CQNMessage(const CQNMessage&) = delete;
    CQNMessage& operator=(const CQNMessage&) = delete;

    // Send in mode kAsync.
    virtual bool Post() { return Send(kAsync); }
    // Delivers the message; as a rule the result is whether it reached a window or a queue.
    virtual bool Send(int mode) = 0;

    // Prepares a delivery: mode 0 recomputes the asynchronous flag from the id; modes 1 and 2 set it and switch
    // a registered id to the matching twin (an id the registry does not know stays as it is).
    void ApplyMode(int mode);
    // Delivers to one window (posting to a null handle reaches the calling thread's queue; sending to it does
    // nothing). A handle that is no longer a window is skipped. Returns the delivered flag.
    bool DeliverTo(HWND window);
    bool DeliverToWnd(CWnd* window);

    // The handler's result of a synchronous delivery (0 after a post) goes here; it must outlive the sends.
    void SetResult(LRESULT* result) { result_ = result; }
    // Hands over a record: lParam becomes the record's Param(). A synchronous delivery passes the message's own
    // record; a posted one passes a copy that belongs to the receiver (freed if never delivered), so a sender
    // may discard the message and its text as soon as Send returns.
    void SetRecord(std::unique_ptr<MessageRecord> record);

    uint32_t Message() const { return message_; }
    LPARAM LParam() const { return lParam_; }
    WPARAM WParam() const { return wParam_; }
    bool IsAsync() const { return async_; }
    bool StopAfterFirst() const { return stopAfterFirst_; }
    void SetStopAfterFirst(bool stop) { stopAfterFirst_ = stop; }
    bool Delivered() const { return delivered_; }

protected:
    // Whether `message` is the asynchronous twin of a registered application message.
    static bool IsAsyncId(uint32_t message);

    uint32_t message_;
    LPARAM lParam_;
    WPARAM wParam_;
    LRESULT* result_ = nullptr;
    bool async_;
    bool stopAfterFirst_ = true;
    bool delivered_ = false;
    std::unique_ptr<MessageRecord> record_;
};

// To one window. Without a target (null given, and the calling thread's main window is no frame window) the
// message is always posted to the calling thread's queue, whatever mode Send asks for.
class CQNMsgTarget : public CQNMessage {
public:
    CQNMsgTarget(HWND target, uint32_t message, LPARAM lParam, WPARAM wParam);
    CQNMsgTarget(CWnd* target, uint32_t message, LPARAM lParam, WPARAM wParam);
    CQNMsgTarget(HWND target, const MSG& msg)
        : CQNMsgTarget(target, msg.message, msg.lParam, msg.wParam)
    {
    }

    bool Send(int mode) override;
    HWND Target() const { return target_; }

private:
    HWND target_;
};

// To every descendant of a window that belongs to the UI thread (a null parent: the top-level windows).
class CQNMsgChild : public CQNMessage {
public:
    CQNMsgChild(CWnd* parent, uint32_t message, LPARAM lParam);

    bool Send(int mode) override;

private:
    CWnd* parent_;
};

// To the UI thread's windows: every top-level window that is not a frame with a document by itself, and the
// main frame and the frames with a document together with all their descendants (only the main frame and its
// descendants with mainFrameOnly).
class CQNMsgGeneral : public CQNMessage {
public:
    CQNMsgGeneral(uint32_t message, LPARAM lParam, WPARAM wParam, bool mainFrameOnly);

    bool Send(int mode) override;

protected:
    bool mainFrameOnly_;
};

// To every floating palette above the main frame.
class CQNMsgToPalettes : public CQNMsgGeneral {
public:
    CQNMsgToPalettes(uint32_t message, LPARAM lParam, WPARAM wParam, bool mainFrameOnly = false);

    bool Send(int mode) override;
};

// To the calling thread's main frame, always synchronously; nothing without a main frame.
class CQNMsgSheet : public CQNMessage {
public:
    CQNMsgSheet(uint32_t message, LPARAM lParam, WPARAM wParam);

    bool Send(int mode) override;
};

// To the window a palette works on: the topmost ordinary window above the main frame, else the main frame.
class CQNMsgPalette : public CQNMsgSheet {
public:
    CQNMsgPalette(uint32_t message, LPARAM lParam, WPARAM wParam);

    bool Send(int mode) override;
};

// A menu command posted to a frame (WM_COMMAND), preceded by WM_INITMENU for the menu that holds the command.
class CQNMsgMenuCmd : public CQNMessage {
public:
    explicit CQNMsgMenuCmd(uint32_t commandId);
    // The frame's handle, or with a null frame the calling thread's main window when that is a frame window.
    CQNMsgMenuCmd(CWnd* frame, uint32_t commandId);

    bool Send(int mode) override;

private:
    HWND frame_ = nullptr;
};

// "StatusSetProgress" posted to a thread's queue (the process's main thread when the id is 0).
class CQNMsgThread : public CQNMessage {
public:
    explicit CQNMsgThread(uint32_t threadId);

    bool Send(int mode) override;
    uint32_t ThreadId() const { return threadId_; }

private:
    uint32_t threadId_;
};
