#pragma once

#include "prefs/pref_value.h"

#include <cstdint>
#include <functional>

// The release notes are offered once after the program was updated: "ReleaseNotesShown" remembers the version
// they were last offered for.

// Whether the notes are due for `runningVersion`; either way `shown` takes the running version.
bool TakeReleaseNotesDue(CPrefUnsigned& shown, uint32_t runningVersion);

// At start-up: unless this is a console run or there are no preferences, and when the notes are due, calls
// `offer` about two seconds later (once the main window is up).
void CheckReleaseNotes(uint32_t runningVersion, std::function<void()> offer);
