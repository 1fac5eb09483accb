#include "app/release_notes.h"

#include "app/help_locations.h"
#include "app/help_topics.h"
#include "app/trace_opens.h"
#include "ui/report_guard.h"

#include "core/console_mode.h"
#include "prefs/preferences.h"

#include <QTimer>

namespace {

constexpr int kOfferDelayMs = 2000;

} // namespace

bool TakeReleaseNotesDue(CPrefUnsigned& shown, uint32_t version)
{
    shown.Read();
    const bool due = shown.Get() != version;
    shown.Set(version);
    shown.Write();
    return due;
}

void CheckReleaseNotes(std::function<void()> offer)
{
    if (gConsoleMode || !g_pPreferences)
        return;
    // "AppVersionInt" is the version the notes are kept for. Nothing sets it to the running version, so it keeps
    // its default, the notes are never due, and no start opens a browser on its own.
    if (TakeReleaseNotesDue(g_pPreferences->ReleaseNotesShown, g_pPreferences->AppVersionInt.Get()))
        QTimer::singleShot(kOfferDelayMs, [offer = std::move(offer)] { offer(); });
}

void OpenReleaseNotes()
{
    TraceOpen(QStringLiteral("release notes"));
    // Straight to the command's handler, not sent as a menu command: the notes are no command of this product's
    // menus, so the command filter would drop it, and the notes, taken as shown, would never be shown.
    RunReported([] { OpenHelp(HelpTopics::kCmdReleaseNotes); });
}
