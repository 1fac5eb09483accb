#pragma once

#include <exception>

// What becomes of an exception that escapes a guarded handler. The application puts its event loop's own handling
// here, so a handler that Qt calls fails as one the event loop calls does: reported once, and a report that says stop
// ends the loop. Without one, the exception is reported and the program goes on.
using GuardedExceptionHandler = void (*)(std::exception_ptr error);
// Returns the previous handler; null puts the reporting one back.
GuardedExceptionHandler SetGuardedExceptionHandler(GuardedExceptionHandler handler);
void HandleGuardedException(std::exception_ptr error) noexcept;

// Runs a handler called from Qt's event loop: whatever it throws is handled here, since exceptions must never unwind
// through the event loop.
template <typename Handler> void RunReported(Handler&& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        HandleGuardedException(std::current_exception());
    }
}
