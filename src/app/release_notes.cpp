#include "app/release_notes.h"

#include "core/console_mode.h"
#include "prefs/preferences.h"

#include <QTimer>

namespace {

constexpr int kOfferDelayMs = 2000;

} // namespace

bool TakeReleaseNotesDue(CPrefUnsigned& shown, uint32_t runningVersion)
{
    const bool due = shown.Get() != runningVersion;
    shown.Set(runningVersion);
    return due;
}

void CheckReleaseNotes(uint32_t runningVersion, std::function<void()> offer)
{
    if (gConsoleMode || !g_pPreferences)
        return;
    // The running version is what the notes are kept for: the stored "AppVersionInt" follows it, so that an
    // update is noticed whatever version the settings were written by.
    g_pPreferences->AppVersionInt.Set(runningVersion);
    const bool due = TakeReleaseNotesDue(g_pPreferences->ReleaseNotesShown, runningVersion);
    // Kept at once, so that the notes are offered once however this run ends.
    g_pPreferences->AppVersionInt.Write();
    g_pPreferences->ReleaseNotesShown.Write();
    if (due)
        QTimer::singleShot(kOfferDelayMs, [offer = std::move(offer)] { offer(); });
}
