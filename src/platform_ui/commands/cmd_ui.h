#pragma once

#include <QString>

#include <cstdint>

class CCmdTarget;

// The state of one command's user interface (a menu item, a toolbar button, an action) as the update handlers
// set it. An update asks the routing chain for a handler of the command's update; the first one that takes it
// sets the state and stops the routing unless it calls ContinueRouting. The base records what was set;
// subclasses also apply it to their element.
class CCmdUI {
public:
    explicit CCmdUI(uint32_t id, uint32_t index = 0, void* other = nullptr);
    virtual ~CCmdUI();
    CCmdUI(const CCmdUI&) = delete;
    CCmdUI& operator=(const CCmdUI&) = delete;

    virtual void Enable(bool on = true);
    // 0 clear, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(bool on = true);
    virtual void SetText(const QString& text);
    // Lets the routing go on to the next target after this handler.
    void ContinueRouting() { continueRouting_ = true; }

    // Runs the update through `target`'s routing. When no update handler takes it, a command that has a
    // handler is enabled, and one without is disabled when `disableIfNoHandler` is set. Returns whether an
    // update handler took it.
    bool DoUpdate(CCmdTarget* target, bool disableIfNoHandler);

    uint32_t Id() const { return id_; }
    uint32_t Index() const { return index_; }
    void* Other() const { return other_; }
    bool Enabled() const { return enabled_; }
    int Check() const { return check_; }
    bool CheckSet() const { return checkSet_; }
    const QString& Text() const { return text_; }
    bool TextSet() const { return textSet_; }
    bool ContinuesRouting() const { return continueRouting_; }
    void SetContinueRouting(bool on) { continueRouting_ = on; }

private:
    uint32_t id_;
    uint32_t index_;
    void* other_;
    bool enabled_ = true;
    int check_ = 0;
    bool checkSet_ = false;
    QString text_;
    bool textSet_ = false;
    bool continueRouting_ = false;
};

// The product's command filter: asked first by every update handler. It returns true when it disabled the
// command (the handler then stops). Without a filter installed every command passes.
using CommandFilter = bool (*)(CCmdUI* cmdUI);
CommandFilter SetCommandFilter(CommandFilter filter);
bool AskCommandFilter(CCmdUI* cmdUI);
