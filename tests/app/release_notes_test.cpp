#include "app/release_notes.h"
#include "core/console_mode.h"
#include "core/private_user_folders.h"
#include "prefs/preference_store.h"
#include "prefs/preferences.h"
#include "support/wait_for.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Runs the event loop past the delay after which due notes are offered: a due offer's timer has fired by then.
void RunPastTheOfferDelay()
{
    QElapsedTimer clock;
    clock.start();
    WaitFor([&clock] { return clock.hasExpired(2500); });
}

} // namespace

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

TEST(ReleaseNotes, AStartWithTheDefaultPreferencesOffersNothingAndLeavesTheVersionAlone)
{
    PrivateUserFolders folders;
    // A run that shows windows: the notes are offered only there.
    const bool consoleMode = std::exchange(gConsoleMode, false);
    CPreferences::CreatePreferences(false);
    int offers = 0;
    CheckReleaseNotes([&offers] { ++offers; });
    RunPastTheOfferDelay();
    EXPECT_EQ(offers, 0);
    EXPECT_EQ(g_pPreferences->AppVersionInt.Get(), 0u);
    EXPECT_EQ(g_pPreferences->ReleaseNotesShown.Get(), 0u);

    // A version given to the preferences is offered once.
    g_pPreferences->AppVersionInt.Set(0x01040000);
    CheckReleaseNotes([&offers] { ++offers; });
    CheckReleaseNotes([&offers] { ++offers; });
    RunPastTheOfferDelay();
    EXPECT_EQ(offers, 1);
    ReplacePreferenceStore(nullptr);
    gConsoleMode = consoleMode;
}
