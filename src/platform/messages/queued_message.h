#pragma once

// Looking into a thread's message queue without taking anything out of it.
#include "platform/messages/message_types.h"

#include <cstdint>

// Whether a message `message` for `window` waits in its thread's queue, as a look without removing it: posted
// and not yet delivered (a message whose handler runs no longer waits), or sent from another thread that waits
// for it to be handled. A send on the window's own thread is a direct call and never waits. False when the
// handle is not a window.
bool HasQueuedMessage(HWND window, uint32_t message);
