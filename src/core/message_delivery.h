#pragma once

// What a window handling a message may ask about the delivery it is part of.
#include "platform/messages/message_types.h"

// Whether a general message (CQNMsgGeneral) is being delivered to `window` right now and goes on to its
// descendants afterwards: a frame that passes messages on to its children leaves those alone.
bool GeneralMessageReachesDescendantsOf(HWND window);
