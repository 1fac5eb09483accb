#pragma once

#include "core/exception.h"
#include "platform/system/win_types.h"

#include <QString>

#include <memory>
#include <optional>

class CStatusClock;
class CStatusDisplay;
class ISoundSink;

// What core asks of the desktop: dialogs, the palette, the status window and the audio output. Core itself links
// no widgets, so a program with a desktop installs the widget layer's services (core_ui/widget_services.h) at
// start; without them core writes alerts to the console, shows no status window, plays no sound and takes the
// system colours from a fixed light scheme.
class IDesktopServices {
public:
    virtual ~IDesktopServices() = default;

    // Shows the alert of an exception of `type` modally and returns the button chosen (kAlertFirstButton or
    // kAlertSecondButton), or nothing when no dialog can be shown on this thread.
    virtual std::optional<int> ShowExceptionAlert(ExceptionType type, const QString parts[CQNException::kPartCount],
        const QString& reference, bool* dontShowAgain)
        = 0;
    virtual void Beep() = 0;
    // The system colour `colorId` (SystemColourIndex) as a COLORREF.
    virtual COLORREF SystemColour(int colorId) = 0;
    virtual std::unique_ptr<CStatusDisplay> MakeStatusDisplay(const CStatusClock& clock) = 0;
    virtual std::unique_ptr<ISoundSink> MakeSoundSink() = 0;
};

// The alert's buttons as an exception report counts them.
constexpr int kAlertFirstButton = 1;
constexpr int kAlertSecondButton = 2;

// Installs the services (null: none); the caller keeps them alive until they are replaced. Returns the previous.
IDesktopServices* SetDesktopServices(IDesktopServices* services);
// The installed services, or null.
IDesktopServices* DesktopServices();
