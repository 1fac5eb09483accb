#pragma once

// Commands of the structure window that modules above the window carry out (the dialogs and palettes): each
// module registers a group once at start-up, and every structure window then offers the group's commands in its
// menus and on its toolbar without knowing the module. The product's command filter decides before a group.
#include <cstdint>

class CCmdUI;
class CGraphicsWnd;

class CCommandGroup {
public:
    virtual ~CCommandGroup() = default;
    // Whether the group carries out command `id`.
    virtual bool OwnsCommand(uint32_t id) const = 0;
    // The command's state for `window` (enabled, checked, text); asked only for an id the group owns and the
    // product's filter lets through.
    virtual void UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI) = 0;
    // Carries the command out for `window`; asked only while its state is enabled.
    virtual void RunCommand(CGraphicsWnd& window, uint32_t id) = 0;
    // Whether the group takes command `id` in `window` at all; when not, the command and its state route on past
    // the group (to the window, then the application) as if no group owned it.
    virtual bool TakesCommandIn(const CGraphicsWnd& window, uint32_t id) const
    {
        (void)window;
        (void)id;
        return true;
    }
};

// Process-wide, for the program's run (the groups are not owned and must outlive every window). A group
// registered later is asked before earlier ones; registering one twice changes nothing.
void RegisterCommandGroup(CCommandGroup* group);
void UnregisterCommandGroup(CCommandGroup* group);
// The group that owns command `id`, or null.
CCommandGroup* FindCommandGroup(uint32_t id);
