#pragma once

#include "prefs/pref_value.h"

#include <cstdint>
#include <functional>

// The release notes are offered when "ReleaseNotesShown", the version they were last offered for, differs from
// "AppVersionInt".

// Whether the notes are due for `version`; either way `shown` takes that version.
bool TakeReleaseNotesDue(CPrefUnsigned& shown, uint32_t version);

// At start-up: unless this is a console run or there are no preferences, and when the notes are due for the
// preferences' "AppVersionInt", calls `offer` about two seconds later (once the main window is up).
void CheckReleaseNotes(std::function<void()> offer);

// Opens the release notes as their help command does; a failure is reported to the user.
void OpenReleaseNotes();
