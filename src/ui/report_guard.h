#pragma once

#include "core/exception.h"

#include <exception>

// Runs a handler called from Qt's event loop: whatever it throws is reported here (through the alert), since
// exceptions must never unwind through the event loop.
template <typename Handler> void RunReported(Handler&& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        try {
            ExceptionFromCaught(std::current_exception(), kExceptionMessage).ReportException();
        } catch (...) {
        }
    }
}
