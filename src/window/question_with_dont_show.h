#pragma once

// A question whose "don't show again" box is kept in a preference.
#include "core/exception.h"
#include "prefs/preferences.h"

// Asks the question of `Question` (its text at `line`), with its don't-show-again box read from and written back
// to `dontShow` (no box without one). Whether the user agreed.
template <class Question> bool UserAgrees(CPrefBool CPreferences::*dontShow, int line)
{
    CPreferences* preferences = g_pPreferences;
    bool dontShowAgain = dontShow && preferences && (preferences->*dontShow).Get();
    Question question(kExceptionQuestion, 0, line);
    if (dontShow)
        question.SetDontShowAgain(&dontShowAgain);
    const bool agreed = question.ReportException();
    // The answer may have rebuilt the preferences.
    if (dontShow && (preferences = g_pPreferences))
        (preferences->*dontShow).Set(dontShowAgain);
    return agreed;
}
