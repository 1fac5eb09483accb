#include "core_ui/widget_services.h"

#include "core_ui/alert.h"
#include "core_ui/qt_sound_sink.h"
#include "core_ui/status_window.h"
#include "core_ui/system_palette.h"
#include "core_ui/window_order.h"
#include "core_ui/xcb_status_display.h"

#include <QApplication>
#include <QGuiApplication>
#include <QThread>

static_assert(kAlertFirstButton == CQNAlert::kFirstButtonId && kAlertSecondButton == CQNAlert::kSecondButtonId);

std::optional<int> CWidgetServices::ShowExceptionAlert(
    ExceptionType type, const QString parts[CQNException::kPartCount], const QString& reference, bool* dontShowAgain)
{
    // A dialog needs a widget application and its thread; it could not even be made elsewhere.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<const QApplication*>(app) || QThread::currentThread() != app->thread())
        return std::nullopt;
    if (dontShowAgain && *dontShowAgain)
        return CQNAlert::kFirstButtonId;
    CQNAlert alert(dontShowAgain);
    const int style = type == kExceptionMessage ? CQNAlert::kInformation
        : type == kExceptionQuestion            ? CQNAlert::kWarning
                                                : CQNAlert::kError;
    alert.SetContents(style, parts, reference);
    return alert.DoModal();
}

void CWidgetServices::Beep()
{
    QApplication::beep();
}

COLORREF CWidgetServices::SystemColour(int colorId)
{
    return PaletteSysColor(colorId);
}

std::unique_ptr<CStatusDisplay> CWidgetServices::MakeStatusDisplay(const CStatusClock& clock)
{
    // On X the status thread draws the popup itself, so that it shows while the UI thread is busy; elsewhere the
    // UI thread's widget shows it when that thread reports.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (std::unique_ptr<CXcbStatusDisplay> display = CXcbStatusDisplay::Connect())
            return display;
    return std::make_unique<CStatusWindowDisplay>(clock);
}

std::unique_ptr<ISoundSink> CWidgetServices::MakeSoundSink()
{
    return std::make_unique<CQtSoundSink>();
}

void InstallWidgetServices()
{
    static CWidgetServices services;
    SetDesktopServices(&services);
    KeepWindowOrderWithActivation();
}
