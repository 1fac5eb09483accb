// Reporting of exceptions through the alert.
#include "core/alert.h"
#include "core/console_mode.h"
#include "core/exception.h"

#include <QApplication>
#include <QThread>

bool CQNException::ReportException()
{
    if (reported_)
        return true;
    bool goOn = false;
    try {
        int result = CQNAlert::kFirstButtonId;
        ShowAlert(&result);
        switch (type_) {
        case kExceptionInternal:
        case kExceptionFatal: goOn = false; break;
        case kExceptionQuestion: goOn = result == CQNAlert::kFirstButtonId; break;
        default: goOn = true; break;
        }
    } catch (...) {
        // Nothing may escape a report: the user at least hears that something went wrong.
        QApplication::beep();
        goOn = false;
    }
    reported_ = true;
    return goOn;
}

void CQNException::ShowAlert(int* result) const
{
    *result = CQNAlert::kFirstButtonId;
    if (type_ == kExceptionSilent)
        return;
    // Without widgets (console mode, a program that has no GUI application, or a thread other than the UI
    // thread) the alert can only be written: that needs no dialog object, which could not even be made there.
    const QCoreApplication* app = QCoreApplication::instance();
    const bool widgets = qobject_cast<const QApplication*>(app) && QThread::currentThread() == app->thread();
    if (gConsoleMode || !widgets) {
        WriteConsoleAlert(reference_, parts_[kHeadline], parts_[kBody]);
        return;
    }
    if (dontShowAgain_ && *dontShowAgain_)
        return;
    CQNAlert alert(dontShowAgain_);
    const int style = type_ == kExceptionMessage    ? CQNAlert::kInformation
                      : type_ == kExceptionQuestion ? CQNAlert::kWarning
                                                    : CQNAlert::kError;
    alert.SetContents(style, parts_, reference_);
    *result = alert.DoModal();
}
