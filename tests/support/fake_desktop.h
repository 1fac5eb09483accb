#pragma once

// A desktop whose monitors, caption height and answer to activation a test chooses, installed in place of Qt's
// screens for the life of a ScopedFakeDesktop.
#include "core_ui/desktop_screens.h"

#include <memory>
#include <vector>

class QWidget;

class FakeDesktop final : public IDesktopScreens {
public:
    std::vector<Monitor> Monitors() const override { return monitors; }
    int CaptionHeight() const override { return caption; }
    bool Activate(QWidget* window) override
    {
        activated.push_back(window);
        return allowActivation;
    }

    std::vector<Monitor> monitors;
    int caption = 20;
    bool allowActivation = true;
    std::vector<QWidget*> activated;
};

class ScopedFakeDesktop {
public:
    ScopedFakeDesktop()
    {
        auto fake = std::make_unique<FakeDesktop>();
        desktop_ = fake.get();
        SetDesktopScreens(std::move(fake));
    }
    ~ScopedFakeDesktop() { SetDesktopScreens(nullptr); }
    ScopedFakeDesktop(const ScopedFakeDesktop&) = delete;
    ScopedFakeDesktop& operator=(const ScopedFakeDesktop&) = delete;

    FakeDesktop* operator->() const { return desktop_; }
    FakeDesktop& operator*() const { return *desktop_; }

private:
    FakeDesktop* desktop_;
};
