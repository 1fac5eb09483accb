// Reporting of exceptions: through the desktop's alert when there is one, else on the console.
#include "core/console_mode.h"
#include "core/desktop_services.h"
#include "core/exception.h"

bool CQNException::ReportException()
{
    if (reported_)
        return true;
    bool goOn = false;
    try {
        int result = kAlertFirstButton;
        ShowAlert(&result);
        switch (type_) {
        case kExceptionInternal:
        case kExceptionFatal:
            goOn = false;
            break;
        case kExceptionQuestion:
            goOn = result == kAlertFirstButton;
            break;
        default:
            goOn = true;
            break;
        }
    } catch (...) {
        // Nothing may escape a report: the user at least hears that something went wrong.
        if (IDesktopServices* services = DesktopServices())
            services->Beep();
        goOn = false;
    }
    reported_ = true;
    return goOn;
}

void CQNException::ShowAlert(int* result) const
{
    *result = kAlertFirstButton;
    if (type_ == kExceptionSilent)
        return;
    // Without a desktop (console mode, a program without widgets, or a thread other than the UI thread) the
    // alert can only be written.
    if (!gConsoleMode) {
        if (IDesktopServices* services = DesktopServices()) {
            if (const std::optional<int> chosen
                = services->ShowExceptionAlert(type_, parts_, reference_, dontShowAgain_)) {
                *result = *chosen;
                return;
            }
        }
    }
    WriteConsoleAlert(reference_, parts_[kHeadline], parts_[kBody]);
}
