/*
 * Watches the Alt key for the whole application and reports it to a registered window. All
 * registrations share one event filter on the application object, created with the first hook and
 * destroyed with the last. Each Alt press or release goes to the oldest registration only: its
 * flag is updated, then its window is sent a message. The state has no lock, so these calls belong
 * on the thread that runs the events.
 */
#include "core_ui/keyboard_hooks.h"

#include "core/app_messages.h"
#include "core/message.h"
#include "platform/messages/window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QUuid>

#include <memory>
#include <vector>

namespace {

class AltKeyFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

struct HookState {
    std::unique_ptr<AltKeyFilter> filter;
    // In order of registration; the front entry is the one served, and later ones wait until it is
    // removed.
    std::vector<KeyboardHookRec> hooks;
};

HookState& Hooks()
{
    static HookState state;
    return state;
}

bool AltKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt)
        return false;
    HookState& state = Hooks();
    if (state.hooks.empty())
        return false;
    // The entry is copied: the window told below may remove its registration while it handles the message.
    const KeyboardHookRec first = state.hooks.front();
    // The flag belongs to the caller and is written through this pointer, so it must stay alive
    // until the hook is removed. It is set before the message goes out, so the window already sees
    // the new state.
    if (first.altDown)
        *first.altDown = type == QEvent::KeyPress;
    if (first.target && IsWindow(first.target)) {
        CQNMsgTarget message(first.target, QNMsgAltKeyEvt, 0, 0);
        message.Send(CQNMessage::kAsBuilt);
    }
    // True stops the event from reaching its widget. AddKeyboardHook leaves swallow null, so Alt
    // is consumed for hooks registered there.
    return !first.swallow || *first.swallow;
}

} // namespace

namespace CUtils {

void AddKeyboardHook(CUuid& handle, bool* altDown, HWND target)
{
    HookState& state = Hooks();
    QCoreApplication* app = QCoreApplication::instance();
    // With no application there is nothing to filter; the caller gets a default handle and no hook
    // is registered.
    if (!app) {
        handle = CUuid();
        return;
    }
    if (!state.filter)
        state.filter = std::make_unique<AltKeyFilter>();
    // The filter installed last is asked first: installing it again puts it ahead of filters that arrived
    // since (a menu bar watching for Alt, say).
    app->removeEventFilter(state.filter.get());
    app->installEventFilter(state.filter.get());
    // A fresh UUID names the registration, so the same flag and window can be registered twice and
    // removed separately.
    KeyboardHookRec entry{altDown, nullptr, target, CUuid(QUuid::createUuid().toString(QUuid::WithoutBraces))};
    handle = entry.id;
    state.hooks.push_back(entry);
}

void RemoveKeyboardHook(const CUuid& handle)
{
    HookState& state = Hooks();
    if (!state.filter)
        return;
    // An unknown handle matches nothing, so removing a hook twice is harmless.
    std::erase_if(state.hooks, [&](const KeyboardHookRec& entry) { return entry.id == handle; });
    if (state.hooks.empty()) {
        // The application may already be gone at shutdown; the filter is then just deleted.
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(state.filter.get());
        state.filter.reset();
    }
}

bool IsKeyboardHookInstalled()
{
    // The filter exists exactly while at least one hook is registered, so its presence answers the
    // question.
    return Hooks().filter != nullptr;
}

} // namespace CUtils
