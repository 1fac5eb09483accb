#pragma once

// Answers the alerts a test raises as a user would, without showing a dialog: every question gets the chosen
// button, and the headline of every alert is kept. The program's own services keep doing everything else.
#include "core/console_mode.h"
#include "core/desktop_services.h"
#include "core/sound_utils.h"
#include "core/status_manager.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QuestionAnswerer : public IDesktopServices {
public:
    explicit QuestionAnswerer(int button)
        : button_(button)
        , previous_(SetDesktopServices(this))
        , console_(gConsoleMode)
    {
        gConsoleMode = false;
    }
    ~QuestionAnswerer() override
    {
        SetDesktopServices(previous_);
        gConsoleMode = console_;
    }
    QuestionAnswerer(const QuestionAnswerer&) = delete;
    QuestionAnswerer& operator=(const QuestionAnswerer&) = delete;

    std::optional<int> ShowExceptionAlert(ExceptionType type, const QString parts[CQNException::kPartCount],
        const QString& reference, bool* dontShowAgain) override
    {
        // A question the user asked not to see again is answered at once, as the program's own alert does.
        if (dontShowAgain && *dontShowAgain)
            return kAlertFirstButton;
        if (whileShown)
            whileShown();
        dontShowOffered.append(dontShowAgain != nullptr);
        types.append(type);
        titles.append(parts[CQNException::kTitle]);
        headlines.append(parts[CQNException::kHeadline]);
        bodies.append(parts[CQNException::kBody]);
        references.append(reference);
        if (type == kExceptionQuestion)
            ++questions;
        return type == kExceptionQuestion ? button_ : kAlertFirstButton;
    }
    void Beep() override { }
    COLORREF SystemColour(int colorId) override { return previous_ ? previous_->SystemColour(colorId) : 0; }
    std::unique_ptr<CStatusDisplay> MakeStatusDisplay(const CStatusClock& clock) override
    {
        return previous_ ? previous_->MakeStatusDisplay(clock) : nullptr;
    }
    std::unique_ptr<ISoundSink> MakeSoundSink() override { return previous_ ? previous_->MakeSoundSink() : nullptr; }

    QList<int> types;
    QStringList titles;
    QStringList headlines;
    QStringList bodies;
    QStringList references;
    int questions = 0;
    // Whether each alert shown came with a "don't show again" box.
    QList<bool> dontShowOffered;
    // Runs while each alert would be on the screen, before it is answered.
    std::function<void()> whileShown;

private:
    int button_;
    IDesktopServices* previous_;
    bool console_;
};
