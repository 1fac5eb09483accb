#pragma once

// The file dialogs remember the filter chosen for each filter list in "LastFileType", keyed by a hash of the
// list's texts.
#include "prefs/pref_value.h"

#include <QStringList>

// 5381, then hash x 33 + code unit for every UTF-16 code unit of every text in turn (wrapping at 32 bits).
int32_t FilterListHash(const QStringList& texts);

// The index remembered for a list's hash (the first entry with it), or 0 when there is none. Holds the value's
// lock while it searches.
int32_t FindFilterChoice(const CPrefFilterSelVector& choices, int32_t hash);
