#pragma once

// A preference set for the length of one test, for tests of what the preferences decide; none is left behind.
#include "prefs/preference_store.h"
#include "prefs/preferences.h"

class ScopedPreferences {
public:
    ScopedPreferences()
    {
        if (!g_pPreferences) {
            CPreferences::CreatePreferences(true);
            owned_ = true;
        }
    }
    ~ScopedPreferences()
    {
        if (owned_)
            ReplacePreferenceStore(nullptr);
    }
    ScopedPreferences(const ScopedPreferences&) = delete;
    ScopedPreferences& operator=(const ScopedPreferences&) = delete;

private:
    bool owned_ = false;
};
