/*
 * Keeps the process-wide handler for guarded exceptions in one atomic pointer, never null since
 * null is swapped for the reporting default, and swallows whatever the handler itself throws.
 */
#include "ui/report_guard.h"

#include "core/exception.h"

#include <atomic>

namespace {

void ReportAndGoOn(std::exception_ptr error)
{
    ExceptionFromCaught(error, kExceptionMessage).ReportException();
}

std::atomic<GuardedExceptionHandler> gGuardedExceptionHandler{ReportAndGoOn};

} // namespace

GuardedExceptionHandler SetGuardedExceptionHandler(GuardedExceptionHandler handler)
{
    return gGuardedExceptionHandler.exchange(handler ? handler : ReportAndGoOn);
}

void HandleGuardedException(std::exception_ptr error) noexcept
{
    try {
        gGuardedExceptionHandler.load()(error);
    } catch (...) {
    }
}
