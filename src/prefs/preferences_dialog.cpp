/*
 * Keeps one of three exclusive choices and carries it out on OK. Index maps control ids to slots
 * of checked_, and clicks, queries and initialisation all go through it. OnOK resets, recreates or
 * keeps the global preference set, then ends in SaveCurrentAsDefaults whichever branch ran.
 */
#include "prefs/preferences_dialog.h"

#include "core/message.h"
#include "prefs/preferences.h"
#include "prefs/shell_services.h"

namespace {

constexpr int kControlIds[3]
    = {CPreferencesDlg::kIdTakeCurrent, CPreferencesDlg::kIdRestoreDefaults, CPreferencesDlg::kIdRestoreBare};

} // namespace

int CPreferencesDlg::Index(int controlId) const
{
    for (int i = 0; i < 3; ++i)
        if (kControlIds[i] == controlId)
            return i;
    return -1;
}

bool CPreferencesDlg::OnInitDialog()
{
    // Clears no other slot, so it relies on checked_ still being all false.
    checked_[Index(kIdTakeCurrent)] = true;
    return true;
}

void CPreferencesDlg::OnButtonClicked(int controlId)
{
    const int clicked = Index(controlId);
    if (clicked < 0)
        return;
    for (int i = 0; i < 3; ++i)
        checked_[i] = (i == clicked);
}

bool CPreferencesDlg::IsChecked(int controlId) const
{
    const int index = Index(controlId);
    return index >= 0 && checked_[index];
}

void CPreferencesDlg::OnOK()
{
    bool takeCurrent = false;
    if (IsChecked(kIdRestoreDefaults)) {
        if (CPreferences* preferences = g_pPreferences)
            preferences->ResetToDefaults();
    } else if (IsChecked(kIdRestoreBare)) {
        CPreferences::CreatePreferences(true);
        if (CPreferences* preferences = g_pPreferences) {
            // Both are read into the set that exists after CreatePreferences, so this must stay
            // below that call.
            preferences->RecentFiles.Read();
            preferences->LastVisitedFolder.Read();
        }
        CWnd* frame = nullptr;
        if (const auto& activeFrame = GetPrefsShellServices().activeFrame)
            frame = activeFrame();
        CQNMsgMenuCmd(frame, kCommandAfterBareRestore).Send(CQNMessage::kAsync);
    } else {
        // Also reached when nothing is checked, so OK without OnInitDialog acts like
        // kIdTakeCurrent.
        takeCurrent = true;
    }
    // The set may have been replaced above: never the pointer read before.
    if (CPreferences* preferences = g_pPreferences)
        preferences->SaveCurrentAsDefaults(takeCurrent);
}
