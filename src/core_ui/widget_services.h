#pragma once

#include "core/desktop_services.h"

// The desktop as core sees it, made of widgets: the alert dialog, the application's palette, the popup status
// window and the desktop's audio output.
class CWidgetServices final : public IDesktopServices {
public:
    std::optional<int> ShowExceptionAlert(ExceptionType type, const QString parts[CQNException::kPartCount],
        const QString& reference, bool* dontShowAgain) override;
    void Beep() override;
    COLORREF SystemColour(int colorId) override;
    std::unique_ptr<CStatusDisplay> MakeStatusDisplay(const CStatusClock& clock) override;
    std::unique_ptr<ISoundSink> MakeSoundSink() override;
};

// Installs the widget services for the rest of the run. A program with a desktop calls it first thing after
// making its QApplication.
void InstallWidgetServices();
