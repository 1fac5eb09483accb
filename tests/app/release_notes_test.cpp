#include "app/release_notes.h"
#include "core/console_mode.h"
#include "core/private_user_folders.h"
#include "prefs/preference_store.h"
#include "prefs/preferences.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <utility>

TEST(ReleaseNotes, OfferedOnceAfterEachVersionChange)
{
    CPrefUnsigned shown(QStringLiteral("ReleaseNotesShown"), 0, nullptr);
    shown.Set(0x01030600);
    EXPECT_FALSE(TakeReleaseNotesDue(shown, 0x01030600));
    EXPECT_TRUE(TakeReleaseNotesDue(shown, 0x01040000));
    EXPECT_EQ(shown.Get(), 0x01040000u);
    EXPECT_FALSE(TakeReleaseNotesDue(shown, 0x01040000));
    // Going back to an older version offers them again, once.
    EXPECT_TRUE(TakeReleaseNotesDue(shown, 0x01030600));
    EXPECT_FALSE(TakeReleaseNotesDue(shown, 0x01030600));
}

TEST(ReleaseNotes, OfferedOnTheFirstStartOnlyEvenWhenThatRunEndsWithoutAnExit)
{
    PrivateUserFolders folders;
    // A run that shows windows: the notes are offered only there.
    const bool consoleMode = std::exchange(gConsoleMode, false);
    SetStoredValuesInUse(true);
    CPreferences::CreatePreferences(false);
    int offers = 0;
    CheckReleaseNotes(0x01040000, [&offers] { ++offers; });
    EXPECT_TRUE(WaitFor([&offers] { return offers == 1; }));

    // The run ends without writing its settings (killed); the next start finds the notes offered.
    ReplacePreferenceStore(nullptr);
    CPreferences::CreatePreferences(false);
    EXPECT_EQ(g_pPreferences->ReleaseNotesShown.Get(), 0x01040000u);
    EXPECT_FALSE(TakeReleaseNotesDue(g_pPreferences->ReleaseNotesShown, 0x01040000));
    ReplacePreferenceStore(nullptr);
    SetStoredValuesInUse(false);
    gConsoleMode = consoleMode;
}
