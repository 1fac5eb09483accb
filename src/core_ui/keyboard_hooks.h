#pragma once

#include "core/uuid.h"
#include "platform/messages/message_types.h"

// Windows that want to know about the Alt key register here. While any registration exists, the application
// watches every key event (an application-wide event filter): an Alt key press or release sets the flag of the
// oldest registration to whether Alt is down, sends that registration's window "AltKeyEvt", and is consumed,
// so the Alt key does not open the menus meanwhile. Later registrations are served once the older ones are
// removed. UI thread only.
struct KeyboardHookRec {
    bool* altDown; // owned by the registering window, which removes its registration before it goes
    const bool* swallow; // null or pointing at true: the Alt key event is consumed
    HWND target;
    CUuid id;
};

namespace CUtils {

// Registers a window; `handle` receives the registration's id, or the nil id when the key events cannot be
// watched (no application object).
void AddKeyboardHook(CUuid& handle, bool* altDown, HWND target);
// Removes every registration with that id; the watching stops with the last one.
void RemoveKeyboardHook(const CUuid& handle);
// Whether key events are being watched.
bool IsKeyboardHookInstalled();

} // namespace CUtils
