#pragma once

// Environment variables that a test sets or clears for a while: what they were comes back afterwards.
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>

// Sets or clears environment variables for the life of the object and puts the previous values back.
class ScopedEnv {
public:
    ScopedEnv() = default;
    // Each name with its value, or null to clear it.
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values)
            Set(name, value);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    // A null value clears the variable.
    void Set(const char* name, const char* value)
    {
        if (!saved_.count(name)) {
            const char* previous = std::getenv(name);
            saved_[name] = previous ? std::optional<std::string>(previous) : std::nullopt;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    // Clears every variable that names a locale.
    void ClearLocale()
    {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MEASUREMENT", "LC_NUMERIC", "LC_MESSAGES", "LANG"})
            Set(name, nullptr);
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};
