#pragma once

// Shared set-up of the preference tests: private user folders, the model link, a fresh preference set.
#include "core/private_user_folders.h"
#include "model/preferences_transfer.h"
#include "prefs/preferences.h"
#include "prefs/shell_services.h"

#include "support/scoped_env.h"

#include <gtest/gtest.h>

namespace prefs_test {

// A fresh preference set with the model link installed, in private user folders; the set is gone afterwards.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env_.Set("XDG_RUNTIME_DIR", QFile::encodeName(folders_.root() + QStringLiteral("/runtime")).constData());
        QDir().mkpath(folders_.root() + QStringLiteral("/runtime"));
        QFile::setPermissions(folders_.root() + QStringLiteral("/runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        InstallPreferencesModelLink();
        CPreferences::CreatePreferences(false);
        ASSERT_NE(g_pPreferences, nullptr);
    }

    void TearDown() override
    {
        ReplacePreferenceStore(nullptr);
        SetPrefsShellServices({});
        SetActiveStructureProvider({});
        RemovePreferencesModelLink();
        DeletePreferenceLocks();
    }

    CPreferences& prefs() { return *g_pPreferences; }

    PrivateUserFolders folders_;
    ScopedEnv env_;
};

// The CRC of every value of the set: equal before and after exactly when no value changed.
inline uint32_t CrcOfAllValues(const CQNPreferences& preferences)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const CPrefValue* value : preferences.Values())
        crc = value->UpdateCRC(crc);
    return crc;
}

} // namespace prefs_test
