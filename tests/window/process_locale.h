#pragma once

// The C library's locale for every category while it lives: tests read and write numbers under a user's
// comma-decimal locale with it.
#include <clocale>
#include <string>

class ProcessLocale {
public:
    explicit ProcessLocale(const char* name)
        : previous_(std::setlocale(LC_ALL, nullptr))
    {
        set_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ProcessLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;
    bool IsSet() const { return set_; }

private:
    std::string previous_;
    bool set_ = false;
};
